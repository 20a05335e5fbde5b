/*
 * Builds the application's menu bar once, in its constructor, through five build steps called in a
 * fixed order. Each step appends one top entry to the bar, and for File, Edit and Window also that
 * entry's items, so the call order is the order of the entries. addItem makes and configures every
 * item, and its pointer is kept in items_ under the item's own name. The instance functions reach
 * the bar through the current application object and read items from it, and they report a fault
 * when no bar of this class is installed.
 */
#include "menus/Menu.h"

#include "toolkit/Application.h"

#include <memory>

namespace vexa {

Menu::Menu() {
    Untitled0();
    Untitled1();
    Untitled2();
    Untitled3();
    Untitled4();
}

template <class Kind>
Kind* Menu::addItem(MenuItem* menu, const QString& name, bool autoEnable, const QString& text,
                    const QString& commandKey) {
    auto item = std::make_unique<Kind>();
    item->setName(name);
    item->setAutoEnable(autoEnable);
    item->setText(text);
    item->setVisible(true);
    // A separator takes no command key, and this check comes after setText.
    if (!item->isSeparator())
        item->setCommandKey(commandKey);
    // The unique_ptr guards the item only while it is set up. After release, the raw pointer is
    // both handed to append and returned to the caller for items_.
    Kind* added = item.release();
    // A null menu means a top entry on the bar itself.
    if (menu)
        menu->append(added);
    else
        append(added);
    return added;
}

void Menu::Untitled0() {
    items_.UntitledMenu3 = addItem<MenuItem>(nullptr, "UntitledMenu3", false, {});
}

void Menu::Untitled1() {
    MenuItem* file = items_.UntitledMenu2 =
        addItem<MenuItem>(nullptr, "UntitledMenu2", false, "File");
    items_.FilePrint = addItem<MenuItem>(file, "FilePrint", false, "Print");
    items_.FileQuit = addItem<QuitMenuItem>(file, "FileQuit", true, "Quit", "Ctrl+Q");
    items_.UntitledMenu8 = addItem<MenuItem>(file, "UntitledMenu8", false, {});
}

void Menu::Untitled2() {
    MenuItem* edit = items_.UntitledMenu0 =
        addItem<MenuItem>(nullptr, "UntitledMenu0", false, "Edit");
    items_.EditUndo = addItem<MenuItem>(edit, "EditUndo", false, "Undo", "Ctrl+Z");
    items_.UntitledMenu1 = addItem<MenuItem>(edit, "UntitledMenu1", false, "-");
    items_.EditCut = addItem<MenuItem>(edit, "EditCut", false, "Cut", "Ctrl+X");
    items_.EditCopy = addItem<MenuItem>(edit, "EditCopy", false, "Copy", "Ctrl+C");
    items_.EditPaste = addItem<MenuItem>(edit, "EditPaste", false, "Paste", "Ctrl+V");
    items_.EditClear = addItem<MenuItem>(edit, "EditClear", false, {});
    items_.UntitledMenu7 = addItem<MenuItem>(edit, "UntitledMenu7", false, {});
}

void Menu::Untitled3() {
    MenuItem* window = items_.WindowMenu =
        addItem<MenuItem>(nullptr, "WindowMenu", false, "Window");
    items_.ControlMenuItem = addItem<MenuItem>(window, "ControlMenuItem", false, "Control");
    items_.AboutMenuItem = addItem<MenuItem>(window, "AboutMenuItem", false, "About Vexa");
    items_.UntitledMenu6 = addItem<MenuItem>(window, "UntitledMenu6", false, {});
    items_.AboutVexa = addItem<AppleMenuItem>(window, "AboutVexa", false, "About Vexa");
    items_.UntitledMenu5 = addItem<AppleMenuItem>(window, "UntitledMenu5", false, {});
}

void Menu::Untitled4() {
    items_.UntitledMenu4 = addItem<MenuItem>(nullptr, "UntitledMenu4", false, {});
}

namespace instance {

vexa::Menu* Menu() {
    const auto* application = toolkit::Application::current();
    auto* bar = application ? qobject_cast<vexa::Menu*>(application->menuBar()) : nullptr;
    // A missing application object and a menu bar of another class both end in the fault.
    if (!bar)
        toolkit::Application::fault("the menu bar is wanted before the start-up has installed it");
    return bar;
}

toolkit::MenuItem* AboutMenuItem() {
    return Menu()->items().AboutMenuItem;
}
toolkit::AppleMenuItem* AboutVexa() {
    return Menu()->items().AboutVexa;
}
toolkit::MenuItem* ControlMenuItem() {
    return Menu()->items().ControlMenuItem;
}

} // namespace instance
} // namespace vexa
