#include "toolkit/Application.h"

#include "toolkit/Accessibility.h"
#include "toolkit/MenuBar.h"

#include <QWindow>
#include <cstdio>
#include <cstdlib>
#include <exception>

namespace vexa::toolkit {

Application::Application(int& argc, char** argv) : QApplication(argc, argv) {
    installAccessibleInterfaces();
}

Application::~Application() = default;

void Application::setVersionData(qint64 majorVersion, qint64 minorVersion, qint64 bugVersion,
                                 qint64 nonReleaseVersion, qint64 stageCode,
                                 const QString& longVersion, const QString& shortVersion,
                                 const QString& packageInfo) {
    majorVersion_ = majorVersion;
    minorVersion_ = minorVersion;
    bugVersion_ = bugVersion;
    nonReleaseVersion_ = nonReleaseVersion;
    stageCode_ = stageCode;
    longVersion_ = longVersion;
    shortVersion_ = shortVersion;
    packageInfo_ = packageInfo;
    setApplicationName(packageInfo);
    setApplicationVersion(shortVersion);
}

void Application::setMenuBar(std::unique_ptr<MenuBar> menuBar) {
    menuBar_ = std::move(menuBar);
    // Keep shortcuts under the same rule as the opened menus.
    if (menuBar_)
        connect(this, &QGuiApplication::focusWindowChanged, menuBar_.get(),
                &MenuBar::updateEnabling);
}

bool Application::notify(QObject* receiver, QEvent* event) {
    // The program's own handlers throw nothing; this catches what library code throws there.
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& error) {
        fault(error.what());
    } catch (...) {
        fault("unknown error");
    }
}

void Application::reportUnhandledError(const char* what) {
    std::fprintf(stderr, "Unhandled error: %s\n", what);
    std::fflush(stderr);
}

void Application::fault(const char* what) {
    reportUnhandledError(what);
    std::abort();
}

} // namespace vexa::toolkit
