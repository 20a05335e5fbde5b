#include "app/Vexa.h"

#include "calculator/ControlWnd.h"
#include "windows/AboutWnd.h"
#include "windows/Qwindow.h"

namespace vexa {
namespace {

// The window in the slot, or a new one wired by `wire` that comes up as asked.
template <class W, class Wire, class NewWindow>
W* singleInstance(QPointer<W>& slot, Wire wire, NewWindow arrival) {
    if (!slot) {
        slot = new W();
        // A closed window is gone for the accessor at once, though Qt deletes it later: the
        // calculator activated by its closing makes a new About window.
        QObject::connect(slot.data(), &toolkit::Window::closed, slot.data(),
                         [&slot] { slot.clear(); });
        wire(slot.data());
        switch (arrival) {
        case NewWindow::Shown:
            slot->show();
            break;
        case NewWindow::ShownWithoutFocus:
            slot->showWithoutFocus();
            break;
        case NewWindow::Hidden:
            break;
        }
    }
    return slot;
}

} // namespace

Vexa::~Vexa() {
    destroyWindows();
}

vexa::ControlWnd* Vexa::ControlWnd() {
    return existingOrNewControlWnd(NewWindow::Shown);
}

vexa::ControlWnd* Vexa::existingOrNewControlWnd(NewWindow arrival) {
    return singleInstance(
        controlWnd_,
        [this](vexa::ControlWnd* window) {
            // With no About window, activation makes one whose timer later shows the
            // calculator again; it is made hidden, as shown it would only flash and take the
            // activation away.
            connect(window, &vexa::ControlWnd::activated, this,
                    [this] { existingOrNewAboutWnd(NewWindow::Hidden)->hide(); });
            connect(window, &vexa::ControlWnd::aboutWanted, this,
                    [this] { AboutWnd()->showAndActivate(); });
            connect(window, &vexa::ControlWnd::formulaWanted, this,
                    [this] { Qwindow()->showAndActivate(); });
        },
        arrival);
}

vexa::AboutWnd* Vexa::AboutWnd() {
    return existingOrNewAboutWnd(NewWindow::Shown);
}

vexa::AboutWnd* Vexa::existingOrNewAboutWnd(NewWindow arrival) {
    return singleInstance(
        aboutWnd_,
        [this](vexa::AboutWnd* window) {
            connect(window, &vexa::AboutWnd::handedOver, this, &Vexa::showCalculator);
            // Before the calculator exists this is the start-up splash; an About window made
            // later counts from its creation.
            if (!controlWnd_)
                window->countDownFromFirstFrame();
        },
        arrival);
}

void Vexa::showCalculator() {
    // Among Vexa's own windows the calculator takes the focus. When the user has moved on to
    // another program before the About window's timer fires, that program keeps the keyboard,
    // as the platforms' own foreground rules have it. (The state still reads active while the
    // splash that was active hides: the change arrives as a later event.)
    if (QGuiApplication::applicationState() == Qt::ApplicationActive) {
        ControlWnd()->showAndActivate();
        return;
    }
    existingOrNewControlWnd(NewWindow::ShownWithoutFocus)->showWithoutFocus();
}

vexa::Qwindow* Vexa::Qwindow() {
    return singleInstance(
        qwindow_,
        [](vexa::Qwindow*) {
            // Nothing of the Formula window is wired to the other windows.
        },
        NewWindow::Shown);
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
