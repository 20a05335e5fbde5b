/*
 * Checks the program's start-up end to end. Each test calls vexa::createApplication to build a
 * real application object with its menu bar, windows and pictures, then inspects the global
 * instance accessors, Qt's application state and the remaining top-level widgets. Two tests start
 * this same executable again as a child through QProcess: main sends the child's option to
 * clickIntoAFault or readPictures instead of the test runner. The child therefore begins with no
 * image plugins loaded, and it may crash without ending the runner. The failure tests pass
 * failingMenuBar as the menu-bar builder, to show that a throw during start-up leaves no
 * application, instance or window behind.
 */
#include "VexaTest.h"
#include "app/FileTypes.h"
#include "app/Startup.h"
#include "app/Vexa.h"
#include "calculator/ControlWnd.h"
#include "menus/Menu.h"
#include "windows/AboutWnd.h"
#include "windows/LogoPictures.h"

#include <QFile>
#include <QFileInfo>
#include <QMenuBar>
#include <QProcess>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <cstdio>
#include <stdexcept>

// Each test runs the real start-up, so this program makes its application objects itself.
class StartupTest : public QObject {
    Q_OBJECT

private slots:
    void versionDataAndFileTypes();
    void picturesEndWithTheApplicationObject();
    void menuBarIsInstalledBeforeTheFirstWindow();
    void defaultWindowIsTheSplashWhateverTheArguments_data();
    void defaultWindowIsTheSplashWhateverTheArguments();
    void failureWhileBuildingTheMenuBarLeavesNothing();
    void failureReportedAndProcessStatusNonZero();
    void faultInASlotReachedByAClickEndsTheProgram_data();
    void faultInASlotReachedByAClickEndsTheProgram();
    void picturesReadWithTheirFormatNamedAndIconAfterTheFirstFrame();

private:
    // A writable array, because argv elements are char*; five bytes hold the four letters and the
    // terminating null.
    char programName[5] = "Vexa";
};

namespace {

// A menu-bar builder that always throws, given to createApplication and runProgram so that
// start-up fails while the menu bar is built.
std::unique_ptr<vexa::Menu> failingMenuBar() {
    throw std::runtime_error("the menu bar could not be built");
}

} // namespace

void StartupTest::versionDataAndFileTypes() {
    char* argv[] = {programName, nullptr};
    // The returned pointer owns the application for the rest of the test; the global accessor must
    // return the same object.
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
    // Start-up also sets Qt-wide state: the desktop file name, and pass-through rounding so that
    // fractional screen scales such as 1.5 are used as they are instead of being rounded.
    QCOMPARE(QGuiApplication::desktopFileName(), QStringLiteral("org.vexacalc.Vexa"));
    QCOMPARE(QGuiApplication::highDpiScaleFactorRoundingPolicy(),
             Qt::HighDpiScaleFactorRoundingPolicy::PassThrough);

    // Exactly two types, in this order; comparing addresses shows that all() holds the same
    // objects the named accessors return, not copies.
    QCOMPARE(vexa::FileTypes::all().size(), 2);
    QCOMPARE(&vexa::FileTypes::all().at(0), &vexa::FileTypes::Text());
    QCOMPARE(&vexa::FileTypes::all().at(1), &vexa::FileTypes::UntitledType());
    const auto& text = vexa::FileTypes::Text();
    QCOMPARE(text.Name, QStringLiteral("text"));
    QCOMPARE(text.MacType, QStringLiteral("TEXT"));
    QCOMPARE(text.MacCreator, QStringLiteral("R*ch"));
    // The text type carries only its name and Mac codes: it has no extensions, MIME type or
    // conformance list.
    QVERIFY(text.Extensions.isEmpty() && text.MimeType.isEmpty() && text.ConformsTo.isEmpty());
    QVERIFY(text.Imported);
    const auto& untitled = vexa::FileTypes::UntitledType();
    QVERIFY(untitled.Name.isEmpty() && untitled.MacType.isEmpty() && untitled.MacCreator.isEmpty());
    QVERIFY(untitled.Imported);
}

