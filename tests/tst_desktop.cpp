#include "VexaTest.h"
#include "windows/Qwindow.h"

#include <QAccessible>
#include <QImage>
#include <QMenuBar>
#include <QPalette>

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
    void darkSchemeGivesWholeWindows_data();
    void darkSchemeGivesWholeWindows();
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

void DesktopTest::darkSchemeGivesWholeWindows_data() {
    QTest::addColumn<QString>("window");
    for (const char* window : {"calculator", "About", "Formula"})
        QTest::newRow(window) << window;
}

void DesktopTest::darkSchemeGivesWholeWindows() {
    QFETCH(QString, window);
    // The window keeps its fixed white body, fields and text: under a dark scheme it must look
    // as it does under the light one, not a white slab with a dark menu bar and dark buttons.
    const QImage light = open(window)->grab().toImage();
    vexa::test::destroyAllWindows();
    QApplication::setPalette(QPalette(QColor(0x35, 0x35, 0x35)));
    QCOMPARE(open(window)->grab().toImage(), light);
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
