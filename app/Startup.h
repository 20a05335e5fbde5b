#pragma once

#include <functional>
#include <memory>

namespace vexa {

class Menu;
class Vexa;

// Builds the menu bar; the start-up builds a Menu unless given another way (tests).
using MenuFactory = std::function<std::unique_ptr<Menu>()>;

// High-resolution support, the file types, the application object with its version data and
// menu bar. An error leaves no application object and propagates.
std::unique_ptr<Vexa> createApplication(int argc, char** argv, const MenuFactory& menu = nullptr);

// Opens the default window and runs the event loop; returns the exit status.
int runApplication(Vexa& application);

// The whole program: start-up, event loop, and the report for an error nobody handled.
int runProgram(int argc, char** argv, const MenuFactory& menu = nullptr);

} // namespace vexa
