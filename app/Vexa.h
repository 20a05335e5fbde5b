#pragma once

// Vexa computes the maximum validity of two tests from their score reliabilities.
//
// Start-up (app/Startup) creates the application object `Vexa` with its version data and the
// one menu bar (menus/Menu), then opens the splash window (windows/AboutWnd). The splash hands
// over to the calculator window (calculator/ControlWnd) after four seconds or on a key or mouse
// press; Calculate runs CalculateMaxValidity (calculator/MaxValidity, no GUI in it) and shows
// its outcome. "?" opens the formula window (windows/Qwindow). Closing the calculator or
// choosing Quit ends the program. Every window is reached through its single-instance accessor
// in namespace vexa::instance; toolkit/ is the thin layer over Qt those windows stand on.

#include "toolkit/Application.h"

namespace vexa {

class Vexa : public toolkit::Application {
    Q_OBJECT

public:
    using toolkit::Application::Application;
};

namespace instance {
// The registered application object; null before registration.
Vexa* App();
} // namespace instance

} // namespace vexa