void StartupTest::picturesEndWithTheApplicationObject() {
    // The application object holds the logos and lets them go before Qt's own graphics end: the
    // next one looks them up anew rather than hand out a picture of the one before.
    char* argv[] = {programName, nullptr};
    // The logo is found through these directories; they are cleared at the end so later tests do
    // not inherit them.
    vexa::toolkit::setResourceDirectories({QStringLiteral(VEXA_RESOURCES_DIR)});
    qint64 before = 0;
    {
        const auto application = vexa::createApplication(1, argv);
        const QPixmap* logo = vexa::pictures::Vexa64();
        QVERIFY(logo);
        // Within one application, repeated lookups return the same pixmap object.
        QCOMPARE(vexa::pictures::Vexa64(), logo);
        // cacheKey identifies the pixmap's data; a second application that handed out the old
        // picture would report this same key.
        before = logo->cacheKey();
    }
    // The first application ended at the closing brace above, so this one starts with no pictures
    // held.
    const auto application = vexa::createApplication(1, argv);
    const QPixmap* logo = vexa::pictures::Vexa64();
    QVERIFY(logo);
    QVERIFY(logo->cacheKey() != before);
    vexa::toolkit::setResourceDirectories({});
}

void StartupTest::menuBarIsInstalledBeforeTheFirstWindow() {
    char* argv[] = {programName, nullptr};
    const auto application = vexa::createApplication(1, argv);
    // The splash's menu bar must already hold the three menus when the splash is first reached.
    vexa::AboutWnd* splash = vexa::instance::AboutWnd();
    QStringList shown;
    for (QAction* entry : splash->menuBar()->actions())
        shown << entry->text();
    QCOMPARE(shown, QStringList({"File", "Edit", "Window"}));
    // The splash is deleted here, before the application object goes out of scope.
    delete splash;
}

// The rows cover no arguments, a file name, options Qt itself reads, and options that other
// programs recognise; each must still open only the splash.
void StartupTest::defaultWindowIsTheSplashWhateverTheArguments_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("none") << QStringList();
    QTest::newRow("a file") << QStringList({"document.txt"});
    QTest::newRow("toolkit options") << QStringList({"-reverse", "-style", "windows"});
    QTest::newRow("program-like options") << QStringList({"--version", "--help", "-q"});
}

void StartupTest::defaultWindowIsTheSplashWhateverTheArguments() {
    QFETCH(QStringList, arguments);
    // storage owns the argument bytes and argv points into them, so storage is declared first and
    // outlives the application, as Qt requires for argc and argv.
    std::vector<QByteArray> storage{QByteArray(programName)};
    for (const QString& argument : arguments)
        storage.push_back(argument.toLocal8Bit());
    std::vector<char*> argv;
    for (QByteArray& argument : storage)
        argv.push_back(argument.data());
    // A trailing null, as in a real argv.
    argv.push_back(nullptr);

    const auto application = vexa::createApplication(static_cast<int>(storage.size()), argv.data());
    // Only the program name may remain: Qt's options and every other argument are expected to be
    // removed, and the direction check shows that -reverse did not take effect.
    QCOMPARE(QCoreApplication::arguments(), QStringList({programName}));
    QCOMPARE(QGuiApplication::layoutDirection(), Qt::LeftToRight);

    bool splashShown = false;
    bool calculatorAbsent = false;
    // A zero-delay timer fires only once the event loop runs, after start-up has shown its
    // windows; it records what it finds, then ends the loop with status 0, which runApplication
    // must return.
    QTimer::singleShot(0, application.get(), [&] {
        auto* splash = vexa::test::existingWindow<vexa::AboutWnd>();
        splashShown = splash && splash->isVisible();
        calculatorAbsent = !vexa::test::existingWindow<vexa::ControlWnd>();
        QCoreApplication::exit(0);
    });
    QCOMPARE(vexa::runApplication(*application), 0);
    QVERIFY(splashShown);
    QVERIFY(calculatorAbsent);
    // Once runApplication returns, no toolkit window of any kind may remain.
    QCOMPARE(vexa::test::existingWindow<vexa::toolkit::Window>(), nullptr); // hidden ones too
}

