#pragma once

#include <functional>
#include <memory>

namespace vexa {

class Menu;
class Vexa;

using MenuAccessor = std::function<Menu*()>;

// High-resolution support, the file types, the application object with its version data and
// menu bar, registration. An error leaves nothing registered and propagates.
std::unique_ptr<Vexa> createApplication(int argc, char** argv, const MenuAccessor& menu = nullptr);

// Opens the default window and runs the event loop; returns the exit status.
int runApplication(Vexa& application);

// The whole program: start-up, event loop, and the report for an error nobody handled.
int runProgram(int argc, char** argv, const MenuAccessor& menu = nullptr);

} // namespace vexa
