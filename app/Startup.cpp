#include "app/Startup.h"

#include "app/FileTypes.h"
#include "app/Vexa.h"
#include "menus/Menu.h"
#include "toolkit/SessionBus.h"
#include "version/Version.h"

#include <QGuiApplication>
#include <cstdio>
#include <cstdlib>
#include <exception>

namespace vexa {
namespace {

QtMessageHandler qtMessageHandler = nullptr;

// Without a display Qt's platform set-up ends the process with a fatal message (an abort, a core
// dump where dumps are on) and advice to reinstall. Qt's own warnings above it name the cause;
// this says plainly what happened and ends with the ordinary failure status.
void reportNoDisplay(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (type != QtFatalMsg) {
        qtMessageHandler(type, context, message);
        return;
    }
    std::fputs("Vexa cannot start: no display was found to show its windows on.\n", stderr);
    std::fflush(stderr);
    std::_Exit(EXIT_FAILURE);
}

} // namespace

std::unique_ptr<Vexa> createApplication(int argc, char** argv, const MenuFactory& menu) {
    // Qt 6 scales for high-resolution screens by itself; say so before the application exists,
    // and keep fractional factors (150 %) instead of rounding them.
    QGuiApplication::setHighDpiScaleFactorRoundingPolicy(
        Qt::HighDpiScaleFactorRoundingPolicy::PassThrough);
    FileTypes::build();

    // The program reads no command line; not even the toolkit's own options (-style, -reverse)
    // may change it, so the application object sees the program name alone.
    static int programOnlyCount;
    static char* programOnly[2];
    programOnlyCount = argc > 0 ? 1 : 0;
    programOnly[0] = argc > 0 ? argv[0] : nullptr;
    toolkit::leaveOutBusThatCannotLast();
    qtMessageHandler = qInstallMessageHandler(reportNoDisplay);
    auto application = std::make_unique<Vexa>(programOnlyCount, programOnly);
    qInstallMessageHandler(qtMessageHandler);
    application->setVersionData(version::Major, version::Minor, version::Bug, version::NonRelease,
                                version::StageCode, QString::fromUtf8(version::CreditLine),
                                QString::fromUtf8(version::ShortVersion),
                                QString::fromUtf8(version::PackageInfo));
    // Ties the windows to the installed desktop entry and its icon (Linux desktops, Wayland).
    QGuiApplication::setDesktopFileName(QString::fromUtf8(version::AppId));
    application->setWindowIconAfterFirstFrame(QString::fromUtf8(version::AppId));
    application->setMenuBar(menu ? menu() : std::make_unique<Menu>());
    return application;
}

int runApplication(Vexa& application) {
    application.AboutWnd();
    const int status = application.exec();
    // Hidden windows outlive the loop, and Qt would leave them to the process's end.
    application.destroyWindows();
    return status;
}

int runProgram(int argc, char** argv, const MenuFactory& menu) {
    try {
        const auto application = createApplication(argc, argv, menu);
        return runApplication(*application);
    } catch (const std::exception& error) {
        toolkit::Application::reportUnhandledError(error.what());
    } catch (...) {
        toolkit::Application::reportUnhandledError("unknown error");
    }
    return EXIT_FAILURE;
}

} // namespace vexa
