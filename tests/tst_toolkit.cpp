/*
 * Tests the toolkit's parts on their own: the anchored layout, the message box, the style's
 * menu-bar arrow, the application icon lookup and the session-bus environment check. QTEST_MAIN
 * creates the QApplication and runs each slot. cleanup restores the application font after every
 * test, because messageKeepsNumbersWhole changes it application-wide. ScopedEnvironment and
 * writePng build the temporary folders and environment variables that the lookups read. Those
 * variables are restored when each test ends.
 */
#include "toolkit/AnchoredLayout.h"
#include "toolkit/MessageBox.h"
#include "toolkit/PictureLookup.h"
#include "toolkit/SessionBus.h"
#include "toolkit/Style.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIcon>
#include <QLabel>
#include <QMessageBox>
#include <QSpacerItem>
#include <QStyleFactory>
#include <QStyleOption>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <memory>

using namespace Qt::StringLiterals;

// The toolkit's pieces on their own, apart from the program's windows.
class ToolkitTest : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls this after every test function; it restores the font captured when the test
    // object was built.
    void cleanup();

    void anchoredLayoutPlacesEveryKindOfItem();
    // Also run at the screen scales 1.5 and 2 (see CMakeLists.txt).
    void messageKeepsNumbersWhole_data();
    void messageKeepsNumbersWhole();

    void menuBarArrowIsQtsOwnReadOnceWhenDrawn();
    void applicationIconInTheSizesAWindowShows_data();
    void applicationIconInTheSizesAWindowShows();
    void busStartLeftOutOnlyWhereItCannotLast_data();
    void busStartLeftOutOnlyWhereItCannotLast();

private:
    // Captured at construction, which QTEST_MAIN performs after its QApplication exists.
    const QFont systemFont = QApplication::font();
};

namespace {

// The lines a label shows, as its own text document has laid them out.
QStringList linesShownBy(QLabel* label) {
    // Painting the label into a pixmap forces its text to be laid out.
    label->grab(); // lays the text out at the label's width
    const auto* document = label->findChild<QTextDocument*>();
    // Without a document, the empty list makes the caller's non-empty check fail.
    if (!document)
        return {};
    QStringList lines;
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        const QTextLayout* layout = block.layout();
        for (int i = 0; i < layout->lineCount(); ++i) {
            const QTextLine line = layout->lineAt(i);
            // The word joiner U+2060 is dropped from each line, so the joined lines can be
            // compared with the plain message text.
            lines << block.text().mid(line.textStart(), line.textLength()).remove(QChar(0x2060));
        }
    }
    return lines;
}

} // namespace

void ToolkitTest::cleanup() {
    QApplication::setFont(systemFont);
}

void ToolkitTest::anchoredLayoutPlacesEveryKindOfItem() {
    QWidget area;
    // Items are placed for an area of 100 by 80, then adjusted to the size the layout is given.
    auto* layout = new vexa::toolkit::AnchoredLayout(&area, {100, 80});
    auto* framed = new QWidget;
    // With no edges given, the widget grows with the area: at 200 by 160, 102 wide becomes 202 and
    // 82 high becomes 162, while the position stays at -1, -1.
    layout->anchor(framed, {-1, -1, 102, 82}); // its frame hidden past every edge
    auto* spacer = new QSpacerItem(7, 8);
    spacer->setGeometry({5, 6, 7, 8});
    // An item added through addItem, with no anchor, is expected to keep the geometry it had.
    layout->addItem(spacer); // no widget in it, and no anchor: it keeps its place
    auto* corner = new QWidget;
    // Anchored right and bottom, it moves by the growth and keeps its size: 90 + 100 = 190, and 70
    // + 80 = 150.
    layout->anchor(corner, {90, 70, 10, 10}, Qt::RightEdge | Qt::BottomEdge);

    layout->setGeometry({0, 0, 200, 160});
    QCOMPARE(framed->geometry(), QRect(-1, -1, 202, 162));
    QCOMPARE(spacer->geometry(), QRect(5, 6, 7, 8));
    QCOMPARE(corner->geometry(), QRect(190, 150, 10, 10));
}

