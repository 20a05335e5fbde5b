#include "VexaTest.h"
#include "windows/Qwindow.h"

#include <QAccessible>
#include <QContextMenuEvent>
#include <QImage>
#include <QLineEdit>
#include <QMenuBar>
#include <QPalette>
#include <QPushButton>
#include <QToolTip>

using vexa::ControlWnd;

// How the windows meet the user's desktop: the names a screen reader reads, and the colour
// scheme the desktop sets.
class DesktopTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void everyWindowAndAreaIsNamed_data();
    void everyWindowAndAreaIsNamed();
    void darkSchemeGivesOneLook_data();
    void darkSchemeGivesOneLook();
    void schemeChangesWhileRunningAreFollowed();
    void lightSchemeIsFollowed();

private:
    QPalette desktopPalette;
};

namespace {

// The window as the user opens it, in front.
QMainWindow* open(const QString& window) {
    ControlWnd* calculator = vexa::test::calculatorAfterSplash();
    QMainWindow* shown = calculator;
    if (window == "About") {
        calculator->AboutMenuItem_Action();
        shown = vexa::instance::AboutWnd();
    } else if (window == "Formula") {
        calculator->QBtn_MouseDown();
        shown = vexa::instance::Qwindow();
    }
    if (!QTest::qWaitForWindowActive(shown))
        qWarning("the window did not become active");
    return shown;
}

// A picture of what the user sees: a window, or the calculator's first drop-down menu, the
// context menu of its first field, its tooltip or its range message, each opened as a user
// opens it.
QImage look(const QString& what) {
    if (what == "calculator" || what == "About" || what == "Formula")
        return open(what)->grab().toImage();
    ControlWnd* calculator = vexa::test::calculatorAfterSplash();
    QImage picture;
    if (what == "message box") {
        vexa::test::MessageBoxAnswerer answerer(
            [&picture] { picture = QApplication::activeModalWidget()->grab().toImage(); });
        calculator->CalcBtn()->click(); // both fields empty: out of range
        return picture;
    }
    if (what == "tooltip") {
        QToolTip::showText(calculator->mapToGlobal(QPoint(10, 10)), QStringLiteral("Tip"),
                           calculator);
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (widget->isVisible() && widget->inherits("QTipLabel"))
                picture = widget->grab().toImage();
        }
        QToolTip::hideText();
        return picture;
    }
    if (what == "drop-down menu") {
        QMenuBar* bar = calculator->menuBar();
        QTest::mouseClick(bar, Qt::LeftButton, {},
                          bar->actionGeometry(bar->actions().constFirst()).center());
    } else { // context menu
        QLineEdit* field = calculator->AFld();
        QContextMenuEvent request(QContextMenuEvent::Keyboard, QPoint(5, 5),
                                  field->mapToGlobal(QPoint(5, 5)));
        QApplication::sendEvent(field, &request);
    }
    if (QWidget* menu = QApplication::activePopupWidget()) {
        picture = menu->grab().toImage();
        menu->close();
    }
    return picture;
}

} // namespace

void DesktopTest::initTestCase() {
    desktopPalette = QApplication::palette();
    // A text cursor that blinks would make two pictures of one window differ.
    QApplication::setCursorFlashTime(0);
}

void DesktopTest::cleanup() {
    vexa::test::destroyAllWindows();
    QApplication::setPalette(desktopPalette);
}

void DesktopTest::everyWindowAndAreaIsNamed_data() {
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("area"); // an object name in the window; empty for the window
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("description");
    QTest::newRow("calculator") << "calculator"
                                << ""
                                << "Vexa"
                                << "";
    QTest::newRow("A field") << "calculator"
                             << "AFld"
                             << "Reliability of Test A"
                             << "";
    QTest::newRow("B field") << "calculator"
                             << "BFld"
                             << "Reliability of Test B"
                             << "";
    QTest::newRow("result") << "calculator"
                            << "DiffFld"
                            << "Maximum Validity"
                            << "";
    QTest::newRow("? button") << "calculator"
                              << "QBtn"
                              << "Formula help"
                              << "Opens the window explaining the formula";
    QTest::newRow("About") << "About"
                           << ""
                           << "About Vexa"
                           << "";
    QTest::newRow("Formula") << "Formula"
                             << ""
                             << "Formula"
                             << "";
    QTest::newRow("Formula text") << "Formula"
                                  << "StaticText1"
                                  << "Explanation of the formula"
                                  << "";
}

void DesktopTest::everyWindowAndAreaIsNamed() {
    QFETCH(QString, window);
    QFETCH(QString, area);
    QFETCH(QString, name);
    QFETCH(QString, description);
    QMainWindow* shown = open(window);
    QWidget* target = area.isEmpty() ? shown : shown->findChild<QWidget*>(area);
    QVERIFY(target);
    QAccessibleInterface* reader = QAccessible::queryAccessibleInterface(target);
    QCOMPARE(reader->text(QAccessible::Name), name);
    QCOMPARE(reader->text(QAccessible::Description), description);
    if (window == "About")
        QCOMPARE(shown->windowTitle(), QString()); // the title stays empty
}

void DesktopTest::darkSchemeGivesOneLook_data() {
    QTest::addColumn<QString>("what");
    for (const char* what : {"calculator", "About", "Formula", "drop-down menu", "context menu",
                             "tooltip", "message box"})
        QTest::newRow(what) << what;
}

void DesktopTest::darkSchemeGivesOneLook() {
    QFETCH(QString, what);
    // The windows keep their fixed white bodies, fields and text: under a dark scheme the
    // program must look as it does under the light one, not white slabs with dark menu bars
    // and buttons, nor dark menus and messages under a light menu bar.
    const QImage light = look(what);
    QVERIFY(!light.isNull());
    vexa::test::destroyAllWindows();
    QApplication::setPalette(QPalette(QColor(0x35, 0x35, 0x35)));
    QCOMPARE(look(what), light);
}

void DesktopTest::schemeChangesWhileRunningAreFollowed() {
    // The widgets take a new palette from the event loop.
    QMainWindow* shown = open("calculator");
    const QImage light = shown->grab().toImage();
    const QColor lightBar = shown->menuBar()->palette().color(QPalette::Window);
    const QColor sand(0xF0, 0xE6, 0xD2);
    QApplication::setPalette(QPalette(sand));
    QTRY_COMPARE(shown->menuBar()->palette().color(QPalette::Window), sand);
    QApplication::setPalette(QPalette(QColor(0x35, 0x35, 0x35)));
    QTRY_COMPARE(shown->menuBar()->palette().color(QPalette::Window), lightBar);
    QCOMPARE(shown->grab().toImage(), light);
}

void DesktopTest::lightSchemeIsFollowed() {
    // A light scheme of the user's own is left as it is.
    const QColor sand(0xF0, 0xE6, 0xD2);
    QApplication::setPalette(QPalette(sand));
    for (const char* window : {"calculator", "About", "Formula"}) {
        QMainWindow* shown = open(window);
        QCOMPARE(shown->menuBar()->palette().color(QPalette::Window), sand);
        vexa::test::destroyAllWindows();
    }
}

VEXA_TEST_MAIN(DesktopTest)
#include "tst_desktop.moc"
