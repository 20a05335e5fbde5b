#pragma once

#include <QList>
#include <QObject>
#include <QString>

class QKeySequence;
class QMainWindow;

namespace vexa::toolkit {

class MenuItem;

// The application's one menu bar. Each window shows it through a bar of its own that holds the
// same actions.
class MenuBar : public QObject {
    Q_OBJECT

public:
    // The bar takes the entry as its child.
    void append(MenuItem* entry);
    const QList<MenuItem*>& entries() const { return entries_; }

    // Shows the bar in the window; entries with an empty caption are left out of the view.
    void installOn(QMainWindow* window) const;

    // Auto-enabled items on, the others off, then the frontmost window's enabling event.
    void updateEnabling() const;

    // Whether an item, enabled or not, has this keyboard shortcut.
    bool hasShortcut(const QKeySequence& keys) const;

private:
    QList<MenuItem*> entries_;
};

} // namespace vexa::toolkit
