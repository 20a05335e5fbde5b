#pragma once

#include <QPoint>
#include <functional>

class QWidget;

namespace vexa::toolkit {

// The commands of a text's context menu; an empty one is shown disabled.
struct EditCommands {
    std::function<void()> undo, redo, cut, copy, paste, remove, selectAll;
};

// Pops up Qt's usual context menu of a text, with the entries, keys and order of Qt's own, but
// running the commands given: Qt's own menu reads the clipboard once to enable Paste and again
// to paste, and a clipboard owner that never answers makes each read wait 5 s.
void popUpEditMenu(QWidget* owner, const EditCommands& commands, QPoint globalPosition);

} // namespace vexa::toolkit
