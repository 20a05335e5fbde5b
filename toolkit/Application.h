#pragma once

#include "toolkit/PictureLookup.h"

#include <QApplication>
#include <QPalette>
#include <QPixmap>
#include <QSize>
#include <QString>
#include <map>
#include <memory>

namespace vexa::toolkit {

class MenuBar;

// The application object: version data, the menu bar every window shows, the pictures the
// windows share, the colour scheme of every window, menu and message box, and the report for
// errors that nobody handled.
class Application : public QApplication {
    Q_OBJECT

public:
    Application(int& argc, char** argv);
    ~Application() override;

    void setVersionData(qint64 majorVersion, qint64 minorVersion, qint64 bugVersion,
                        qint64 nonReleaseVersion, qint64 stageCode, const QString& longVersion,
                        const QString& shortVersion, const QString& packageInfo);

    // The version data, set by the start-up from version/. setVersionData also gives Qt the
    // application's name and version, which the message box's title and the X11 window class
    // carry; the getters (Copyright and Version being the long and short version again) are read
    // by tst_startup only, as the windows show their texts from version/ directly.
    qint64 MajorVersion() const { return majorVersion_; }
    qint64 MinorVersion() const { return minorVersion_; }
    qint64 BugVersion() const { return bugVersion_; }
    qint64 NonReleaseVersion() const { return nonReleaseVersion_; }
    qint64 StageCode() const { return stageCode_; }
    QString LongVersion() const { return longVersion_; }
    QString ShortVersion() const { return shortVersion_; }
    QString PackageInfo() const { return packageInfo_; }
    QString Copyright() const { return longVersion_; }
    QString Version() const { return shortVersion_; }

    // The application owns its bar and keeps it up to date with the focus; the bar's menus are
    // widgets and go before the application does.
    void setMenuBar(std::unique_ptr<MenuBar> menuBar);
    MenuBar* menuBar() const { return menuBar_.get(); }

    // Gives every window the application's icon of that name (findApplicationIcon) once a first
    // window has drawn its first frame: the window system draws it in the title bar and task
    // bar, and reading it no longer delays that frame.
    void setWindowIconAfterFirstFrame(const QString& iconName);

    // The picture of that file name among the resource files, in one cache slot per file name
    // (CachedPicture) that the application object holds: every caller gets the same picture
    // until the application ends, before Qt's own graphics go. Null while it cannot be found.
    // Needs the application object.
    static const QPixmap* cachedPicture(const QString& fileName, QSize shownAt);

    // One palette for every widget of these colours, held until the application ends. The style
    // caches what it draws under a palette's cache key: a new palette for each widget and each
    // change of its colours would leave entries in Qt's pixmap cache that nothing hits again.
    // Needs the application object.
    static const QPalette& sharedPalette(const QPalette& colours);

    // Qt's own application object as this class; null before it exists or if it is another.
    static Application* current() {
        return qobject_cast<Application*>(QCoreApplication::instance());
    }

    // An exception that escaped a handler is a fault like any other: see fault().
    bool notify(QObject* receiver, QEvent* event) override;

    // Writes the report for an error nobody handled.
    static void reportUnhandledError(const char* what);

    // A programmer error found while the program runs: reported, then the process ends at once
    // with a failure status, before it can act in a state nobody designed.
    [[noreturn]] static void fault(const char* what);

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Keeps the desktop's palette where it suits the windows' light bodies, and takes the
    // style's own light one where it does not.
    void fitScheme();

    bool fittingScheme_ = false;
    qint64 majorVersion_ = 0;
    qint64 minorVersion_ = 0;
    qint64 bugVersion_ = 0;
    qint64 nonReleaseVersion_ = 0;
    qint64 stageCode_ = 0;
    QString longVersion_;
    QString shortVersion_;
    QString packageInfo_;
    std::unique_ptr<MenuBar> menuBar_;
    std::map<QString, CachedPicture> pictures_;
    QPalette sharedPalette_;
    QString windowIconName_; // until the first frame
};

} // namespace vexa::toolkit
