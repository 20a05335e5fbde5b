#include "toolkit/MenuBar.h"

#include "toolkit/MenuItem.h"
#include "toolkit/Window.h"

#include <QApplication>
#include <QKeySequence>
#include <QMainWindow>
#include <QMenuBar>
#include <QShortcut>
#include <QWindow>
#include <algorithm>

namespace vexa::toolkit {

void MenuBar::append(MenuItem* entry) {
    entry->setParent(this);
    entries_.append(entry);
    connect(entry, &MenuItem::menuAboutToShow, this, &MenuBar::updateEnabling);
}

void MenuBar::installOn(QMainWindow* window) const {
    QMenuBar* bar = window->menuBar();
    for (MenuItem* entry : entries_) {
        if (!entry->Text().isEmpty())
            bar->addAction(entry);
    }
    // F10 opens the first menu from the keyboard, as desktops do; the captions keep their text,
    // without the mnemonics that Alt and a letter would need.
    auto* openMenus = new QShortcut(QKeySequence(Qt::Key_F10), window);
    connect(openMenus, &QShortcut::activated, bar, [bar] {
        if (!bar->actions().isEmpty())
            bar->setActiveAction(bar->actions().constFirst());
    });
}

void MenuBar::updateEnabling() const {
    const auto reset = [](const auto& self, const QList<MenuItem*>& items) -> void {
        for (MenuItem* item : items) {
            if (!item->children().isEmpty())
                self(self, item->children());
            else
                item->setEnabled(item->AutoEnable());
        }
    };
    reset(reset, entries_);
    if (auto* front = qobject_cast<Window*>(QApplication::activeWindow()))
        front->Event_EnableMenuItems();
}

bool MenuBar::hasShortcut(const QKeySequence& keys) const {
    const auto search = [&keys](const auto& self, const QList<MenuItem*>& items) -> bool {
        return std::any_of(items.begin(), items.end(), [&](const MenuItem* item) {
            return item->shortcut() == keys || self(self, item->children());
        });
    };
    return search(search, entries_);
}

} // namespace vexa::toolkit