void StartupTest::failureWhileBuildingTheMenuBarLeavesNothing() {
    char* argv[] = {programName, nullptr};
    // The builder's exception must reach the caller of createApplication.
    QVERIFY_THROWS_EXCEPTION(std::runtime_error, vexa::createApplication(1, argv, failingMenuBar));
    // After the throw nothing is left: no program instance, no Qt application object and no
    // top-level widget.
    QCOMPARE(vexa::instance::App(), nullptr);
    QCOMPARE(QCoreApplication::instance(), nullptr);
    QVERIFY(QApplication::topLevelWidgets().isEmpty());
}

void StartupTest::failureReportedAndProcessStatusNonZero() {
    char* argv[] = {programName, nullptr};
    // runProgram meets the same failure but returns a status instead of throwing.
    const int status = vexa::runProgram(1, argv, failingMenuBar);
    QVERIFY(status != 0);
    QCOMPARE(vexa::instance::App(), nullptr);
    QVERIFY(QApplication::topLevelWidgets().isEmpty());
}

namespace {

// Set from argv[0] in main, so the tests can start this same executable as a child.
const char* testProgram = nullptr;
constexpr char FaultOption[] = "--fault-in-a-click";
// The child prints this only if control came back from the click; the parent requires that it is
// absent.
constexpr char WentOn[] = "the program went on after the fault";

// The child's side: the real calculator, a slot on Calculate that faults, and a real click.
int clickIntoAFault(const QString& kind, char* program) {
    char* argv[] = {program, nullptr};
    const auto application = vexa::createApplication(1, argv);
    vexa::ControlWnd* calculator = vexa::instance::ControlWnd();
    calculator->AFld()->setText(QStringLiteral(".86"));
    calculator->BFld()->setText(QStringLiteral(".40"));
    // kind chooses the path: a C++ exception escaping the slot, or the toolkit's fault call.
    // Either one must end the process before the click returns.
    QObject::connect(calculator->CalcBtn(), &QPushButton::clicked, [kind] {
        if (kind == QLatin1String("exception"))
            throw std::runtime_error("a library call failed");
        vexa::toolkit::Application::fault("a library call failed");
    });
    // A real press and release, so the slot runs inside Qt's event delivery rather than being
    // called directly.
    QTest::mouseClick(calculator->CalcBtn(), Qt::LeftButton);
    std::puts(WentOn);
    return 0;
}

constexpr char PicturesOption[] = "--read-pictures";

// The child's side: the start-up and the two windows with every picture they draw (the logos,
// the window icon, the arrow of a menu bar too narrow for its menus); then what it has read and
// the image plugins it has loaded, from a fresh process that had loaded none before.
int readPictures(char* program) {
    char* argv[] = {program, nullptr};
    const auto application = vexa::createApplication(1, argv);
    vexa::toolkit::setResourceDirectories({QStringLiteral(VEXA_RESOURCES_DIR)});
    vexa::AboutWnd* splash = vexa::instance::AboutWnd();
    // The parent expects "none": the icon must not be set before the splash has been exposed.
    std::printf("icon before the first frame: %s\n",
                QGuiApplication::windowIcon().isNull() ? "none" : "set");
    // Waits for the first frame and then for the icon; if either wait times out, status 1 makes
    // the parent's exit-code check fail.
    if (!QTest::qWaitForWindowExposed(splash) ||
        !QTest::qWaitFor([] { return !QGuiApplication::windowIcon().isNull(); }))
        return 1;
    std::printf("icon sizes:");
    for (const QSize size : QGuiApplication::windowIcon().availableSizes())
        std::printf(" %d", size.width());
    std::printf("\n");

    // At 90 pixels wide the menu bar cannot fit its three menus, so Qt shows its extension arrow,
    // a QToolButton child of the bar.
    splash->resize(90, splash->height());
    auto* arrow = splash->menuBar()->findChild<QToolButton*>();
    if (!arrow || !QTest::qWaitFor([arrow] { return arrow->isVisible(); }))
        return 1;
    // grab makes the arrow paint itself, so its picture is actually read.
    std::printf("arrow drawn: %s\n", arrow->grab().toImage().isNull() ? "no" : "yes");
    // The calculator window must also be exposed, so that both windows' pictures are read before
    // the plugins are listed.
    if (!QTest::qWaitForWindowExposed(vexa::instance::ControlWnd()))
        return 1;

    // On Linux this file lists every file mapped into the process, shared libraries included.
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly))
        return 1;
    QStringList plugins;
    for (const QByteArray& line : maps.readAll().split('\n')) {
        // A mapping line ends with its path, which starts at the first '/'; lines without a path
        // are skipped by the check below.
        const QString file = QString::fromLocal8Bit(line.mid(line.indexOf('/')));
        // Files under an imageformats folder are Qt's image plugins; a library is mapped in
        // several segments, so each name is kept once.
        if (line.contains('/') && file.contains(QLatin1String("/imageformats/")) &&
            !plugins.contains(QFileInfo(file).fileName()))
            plugins << QFileInfo(file).fileName();
    }
    std::printf("image plugins: %s\n", qPrintable(plugins.join(u' ')));
    return 0;
}

} // namespace

