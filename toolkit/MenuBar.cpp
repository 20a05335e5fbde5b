#include "toolkit/MenuBar.h"

#include "toolkit/MenuItem.h"
#include "toolkit/Window.h"

#include <QAccessible>
#include <QApplication>
#include <QKeySequence>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QShortcut>
#include <QWindow>
#include <algorithm>

namespace vexa::toolkit {
namespace {

// When the keyboard moves from one menu of the bar to the next, Qt closes the one before it opens
// the other, and gives the focus back to the window's field or text between them, reporting it
// to assistive technology after the new menu's current item: a screen reader then read the
// field, never the menu the user went to. Once the menu is open and the focus settled, its
// current item is reported again.
class OpenMenuFocus : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show && qobject_cast<QMenu*>(watched))
            QMetaObject::invokeMethod(this, &reportCurrentItem, Qt::QueuedConnection);
        return false;
    }

private:
    static void reportCurrentItem() {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        const qsizetype current = menu ? menu->actions().indexOf(menu->activeAction()) : -1;
        if (current < 0)
            return;
        QAccessibleEvent focus(menu, QAccessible::Focus);
        focus.setChild(static_cast<int>(current));
        QAccessible::updateAccessibility(&focus);
    }
};

} // namespace

void MenuBar::append(MenuItem* entry) {
    entry->setParent(this);
    entries_.append(entry);
    connect(entry, &MenuItem::menuAboutToShow, this, &MenuBar::updateEnabling);
}

void MenuBar::installOn(QMainWindow* window) const {
    static const bool watching = (qApp->installEventFilter(new OpenMenuFocus(qApp)), true);
    Q_UNUSED(watching);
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
