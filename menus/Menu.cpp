#include "menus/Menu.h"

#include "app/Vexa.h"
#include "toolkit/Errors.h"

namespace vexa {
namespace {

vexa::Menu* shared = nullptr;

template <class Kind> Kind* findItem(const QString& name) {
    Vexa* application = instance::App();
    if (!application)
        throw toolkit::NilObjectException("there is no application object");
    toolkit::MenuBar* bar = application->menuBar();
    if (!bar)
        throw toolkit::NilObjectException("the application has no menu bar");
    // A missing item would only fail later, at its first use; fail here with its name instead.
    toolkit::MenuItem* item = bar->findItem(name);
    if (!item)
        throw toolkit::NilObjectException(("no menu item named " + name).toStdString());
    auto* typed = qobject_cast<Kind*>(item);
    if (!typed)
        throw toolkit::IllegalCastException(
            ("menu item " + name + " has another kind").toStdString());
    return typed;
}

} // namespace

Menu::Menu() {
    Untitled0();
    Untitled1();
    Untitled2();
    Untitled3();
    Untitled4();
    shared = this;
}

Menu::~Menu() {
    if (shared == this)
        shared = nullptr;
}

template <class Kind>
void Menu::addItem(const QString& menuName, const QString& name, bool autoEnable,
                   const QString& text, const QString& commandKey) {
    auto item = std::make_unique<Kind>();
    item->setName(name);
    item->setAutoEnable(autoEnable);
    item->setText(text);
    item->setVisible(true);
    if (!item->isSeparator())
        item->setCommandKey(commandKey);
    if (menuName.isEmpty()) {
        append(item.release());
        return;
    }
    toolkit::MenuItem* menu = child(menuName);
    if (!menu)
        throw toolkit::NilObjectException(("no menu named " + menuName).toStdString());
    menu->append(item.release());
}

using toolkit::AppleMenuItem;
using toolkit::MenuItem;
using toolkit::QuitMenuItem;

void Menu::Untitled0() {
    addItem<MenuItem>({}, "UntitledMenu3", false, {});
}

void Menu::Untitled1() {
    addItem<MenuItem>({}, "UntitledMenu2", false, "File");
    addItem<MenuItem>("UntitledMenu2", "FilePrint", false, "Print");
    addItem<QuitMenuItem>("UntitledMenu2", "FileQuit", true, "Quit", "Ctrl+Q");
    addItem<MenuItem>("UntitledMenu2", "UntitledMenu8", false, {});
}

void Menu::Untitled2() {
    addItem<MenuItem>({}, "UntitledMenu0", false, "Edit");
    addItem<MenuItem>("UntitledMenu0", "EditUndo", false, "Undo", "Ctrl+Z");
    addItem<MenuItem>("UntitledMenu0", "UntitledMenu1", false, "-");
    addItem<MenuItem>("UntitledMenu0", "EditCut", false, "Cut", "Ctrl+X");
    addItem<MenuItem>("UntitledMenu0", "EditCopy", false, "Copy", "Ctrl+C");
    addItem<MenuItem>("UntitledMenu0", "EditPaste", false, "Paste", "Ctrl+V");
    addItem<MenuItem>("UntitledMenu0", "EditClear", false, {});
    addItem<MenuItem>("UntitledMenu0", "UntitledMenu7", false, {});
}

void Menu::Untitled3() {
    addItem<MenuItem>({}, "WindowMenu", false, "Window");
    addItem<MenuItem>("WindowMenu", "ControlMenuItem", false, "Control");
    addItem<MenuItem>("WindowMenu", "AboutMenuItem", false, "About Vexa");
    addItem<MenuItem>("WindowMenu", "UntitledMenu6", false, {});
    addItem<AppleMenuItem>("WindowMenu", "AboutVexa", false, "About Vexa");
    addItem<AppleMenuItem>("WindowMenu", "UntitledMenu5", false, {});
}

void Menu::Untitled4() {
    addItem<MenuItem>({}, "UntitledMenu4", false, {});
}

namespace instance {

vexa::Menu* Menu() {
    if (!shared)
        new vexa::Menu(); // registers itself as the shared bar once complete
    return shared;
}

toolkit::MenuItem* AboutMenuItem() {
    return findItem<toolkit::MenuItem>("AboutMenuItem");
}
toolkit::AppleMenuItem* AboutVexa() {
    return findItem<toolkit::AppleMenuItem>("AboutVexa");
}
toolkit::MenuItem* ControlMenuItem() {
    return findItem<toolkit::MenuItem>("ControlMenuItem");
}

} // namespace instance
} // namespace vexa
