#include "toolkit/MenuItem.h"

#include <QCoreApplication>
#include <QKeySequence>
#include <QMenu>

namespace vexa::toolkit {

MenuItem::MenuItem() {
    // Left to its caption, macOS might move a plain "About" item into the application menu.
    setMenuRole(QAction::NoRole);
}

MenuItem::~MenuItem() = default;

void MenuItem::setText(const QString& text) {
    text_ = text;
    setSeparator(text == QLatin1String("-"));
    // Menu styles draw a separator's text before its rule.
    QAction::setText(isSeparator() ? QString() : text);
    if (menu_)
        nameMenu(text);
}

void MenuItem::setCommandKey(const QString& key) {
    commandKey_ = key;
    setShortcut(QKeySequence::fromString(key, QKeySequence::PortableText));
}

void MenuItem::append(MenuItem* child) {
    if (!menu_) {
        menu_ = std::make_unique<QMenu>();
        nameMenu(text());
        setMenu(menu_.get());
        connect(menu_.get(), &QMenu::aboutToShow, this, &MenuItem::menuAboutToShow);
    }
    connect(child, &MenuItem::menuAboutToShow, this, &MenuItem::menuAboutToShow);
    child->setParent(menu_.get());
    children_.append(child);
    // An empty caption would show as a blank, dead row: such items exist but are not shown.
    if (!child->Text().isEmpty())
        menu_->addAction(child);
}

void MenuItem::nameMenu(const QString& text) {
    menu_->setTitle(text);
    // Assistive technology names an open menu by its window title: "Edit menu".
    menu_->setWindowTitle(text);
}

QuitMenuItem::QuitMenuItem() {
    setMenuRole(QAction::QuitRole);
    connect(this, &QAction::triggered, this, [] { QCoreApplication::exit(0); });
}

AppleMenuItem::AppleMenuItem() {
    setMenuRole(QAction::AboutRole);
}

} // namespace vexa::toolkit
