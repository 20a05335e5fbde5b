#include "VexaTest.h"
#include "windows/Qwindow.h"

#include <QAccessible>

using vexa::ControlWnd;

// How the windows meet the user's desktop: the names a screen reader reads.
class DesktopTest : public QObject {
    Q_OBJECT

private slots:
    void cleanup();

    void everyWindowAndAreaIsNamed_data();
    void everyWindowAndAreaIsNamed();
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

void DesktopTest::cleanup() {
    vexa::test::destroyAllWindows();
}

void DesktopTest::everyWindowAndAreaIsNamed_data() {
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("area"); // an object name in the window; empty for the window
    QTest::addColumn<QString>("name");
    QTest::newRow("calculator") << "calculator"
                                << ""
                                << "Vexa";
    QTest::newRow("About") << "About"
                           << ""
                           << "About Vexa";
    QTest::newRow("Formula") << "Formula"
                             << ""
                             << "Formula";
    QTest::newRow("Formula text") << "Formula"
                                  << "StaticText1"
                                  << "Explanation of the formula";
}

void DesktopTest::everyWindowAndAreaIsNamed() {
    QFETCH(QString, window);
    QFETCH(QString, area);
    QFETCH(QString, name);
    QMainWindow* shown = open(window);
    QWidget* target = area.isEmpty() ? shown : shown->findChild<QWidget*>(area);
    QVERIFY(target);
    QCOMPARE(QAccessible::queryAccessibleInterface(target)->text(QAccessible::Name), name);
    if (window == "About")
        QCOMPARE(shown->windowTitle(), QString()); // the title stays empty
}

VEXA_TEST_MAIN(DesktopTest)
#include "tst_desktop.moc"
