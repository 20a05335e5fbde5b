#include "toolkit/Application.h"

#include "toolkit/Accessibility.h"
#include "toolkit/MenuBar.h"
#include "toolkit/Style.h"

#include <QProxyStyle>
#include <QScopedValueRollback>
#include <QStyle>
#include <QToolTip>
#include <QWindow>
#include <cstdio>
#include <cstdlib>
#include <exception>

namespace vexa::toolkit {

namespace {

bool isDark(const QColor& colour) {
    return colour.lightness() < 128;
}

// Every role of every group set, NoRole too: a widget given a palette that sets every bit of its
// resolve mask keeps that very palette, where it resolves any other against its parent's into a
// new one.
QPalette settingEveryRole(QPalette palette) {
    for (int group = 0; group < QPalette::NColorGroups; ++group) {
        for (int role = 0; role < QPalette::NColorRoles; ++role) {
            const auto colourGroup = static_cast<QPalette::ColorGroup>(group);
            const auto colourRole = static_cast<QPalette::ColorRole>(role);
            palette.setBrush(colourGroup, colourRole, palette.brush(colourGroup, colourRole));
        }
    }
    return palette;
}

// The platform's style, but menus let the keyboard reach disabled items too, as GTK's and
// Windows' menus do: a menu whose items are all disabled (Edit, away from a text) otherwise
// opens with nothing current, and a screen reader has nothing to say of it.
class MenuReachingStyle : public QProxyStyle {
public:
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returned) const override {
        if (hint == SH_Menu_AllowActiveAndDisabled)
            return 1;
        return QProxyStyle::styleHint(hint, option, widget, returned);
    }
};

} // namespace

Application::Application(int& argc, char** argv) : QApplication(argc, argv) {
    setStyle(new MenuReachingStyle);
    installAccessibleInterfaces();
    setStyle(new Style(style()));
    fitScheme();
}

void Application::fitScheme() {
    // Every window's body, fields and texts keep their fixed light colours whatever the desktop's
    // scheme. Under a dark one the menu bars, menus, context menus, buttons, scroll bars and
    // message boxes around them would stand apart, two looks in one program: the whole program
    // then takes the style's own palette, where that one is light. A light scheme of the user's
    // own is kept as it is. Decided here, once for every widget, and again on each change.
    const QScopedValueRollback fitting(fittingScheme_, true);
    const QPalette own = style()->standardPalette();
    if (isDark(palette().color(QPalette::Window)) && !isDark(own.color(QPalette::Window))) {
        setPalette(own);
        QToolTip::setPalette(own);
    }
}

bool Application::event(QEvent* event) {
    // Someone else set the palette: the desktop, whose platform theme sets it when the user
    // changes the scheme while the program runs, or a test standing in for it.
    if (event->type() == QEvent::ApplicationPaletteChange && !fittingScheme_)
        fitScheme();
    return QApplication::event(event);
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

void Application::setWindowIconAfterFirstFrame(const QString& iconName) {
    windowIconName_ = iconName;
    installEventFilter(this);
}

bool Application::eventFilter(QObject* watched, QEvent* event) {
    // An expose event is answered with the window's frame; what is queued now comes after it.
    if (event->type() == QEvent::Expose && watched->isWindowType() &&
        static_cast<QWindow*>(watched)->isExposed()) {
        removeEventFilter(this);
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (const QIcon icon = findApplicationIcon(windowIconName_, {16, 32, 48});
                    !icon.isNull())
                    setWindowIcon(icon);
            },
            Qt::QueuedConnection);
    }
    return QApplication::eventFilter(watched, event);
}

const QPixmap* Application::cachedPicture(const QString& fileName, QSize shownAt) {
    Application* application = current();
    if (!application)
        fault("a picture is wanted without the application object that keeps it");
    return application->pictures_.try_emplace(fileName, fileName, shownAt).first->second.get();
}

const QPalette& Application::sharedPalette(const QPalette& colours) {
    Application* application = current();
    if (!application)
        fault("a shared palette is wanted without the application object that keeps it");
    QPalette& shared = application->sharedPalette_;
    if (shared.resolveMask() == 0 || shared != colours)
        shared = settingEveryRole(colours);
    return shared;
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
