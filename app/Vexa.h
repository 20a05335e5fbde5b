#pragma once

// Vexa computes the maximum validity of two tests from their score reliabilities.
//
// Start-up (app/Startup) creates the application object `Vexa` with its version data and the
// one menu bar (menus/Menu), then opens the splash window (windows/AboutWnd). The splash hands
// over to the calculator window (calculator/ControlWnd) four seconds after its first frame or on
// a key or mouse press; the same window serves later as the About box. Calculate runs
// CalculateMaxValidity (core/MaxValidity, no GUI in it) and shows its outcome. "?" opens the
// formula window (windows/Qwindow). Closing the calculator or choosing Quit ends the program.
//
// Who owns what: the application object owns the menu bar and holds each window in a QPointer;
// its accessors (also in namespace vexa::instance) return the live window of a class or create
// it. A window owns its controls as typed members. Windows know nothing of one another: what a
// window asks of another (the About box, the formula, the hand-over to the calculator) it
// signals, and the application object connects those signals to the accessors. A menu command
// travels from the item's triggered signal straight to the handler that the frontmost window
// connected to it. toolkit/ is the thin layer over Qt the windows stand on.

#include "toolkit/Application.h"

#include <QPointer>

namespace vexa {

class AboutWnd;
class ControlWnd;
class Qwindow;

class Vexa : public toolkit::Application {
    Q_OBJECT

public:
    using toolkit::Application::Application;
    ~Vexa() override;

    // The one window of each class, visible or hidden; created, and so shown, when there is none.
    vexa::ControlWnd* ControlWnd();
    vexa::AboutWnd* AboutWnd();
    vexa::Qwindow* Qwindow();

    // Destroys every window, visible or hidden.
    void destroyWindows();

private:
    // How a window the accessor has to create first comes up.
    enum class NewWindow { Shown, ShownWithoutFocus, Hidden };

    vexa::ControlWnd* existingOrNewControlWnd(NewWindow arrival);
    vexa::AboutWnd* existingOrNewAboutWnd(NewWindow arrival);
    // The About window has handed over.
    void showCalculator();

    QPointer<vexa::ControlWnd> controlWnd_;
    QPointer<vexa::AboutWnd> aboutWnd_;
    QPointer<vexa::Qwindow> qwindow_;
};

namespace instance {
// Qt's application object as a Vexa; null before it exists.
Vexa* App();
// The same accessors for code that holds no application object: the widget tests, the random
// session and the repetition benchmark reach the windows through them.
vexa::ControlWnd* ControlWnd();
vexa::AboutWnd* AboutWnd();
vexa::Qwindow* Qwindow();
} // namespace instance

} // namespace vexa
