#include "app/Vexa.h"

#include "calculator/ControlWnd.h"
#include "windows/AboutWnd.h"
#include "windows/Qwindow.h"

namespace vexa {
namespace {

// The window in the slot, or a new one wired by `wire`; a new window shows itself, taking the
// focus unless told not to.
template <class W, class Wire> W* singleInstance(QPointer<W>& slot, Wire wire, bool focus = true) {
    if (!slot) {
        slot = new W();
        wire(slot.data());
        if (focus)
            slot->show();
        else
            slot->showWithoutFocus();
    }
    return slot;
}

} // namespace

Vexa::~Vexa() {
    destroyWindows();
}

vexa::ControlWnd* Vexa::ControlWnd() {
    return controlWnd(true);
}

vexa::ControlWnd* Vexa::controlWnd(bool focus) {
    return singleInstance(
        controlWnd_,
        [this](vexa::ControlWnd* window) {
            // Hides the About window if there is one: making one only to hide it would leave
            // a hidden window behind whose splash timer hands over again.
            connect(window, &vexa::ControlWnd::activated, this, [this] {
                if (aboutWnd_)
                    aboutWnd_->hide();
            });
            connect(window, &vexa::ControlWnd::aboutWanted, this,
                    [this] { AboutWnd()->showAndActivate(); });
            connect(window, &vexa::ControlWnd::formulaWanted, this,
                    [this] { Qwindow()->showAndActivate(); });
        },
        focus);
}

vexa::AboutWnd* Vexa::AboutWnd() {
    return singleInstance(aboutWnd_, [this](vexa::AboutWnd* window) {
        connect(window, &vexa::AboutWnd::handedOver, this, &Vexa::showCalculator);
        // Before the calculator exists this is the start-up splash; once it exists, the user
        // has closed the About box and asked for it again.
        if (!controlWnd_)
            window->countDownFromFirstFrame();
    });
}

void Vexa::showCalculator() {
    // Among Vexa's own windows the calculator takes the focus. When the user has moved on to
    // another program before the splash timer fires, that program keeps the keyboard, as the
    // platforms' own foreground rules have it. (The state still reads active while the splash
    // that was active hides: the change arrives as a later event.)
    if (QGuiApplication::applicationState() == Qt::ApplicationActive) {
        ControlWnd()->showAndActivate();
        return;
    }
    controlWnd(false)->showWithoutFocus();
}

vexa::Qwindow* Vexa::Qwindow() {
    return singleInstance(qwindow_, [](vexa::Qwindow*) {});
}

void Vexa::destroyWindows() {
    delete controlWnd_.data();
    delete aboutWnd_.data();
    delete qwindow_.data();
}

namespace instance {
namespace {

Vexa& application() {
    Vexa* running = App();
    if (!running)
        toolkit::Application::fault("a window is wanted before the application object exists");
    return *running;
}

} // namespace

Vexa* App() {
    QCoreApplication* running = QCoreApplication::instance();
    if (!running)
        return nullptr;
    auto* application = qobject_cast<Vexa*>(running);
    if (!application)
        toolkit::Application::fault("the application object is not a Vexa");
    return application;
}

vexa::ControlWnd* ControlWnd() {
    return application().ControlWnd();
}
vexa::AboutWnd* AboutWnd() {
    return application().AboutWnd();
}
vexa::Qwindow* Qwindow() {
    return application().Qwindow();
}

} // namespace instance
} // namespace vexa