void ToolkitTest::messageKeepsNumbersWhole_data() {
    QTest::addColumn<int>("pointSize"); // 0: the system's font as it is
    QTest::addColumn<bool>("wraps");
    QTest::newRow("system font") << 0 << false;
    // At 20 points the message must wrap, so the check on numbers staying whole has breaks to
    // test.
    QTest::newRow("large system font") << 20 << true;
}

void ToolkitTest::messageKeepsNumbersWhole() {
    QFETCH(int, pointSize);
    QFETCH(bool, wraps);
    if (pointSize) {
        QFont large = systemFont;
        large.setPointSize(pointSize);
        QApplication::setFont(large);
    }
    // Two numbers that must not be split across lines.
    const QString text = QStringLiteral("Reliability for Test A must range from .0001 to .9999");
    QWidget window;
    window.show();
    QStringList lines;
    QString spoken;
    QWidget* parent = nullptr;
    // MsgBox is modal and blocks, so the checks run from a zero timer inside its event loop; it
    // reads the label showing the message and then clicks the first button to close the box.
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        parent = box->parentWidget();
        for (QLabel* label : box->findChildren<QLabel*>()) {
            if (label->text() == box->text()) {
                lines = linesShownBy(label);
                // The accessible name must equal the message exactly as it was passed.
                spoken = QAccessible::queryAccessibleInterface(label)->text(QAccessible::Name);
            }
        }
        box->buttons().constFirst()->click();
    });
    vexa::toolkit::MsgBox(text, &window);

    // The box must be a child of the window that was passed in.
    QCOMPARE(parent, &window);
    QCOMPARE(spoken, text);
    QVERIFY(!lines.isEmpty());
    // simplified collapses the whitespace left at line breaks, so the joined lines must read as
    // the original text.
    QCOMPARE(lines.join(QString()).simplified(), text);
    // The large font needs more than one line even on the widest screen of the runs.
    if (wraps)
        QVERIFY2(lines.size() > 1, qPrintable(lines.join(u'|')));
    // Each number must appear whole on a single line.
    for (const QString& number : {u".0001"_s, u".9999"_s}) {
        QVERIFY2(std::any_of(lines.cbegin(), lines.cend(),
                             [&number](const QString& line) { return line.contains(number); }),
                 qPrintable(number + u" split: "_s + lines.join(u'|')));
    }
}

void ToolkitTest::menuBarArrowIsQtsOwnReadOnceWhenDrawn() {
    // qts is Qt's fusion style alone; style wraps a second fusion instance, so the two share no
    // state.
    const std::unique_ptr<QStyle> qts(QStyleFactory::create(QStringLiteral("fusion")));
    const vexa::toolkit::Style style(QStyleFactory::create(QStringLiteral("fusion")));
    const QIcon own = qts->standardIcon(QStyle::SP_ToolBarHorizontalExtensionButton);
    const QIcon arrow = style.standardIcon(QStyle::SP_ToolBarHorizontalExtensionButton);
    // Qt's own, from the files it names by size, which change between versions (6.8 added one):
    // an arrow read from other files, or none, differs from it below.
    QVERIFY(!own.availableSizes().isEmpty());
    // Every bar gets the same icon, and so what it has read.
    QCOMPARE(style.standardIcon(QStyle::SP_ToolBarHorizontalExtensionButton).cacheKey(),
             arrow.cacheKey());
    // The same files: Qt 6.8 gives each the square its name says (8 by 8 for a picture of 8 by
    // 5), 6.4 the picture's size; the widths are the same.
    const auto widths = [](const QList<QSize>& sizes) {
        QList<int> found;
        for (const QSize& size : sizes)
            found << size.width();
        return found;
    };
    QCOMPARE(widths(arrow.availableSizes()), widths(own.availableSizes()));
    // Scaled, Qt 6.8's own icon chooses a file by its declared square until it has read it and
    // by its picture after, so what it draws at 2x depends on what was drawn before.
    const QList<qreal> ratios =
        QT_VERSION >= QT_VERSION_CHECK(6, 8, 0) ? QList<qreal>{1.0} : QList<qreal>{1.0, 2.0};
    for (const QIcon::Mode mode : {QIcon::Normal, QIcon::Disabled, QIcon::Active}) {
        for (const int size : {8, 12, 16, 24, 32, 48, 64, 128, 160}) {
            const QString where = QStringLiteral("mode %1, %2 px").arg(mode).arg(size);
            // For each mode and size, the chosen size and then the pixels must match Qt's own.
            QCOMPARE(arrow.actualSize({size, size}, mode), own.actualSize({size, size}, mode));
            for (const qreal ratio : ratios) {
                const QImage drawn = arrow.pixmap({size, size}, ratio, mode).toImage();
                QVERIFY2(drawn == own.pixmap({size, size}, ratio, mode).toImage(),
                         qPrintable(where + QStringLiteral(" at %1x").arg(ratio)));
            }
        }
    }
    // Right to left Qt's own arrow, which points the other way, is kept.
    QStyleOption option;
    // The arrow is drawn right to left and compared at 16 pixels.
    option.direction = Qt::RightToLeft;
    QCOMPARE(style.standardIcon(QStyle::SP_ToolBarHorizontalExtensionButton, &option)
                 .pixmap(16)
                 .toImage(),
             qts->standardIcon(QStyle::SP_ToolBarHorizontalExtensionButton, &option)
                 .pixmap(16)
                 .toImage());
}

