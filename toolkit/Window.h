#pragma once

#include <QAction>
#include <QApplication>
#include <QColor>
#include <QMainWindow>
#include <QSize>
#include <QString>

namespace vexa::toolkit {

// A dialog frame: shown with show(), it does not keep the user from the other windows.
enum class FrameType { Document, Dialog };

struct WindowSettings {
    QString title;
    QSize contentSize;
    QSize minimumSize;
    QSize maximumSize;
    FrameType frame = FrameType::Document;
    bool resizable = true;
    bool closeBox = true;
    bool minimizeBox = false;
    bool maximizeBox = false;
    QColor background = Qt::white;
    bool menuBarShown = true;
};

// A top-level window: a content area of the size its settings give, under the application's
// menu bar. Controls are members of the window class and children of the content area, placed
// in content coordinates; window events arrive at the Event_ handlers, menu commands at the
// handlers connected with AddMenuHandler. The user's close destroys the window.
class Window : public QMainWindow {
    Q_OBJECT

public:
    QWidget* content() const { return content_; }

    // The toolkit's show operation: visible, in front and active.
    void showAndActivate();
    // Visible and raised, the focus left where it is. Where the window manager keeps another
    // program's window on top, the window asks for the user's attention instead.
    void showWithoutFocus();

    // The menu bar is about to be used while this window is in front.
    virtual void Event_EnableMenuItems() {}

signals:
    // The user has closed the window; it is destroyed once the event loop runs again, and any
    // window activated meanwhile must not take it for a live one.
    void closed();

protected:
    explicit Window(const WindowSettings& settings);

    // The item's command runs the handler while this window is the frontmost one.
    template <class W> void AddMenuHandler(QAction* item, bool (W::*handler)()) {
        connect(item, &QAction::triggered, this, [this, handler] {
            if (QApplication::activeWindow() == this)
                (static_cast<W*>(this)->*handler)();
        });
    }

    virtual void Event_Activate() {}
    virtual void Event_Close() {}
    virtual bool Event_KeyDown() { return false; }   // true consumes the key
    virtual bool Event_MouseDown() { return false; } // true consumes the press

    bool event(QEvent* event) override;
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    QWidget* content_;
};

} // namespace vexa::toolkit
