#pragma once

#include "toolkit/MenuBar.h"
#include "toolkit/MenuItem.h"

namespace vexa {

// The application's menu bar: File, Edit and Window between two empty entries. Only Quit and
// the two About items do anything; the rest are there for the platform's conventions.
class Menu : public toolkit::MenuBar {
    Q_OBJECT

public:
    using MenuItem = toolkit::MenuItem;
    using QuitMenuItem = toolkit::QuitMenuItem;
    using AppleMenuItem = toolkit::AppleMenuItem;

    Menu();

    // Every item, under the name it carries; the menu it sits in owns it, the bar its entries.
    struct Items {
        MenuItem* UntitledMenu3 = nullptr;
        MenuItem* UntitledMenu2 = nullptr; // File
        MenuItem* FilePrint = nullptr;
        QuitMenuItem* FileQuit = nullptr;
        MenuItem* UntitledMenu8 = nullptr;
        MenuItem* UntitledMenu0 = nullptr; // Edit
        MenuItem* EditUndo = nullptr;
        MenuItem* UntitledMenu1 = nullptr;
        MenuItem* EditCut = nullptr;
        MenuItem* EditCopy = nullptr;
        MenuItem* EditPaste = nullptr;
        MenuItem* EditClear = nullptr;
        MenuItem* UntitledMenu7 = nullptr;
        MenuItem* WindowMenu = nullptr;
        MenuItem* ControlMenuItem = nullptr;
        MenuItem* AboutMenuItem = nullptr;
        MenuItem* UntitledMenu6 = nullptr;
        AppleMenuItem* AboutVexa = nullptr;
        AppleMenuItem* UntitledMenu5 = nullptr;
        MenuItem* UntitledMenu4 = nullptr;
    };
    const Items& items() const { return items_; }

private:
    void Untitled0();
    void Untitled1();
    void Untitled2();
    void Untitled3();
    void Untitled4();

    // Builds one item and appends it to the bar (no menu) or to the menu.
    template <class Kind>
    Kind* addItem(MenuItem* menu, const QString& name, bool autoEnable, const QString& text,
                  const QString& commandKey = {});

    Items items_;
};

namespace instance {
// The bar the application object owns.
Menu* Menu();
// The bar's items that the windows enable and handle.
toolkit::MenuItem* AboutMenuItem();
toolkit::AppleMenuItem* AboutVexa();
toolkit::MenuItem* ControlMenuItem();
} // namespace instance

} // namespace vexa