void StartupTest::picturesReadWithTheirFormatNamedAndIconAfterTheFirstFrame() {
#ifndef Q_OS_LINUX
    QSKIP("reads the loaded libraries from /proc");
#endif
    QProcess child;
    // The icons of the source tree, as installed in a data folder.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // XDG_DATA_DIRS makes the source tree's icons look installed; XDG_DATA_HOME points at a folder
    // named none beneath it, so no user icons are found.
    environment.insert(QStringLiteral("XDG_DATA_DIRS"), QStringLiteral(VEXA_RESOURCES_DIR));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), QStringLiteral(VEXA_RESOURCES_DIR "/none"));
    child.setProcessEnvironment(environment);
    // The option makes main run readPictures in the child instead of the tests.
    child.start(QString::fromLocal8Bit(testProgram), {QString::fromLatin1(PicturesOption)});
    // Waits for the child for up to 60 seconds.
    QVERIFY(child.waitForFinished(60000));
    const QString output = QString::fromLocal8Bit(child.readAllStandardOutput());
    QCOMPARE(child.exitCode(), 0);
    // Only the decoder of the logos' JPEG files was loaded: Qt read PNG files with its own.
    QCOMPARE(output, QStringLiteral("icon before the first frame: none\n"
                                    "icon sizes: 16 32 48\n"
                                    "arrow drawn: yes\n"
                                    "image plugins: libqjpeg.so\n"));
}

void StartupTest::faultInASlotReachedByAClickEndsTheProgram_data() {
    QTest::addColumn<QString>("kind");
    QTest::newRow("exception thrown by library code") << "exception";
    QTest::newRow("fault found by the program") << "fault";
}

void StartupTest::faultInASlotReachedByAClickEndsTheProgram() {
    QFETCH(QString, kind);
    QProcess child;
    // main dispatches to the child side only when it is given exactly this option followed by the
    // kind.
    child.start(QString::fromLocal8Bit(testProgram), {QString::fromLatin1(FaultOption), kind});
    QVERIFY(child.waitForFinished(60000));
    const QString output = QString::fromLocal8Bit(child.readAllStandardOutput());
    const QString errors = QString::fromLocal8Bit(child.readAllStandardError());
    // Reported, and ended at once: nothing after the click ran, and no status claims success.
    QVERIFY2(errors.contains(QStringLiteral("Unhandled error: a library call failed")),
             qPrintable(errors));
    // Output from after the click would mean the fault did not end the process.
    QVERIFY2(!output.contains(QLatin1String(WentOn)), qPrintable(output));
#ifdef Q_OS_WIN
    // abort() ends a Windows process with status 3, which QProcess counts as a normal exit.
    QCOMPARE(child.exitCode(), 3);
#else
    // Elsewhere, a process ended by a signal counts as a crash exit.
    QCOMPARE(child.exitStatus(), QProcess::CrashExit);
#endif
}

// With one of the child options, main runs that child side and returns its status; otherwise it
// runs the test class with the original arguments.
int main(int argc, char** argv) {
    testProgram = argv[0];
    // Three arguments: the program, the option and the kind.
    if (argc == 3 && qstrcmp(argv[1], FaultOption) == 0)
        return clickIntoAFault(QString::fromLatin1(argv[2]), argv[0]);
    if (argc == 2 && qstrcmp(argv[1], PicturesOption) == 0)
        return readPictures(argv[0]);
    StartupTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_startup.moc"