namespace {

// Sets an environment variable, or unsets it for a null value, until the end of the scope.
class ScopedEnvironment {
public:
    // Records whether the variable was set, and its old value, before changing it.
    ScopedEnvironment(const char* name, const QByteArray& value)
        : name_(name), had_(qEnvironmentVariableIsSet(name)), before_(qgetenv(name)) {
        set(value);
    }
    // Restores the old value if the variable was set before; otherwise the null array unsets it.
    ~ScopedEnvironment() { set(had_ ? before_ : QByteArray()); }
    // Not copyable, so exactly one object restores each variable.
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

private:
    // A null array unsets the variable, while an empty non-null one sets it to an empty string.
    void set(const QByteArray& value) {
        if (value.isNull())
            qunsetenv(name_);
        else
            qputenv(name_, value);
    }
    const char* name_;
    bool had_;
    QByteArray before_;
};

// QVERIFY in this helper returns only from the helper; the failure is still recorded for the
// running test.
void writePng(const QString& path, int size) {
    QVERIFY(QDir().mkpath(QFileInfo(path).path()));
    QImage image(size, size, QImage::Format_ARGB32);
    image.fill(Qt::darkCyan);
    QVERIFY(image.save(path, "PNG"));
}

} // namespace

void ToolkitTest::applicationIconInTheSizesAWindowShows_data() {
    QTest::addColumn<QList<int>>("installed");
    QTest::addColumn<QList<QSize>>("read");
    // With all six sizes installed, only 16, 32 and 48 are read: the sizes requested.
    const QList<int> hicolor = {16, 32, 48, 64, 128, 256};
    QTest::newRow("as the package installs it")
        << hicolor << QList<QSize>({{16, 16}, {32, 32}, {48, 48}});
    // With only sizes above 48 installed, no icon results, because the larger files are not used
    // for smaller sizes.
    QTest::newRow("large sizes only") << QList<int>({64, 128, 256}) << QList<QSize>();
    QTest::newRow("some sizes") << QList<int>({32, 256}) << QList<QSize>({{32, 32}});
    QTest::newRow("not installed (the build tree)") << QList<int>() << QList<QSize>();
}

