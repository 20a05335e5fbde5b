#include "toolkit/Window.h"

#include "toolkit/Application.h"
#include "toolkit/MenuBar.h"
#include "toolkit/NativeTitle.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

namespace vexa::toolkit {
namespace {

Qt::WindowFlags flagsFor(const WindowSettings& settings) {
    Qt::WindowFlags flags = settings.frame == FrameType::Dialog ? Qt::Dialog : Qt::Window;
    flags |= Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint;
    if (settings.closeBox)
        flags |= Qt::WindowCloseButtonHint;
    if (settings.minimizeBox)
        flags |= Qt::WindowMinimizeButtonHint;
    if (settings.maximizeBox)
        flags |= Qt::WindowMaximizeButtonHint;
    return flags;
}

bool isModifier(int key) {
    switch (key) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Meta:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
    case Qt::Key_Hyper_L:
    case Qt::Key_Hyper_R:
    case Qt::Key_Mode_switch:
    case Qt::Key_CapsLock:
    case Qt::Key_NumLock:
    case Qt::Key_ScrollLock:
        return true;
    default:
        return false;
    }
}

// The content area paints its fixed background instead of carrying it in its palette. A palette
// of its own would hand each of its controls a palette of this window alone, and the style caches
// what it draws under the palette: every window opened anew would leave entries in Qt's pixmap
// cache that no later window hits.
class ContentArea : public QWidget {
public:
    explicit ContentArea(const QColor& background) : background_(background) {
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

protected:
    void paintEvent(QPaintEvent* event) override {
        QPainter(this).fillRect(event->rect(), background_);
    }

private:
    QColor background_;
};

} // namespace

Window::Window(const WindowSettings& settings) : content_(new ContentArea(settings.background)) {
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowFlags(flagsFor(settings));
    setWindowTitle(settings.title);

    if (settings.resizable) {
        content_->setMinimumSize(settings.minimumSize);
        content_->setMaximumSize(settings.maximumSize);
    } else {
        content_->setFixedSize(settings.contentSize);
    }
    setCentralWidget(content_);

    if (settings.menuBarShown) {
        if (auto* application = Application::current(); application && application->menuBar())
            application->menuBar()->installOn(this);
    }
    // The settings' sizes are the content area's; the window adds its menu bar, and sets the
    // limits on itself so that the window manager enforces them.
    const QSize menu(0, menuWidget() ? menuWidget()->sizeHint().height() : 0);
    if (settings.resizable) {
        setMinimumSize(settings.minimumSize + menu);
        setMaximumSize(settings.maximumSize + menu);
    } else {
        setFixedSize(settings.contentSize + menu);
    }
    resize(settings.contentSize + menu);
}

void Window::showAndActivate() {
    show();
    raise();
    activateWindow();
}

void Window::showWithoutFocus() {
    setAttribute(Qt::WA_ShowWithoutActivating);
    show();
    setAttribute(Qt::WA_ShowWithoutActivating, false);
    raise();
    QApplication::alert(this);
}

bool Window::event(QEvent* event) {
    // The native window is new: an empty title must stay empty there too.
    if (event->type() == QEvent::WinIdChange && windowTitle().isEmpty())
        clearNativeTitle(this);
    return QMainWindow::event(event);
}

void Window::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        Event_Activate();
}

void Window::closeEvent(QCloseEvent* event) {
    Event_Close();
    event->accept();
    emit closed();
}

void Window::keyPressEvent(QKeyEvent* event) {
    // A modifier on its own is half of a combination such as Ctrl+Q, and a menu's shortcut is a
    // command (Qt passes on those of disabled items): neither is a key press of the window.
    const auto* application = Application::current();
    const bool command = application && application->menuBar() &&
                         application->menuBar()->hasShortcut(QKeySequence(event->keyCombination()));
    if (isModifier(event->key()) || command || !Event_KeyDown())
        QMainWindow::keyPressEvent(event);
}

void Window::mousePressEvent(QMouseEvent* event) {
    if (!Event_MouseDown())
        QMainWindow::mousePressEvent(event);
}

} // namespace vexa::toolkit
