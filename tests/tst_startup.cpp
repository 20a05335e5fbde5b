#include "app/FileTypes.h"
#include "app/Startup.h"
#include "app/Vexa.h"
#include "calculator/ControlWnd.h"
#include "menus/Menu.h"
#include "toolkit/Errors.h"
#include "toolkit/Window.h"
#include "windows/AboutWnd.h"

#include <QMenuBar>
#include <QTest>
#include <QTimer>

// Each test runs the real start-up, so this program makes its application objects itself.
class StartupTest : public QObject {
    Q_OBJECT

private slots:
    void versionDataAndFileTypes();
    void menuBarIsInstalledBeforeTheFirstWindow();
    void defaultWindowIsTheSplashWhateverTheArguments_data();
    void defaultWindowIsTheSplashWhateverTheArguments();
    void failureWhileBuildingTheMenuBarLeavesNothing();
    void failureReportedAndProcessStatusNonZero();
    void faultInAHandlerEndsTheProgramWithNonZeroStatus();

private:
    char programName[5] = "Vexa";
};

namespace {

vexa::Menu* failingMenuBar() {
    throw vexa::toolkit::NilObjectException("no menu named UntitledMenu2");
}

} // namespace

void StartupTest::versionDataAndFileTypes() {
    char* argv[] = {programName, nullptr};
    const auto application = vexa::createApplication(1, argv);

    QCOMPARE(vexa::instance::App(), application.get());
    QCOMPARE(application->MajorVersion(), 2);
    QCOMPARE(application->MinorVersion(), 0);
    QCOMPARE(application->BugVersion(), 0);
    QCOMPARE(application->NonReleaseVersion(), 0);
    QCOMPARE(application->StageCode(), 3);
    QCOMPARE(application->LongVersion(), QStringLiteral("©2024-2026 by Elena M. Varga"));
    QCOMPARE(application->Copyright(), application->LongVersion());
    QCOMPARE(application->ShortVersion(), QStringLiteral("2.0"));
    QCOMPARE(application->Version(), QStringLiteral("2.0"));
    QCOMPARE(application->PackageInfo(), QStringLiteral("Vexa"));
    QCOMPARE(QGuiApplication::desktopFileName(), QStringLiteral("org.vexacalc.Vexa"));
    QCOMPARE(QGuiApplication::highDpiScaleFactorRoundingPolicy(),
             Qt::HighDpiScaleFactorRoundingPolicy::PassThrough);

    QCOMPARE(vexa::FileTypes::all().size(), 2);
    QCOMPARE(&vexa::FileTypes::all().at(0), &vexa::FileTypes::Text());
    QCOMPARE(&vexa::FileTypes::all().at(1), &vexa::FileTypes::UntitledType());
    const auto& text = vexa::FileTypes::Text();
    QCOMPARE(text.Name, QStringLiteral("text"));
    QCOMPARE(text.MacType, QStringLiteral("TEXT"));
    QCOMPARE(text.MacCreator, QStringLiteral("R*ch"));
    QVERIFY(text.Extensions.isEmpty() && text.MimeType.isEmpty() && text.ConformsTo.isEmpty());
    QVERIFY(text.Imported);
    const auto& untitled = vexa::FileTypes::UntitledType();
    QVERIFY(untitled.Name.isEmpty() && untitled.MacType.isEmpty() && untitled.MacCreator.isEmpty());
    QVERIFY(untitled.Imported);
}

void StartupTest::menuBarIsInstalledBeforeTheFirstWindow() {
    char* argv[] = {programName, nullptr};
    const auto application = vexa::createApplication(1, argv);
    QCOMPARE(application->menuBar(), vexa::instance::Menu());

    vexa::AboutWnd* splash = vexa::instance::AboutWnd();
    QStringList shown;
    for (QAction* entry : splash->menuBar()->actions())
        shown << entry->text();
    QCOMPARE(shown, QStringList({"File", "Edit", "Window"}));
    delete splash;
}

void StartupTest::defaultWindowIsTheSplashWhateverTheArguments_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("none") << QStringList();
    QTest::newRow("a file") << QStringList({"document.txt"});
    QTest::newRow("toolkit options") << QStringList({"-reverse", "-style", "windows"});
    QTest::newRow("program-like options") << QStringList({"--version", "--help", "-q"});
}

void StartupTest::defaultWindowIsTheSplashWhateverTheArguments() {
    QFETCH(QStringList, arguments);
    std::vector<QByteArray> storage{QByteArray(programName)};
    for (const QString& argument : arguments)
        storage.push_back(argument.toLocal8Bit());
    std::vector<char*> argv;
    for (QByteArray& argument : storage)
        argv.push_back(argument.data());
    argv.push_back(nullptr);

    const auto application = vexa::createApplication(static_cast<int>(storage.size()), argv.data());
    QCOMPARE(QCoreApplication::arguments(), QStringList({programName}));
    QCOMPARE(QGuiApplication::layoutDirection(), Qt::LeftToRight);

    bool splashShown = false;
    bool calculatorAbsent = false;
    QTimer::singleShot(0, application.get(), [&] {
        auto* splash = vexa::toolkit::existingWindow<vexa::AboutWnd>();
        splashShown = splash && splash->isVisible();
        calculatorAbsent = !vexa::toolkit::existingWindow<vexa::ControlWnd>();
        QCoreApplication::exit(0);
    });
    QCOMPARE(vexa::runApplication(*application), 0);
    QVERIFY(splashShown);
    QVERIFY(calculatorAbsent);
    QCOMPARE(vexa::toolkit::existingWindow<vexa::toolkit::Window>(), nullptr); // hidden ones too
}

void StartupTest::failureWhileBuildingTheMenuBarLeavesNothing() {
    char* argv[] = {programName, nullptr};
    QVERIFY_THROWS_EXCEPTION(vexa::toolkit::NilObjectException,
                             vexa::createApplication(1, argv, failingMenuBar));
    QCOMPARE(vexa::toolkit::Application::registered(), nullptr);
    QCOMPARE(vexa::instance::App(), nullptr);
    QCOMPARE(QCoreApplication::instance(), nullptr);
    QVERIFY(QApplication::topLevelWidgets().isEmpty());
    // With no application object the menu item accessors fail loudly.
    QVERIFY_THROWS_EXCEPTION(vexa::toolkit::NilObjectException, vexa::instance::AboutMenuItem());
}

void StartupTest::failureReportedAndProcessStatusNonZero() {
    char* argv[] = {programName, nullptr};
    const int status = vexa::runProgram(1, argv, failingMenuBar);
    QVERIFY(status != 0);
    QCOMPARE(vexa::instance::App(), nullptr);
    QVERIFY(QApplication::topLevelWidgets().isEmpty());
}

void StartupTest::faultInAHandlerEndsTheProgramWithNonZeroStatus() {
    char* argv[] = {programName, nullptr};
    const auto application = vexa::createApplication(1, argv);
    QTimer::singleShot(0, application.get(),
                       [] { throw vexa::toolkit::NilObjectException("no control named Timer1"); });
    QCOMPARE(vexa::runApplication(*application), EXIT_FAILURE);
    QCOMPARE(vexa::toolkit::existingWindow<vexa::toolkit::Window>(), nullptr); // hidden ones too
}

QTEST_APPLESS_MAIN(StartupTest)
#include "tst_startup.moc"