void ToolkitTest::applicationIconInTheSizesAWindowShows() {
#if defined(Q_OS_WIN) || defined(Q_OS_MACOS)
    QSKIP("the icon is looked up in the freedesktop data folders, which this system lacks");
#endif
    QFETCH(QList<int>, installed);
    QFETCH(QList<QSize>, read);
    QTemporaryDir data;
    // Each size is written as a PNG under hicolor/NxN/apps in the temporary folder.
    for (const int size : installed)
        writePng(
            data.filePath(QStringLiteral("icons/hicolor/%1x%1/apps/test.vexa.Icon.png").arg(size)),
            size);
    // The user data folder is the temporary one, and the system folders point at a subfolder never
    // created, so only these files can be found.
    const ScopedEnvironment home("XDG_DATA_HOME", data.path().toLocal8Bit());
    const ScopedEnvironment system("XDG_DATA_DIRS", data.filePath("none").toLocal8Bit());
    const QIcon icon =
        vexa::toolkit::findApplicationIcon(QStringLiteral("test.vexa.Icon"), {16, 32, 48});
    // The icon is null exactly when no sizes are expected.
    QCOMPARE(icon.isNull(), read.isEmpty());
    QCOMPARE(icon.availableSizes(), read);
}

void ToolkitTest::busStartLeftOutOnlyWhereItCannotLast_data() {
    QTest::addColumn<QString>("home");
    QTest::addColumn<QByteArray>("address");
    QTest::addColumn<bool>("runtimeBus");
    QTest::addColumn<QByteArray>("addressAfter");
    // none is a null array, so ScopedEnvironment unsets the address; off is the value expected
    // when the bus start is left out.
    const QByteArray none;
    const QByteArray off("disabled:");
    QTest::newRow("home a folder") << "folder" << none << false << none;
    QTest::newRow("home with the bus folder") << "bus folder" << none << false << none;
    // Only these three rows, with the home folder unusable, no address and no bus in the runtime
    // folder, expect the address to become "disabled:".
    QTest::newRow("home missing") << "missing" << none << false << off;
    QTest::newRow("home a file") << "file" << none << false << off;
    QTest::newRow("home a folder whose .dbus is a file") << "dbus file" << none << false << off;
    QTest::newRow("no home") << "unset" << none << false << none;
    QTest::newRow("home a file, address given")
        << "file" << QByteArray("unix:path=/run/user/1000/bus") << false
        << QByteArray("unix:path=/run/user/1000/bus");
    QTest::newRow("home a file, bus in the runtime folder") << "file" << none << true << none;
}

void ToolkitTest::busStartLeftOutOnlyWhereItCannotLast() {
    QFETCH(QString, home);
    QFETCH(QByteArray, address);
    QFETCH(bool, runtimeBus);
    QFETCH(QByteArray, addressAfter);
    // The scratch folder holds both home and runtime and is removed when the test ends.
    QTemporaryDir scratch;
    const QString folder = scratch.filePath("home");
    const QString runtime = scratch.filePath("runtime");
    QVERIFY(QDir().mkpath(runtime));
    // An empty file named bus in the runtime folder.
    if (runtimeBus)
        QVERIFY(QFile(runtime + "/bus").open(QIODevice::WriteOnly));
    if (home == "folder")
        QVERIFY(QDir().mkpath(folder));
    else if (home == "bus folder")
        QVERIFY(QDir().mkpath(folder + "/.dbus/session-bus"));
    else if (home == "file")
        QVERIFY(QFile(folder).open(QIODevice::WriteOnly));
    else if (home == "dbus file")
        QVERIFY(QDir().mkpath(folder) && QFile(folder + "/.dbus").open(QIODevice::WriteOnly));

    // The "unset" row removes HOME; "missing" points it at a folder that is never created.
    const ScopedEnvironment homeVariable("HOME",
                                         home == "unset" ? QByteArray() : folder.toLocal8Bit());
    const ScopedEnvironment runtimeVariable("XDG_RUNTIME_DIR", runtime.toLocal8Bit());
    const ScopedEnvironment addressVariable("DBUS_SESSION_BUS_ADDRESS", address);
    vexa::toolkit::leaveOutBusThatCannotLast();
    // Both checks are needed because an unset variable and an empty one differ.
    QCOMPARE(qEnvironmentVariableIsSet("DBUS_SESSION_BUS_ADDRESS"), !addressAfter.isNull());
    QCOMPARE(qgetenv("DBUS_SESSION_BUS_ADDRESS"), addressAfter);
}

// Creates the QApplication and runs every private slot of ToolkitTest.
QTEST_MAIN(ToolkitTest)
#include "tst_toolkit.moc"
