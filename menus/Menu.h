#pragma once

#include "toolkit/MenuBar.h"
#include "toolkit/MenuItem.h"

namespace vexa {

// The application's menu bar: File, Edit and Window between two empty entries. Only Quit and
// the two About items do anything; the rest are there for the platform's conventions.
class Menu : public toolkit::MenuBar {
    Q_OBJECT

public:
    Menu();
    ~Menu() override;

private:
    void Untitled0();
    void Untitled1();
    void Untitled2();
    void Untitled3();
    void Untitled4();

    // Builds one item and appends it to the bar (no menu name) or to the named menu.
    template <class Kind>
    void addItem(const QString& menuName, const QString& name, bool autoEnable, const QString& text,
                 const QString& commandKey = {});
};

namespace instance {
// The shared menu bar, built on the first call.
Menu* Menu();
toolkit::MenuItem* AboutMenuItem();
toolkit::AppleMenuItem* AboutVexa();
toolkit::MenuItem* ControlMenuItem();
} // namespace instance

} // namespace vexa
