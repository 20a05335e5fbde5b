/*
 * Builds a context menu that deletes itself once closed, each entry using the line edit's
 * translated caption and the standard key, in Qt's own order, and pops it up without waiting for a
 * choice.
 */
#include "toolkit/EditMenu.h"

#include <QCoreApplication>
#include <QKeySequence>
#include <QMenu>

namespace vexa::toolkit {

void popUpEditMenu(QWidget* owner, const EditCommands& commands, QPoint globalPosition) {
    auto* menu = new QMenu(owner);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    const auto add = [menu](const char* text, QKeySequence::StandardKey key,
                            const std::function<void()>& command) {
        QAction* action = menu->addAction(QCoreApplication::translate("QLineEdit", text));
        action->setShortcut(key);
        // Enabled or not by whether a function was given, never by reading the clipboard, so
        // nothing is asked of its owner until a command runs.
        action->setEnabled(bool(command));
        if (command)
            QObject::connect(action, &QAction::triggered, menu, command);
    };
    add("&Undo", QKeySequence::Undo, commands.undo);
    add("&Redo", QKeySequence::Redo, commands.redo);
    menu->addSeparator();
    add("Cu&t", QKeySequence::Cut, commands.cut);
    add("&Copy", QKeySequence::Copy, commands.copy);
    add("&Paste", QKeySequence::Paste, commands.paste);
    add("Delete", QKeySequence::Delete, commands.remove);
    menu->addSeparator();
    add("Select All", QKeySequence::SelectAll, commands.selectAll);
    menu->popup(globalPosition);
}

} // namespace vexa::toolkit
