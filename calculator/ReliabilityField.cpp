#include "calculator/ReliabilityField.h"

#include "toolkit/EditMenu.h"
#include "toolkit/IncomingText.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QSignalBlocker>
#include <limits>

namespace vexa {

ReliabilityField::ReliabilityField(QWidget* parent)
    : QLineEdit(parent), input_(new ReliabilityInput(this)) {
    connect(input_, &ReliabilityInput::refused, &QApplication::beep);
    setValidator(input_);
    // The input keeps the text to the mask's five characters. Qt's default limit of 32767 would
    // cut a longer paste before the input judged it, and a cut paste can read as another number.
    setMaxLength(std::numeric_limits<int>::max());
}

bool ReliabilityField::admits(const QString& text, int position) const {
    QString result = this->text();
    result.insert(position, text);
    int cursor = static_cast<int>(position + text.size());
    const QSignalBlocker quiet(input_);
    return input_->validate(result, cursor) != QValidator::Invalid;
}

bool ReliabilityField::admitsDrop(const QDropEvent* event) {
    return !isReadOnly() && !dragged_.isNull() &&
           admits(dragged_, cursorPositionAt(event->position().toPoint()));
}

// Qt's own paste reads the clipboard in a way that asks its owner up to three times; an owner
// that never answers costs 5 s for each. A clipboard without text is found out with one question
// (see toolkit::plainTextOf), and only one with text goes on to Qt's paste, which keeps the paste
// a step of its own for undo.
void ReliabilityField::keyPressEvent(QKeyEvent* event) {
    if (event->matches(QKeySequence::Paste) && !isReadOnly()) {
        const bool selection = QGuiApplication::clipboard()->supportsSelection() &&
                               event->keyCombination() == (Qt::CTRL | Qt::SHIFT | Qt::Key_Insert);
        if (toolkit::plainTextOf(QGuiApplication::clipboard()->mimeData(
                                     selection ? QClipboard::Selection : QClipboard::Clipboard))
                .isEmpty()) {
            event->accept();
            return;
        }
    }
    QLineEdit::keyPressEvent(event);
}

void ReliabilityField::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::MiddleButton || isReadOnly() ||
        !QGuiApplication::clipboard()->supportsSelection()) {
        QLineEdit::mouseReleaseEvent(event);
        return;
    }
    deselect();
    insert(toolkit::plainTextOf(QGuiApplication::clipboard()->mimeData(QClipboard::Selection)));
}

void ReliabilityField::contextMenuEvent(QContextMenuEvent* event) {
    const bool editable = !isReadOnly();
    const bool selected = hasSelectedText();
    toolkit::EditCommands commands;
    if (editable && isUndoAvailable())
        commands.undo = [this] {
            undo();
        };
    if (editable && isRedoAvailable())
        commands.redo = [this] {
            redo();
        };
    if (editable && selected)
        commands.cut = [this] {
            cut();
        };
    if (selected)
        commands.copy = [this] {
            copy();
        };
    // Asked once as the menu opens, not once more for every entry that depends on it.
    if (editable && !toolkit::plainTextOf(QGuiApplication::clipboard()->mimeData()).isEmpty())
        commands.paste = [this] {
            paste();
        };
    if (editable && selected)
        commands.remove = [this] {
            del();
        };
    if (!text().isEmpty() && selectedText() != text())
        commands.selectAll = [this] {
            selectAll();
        };
    toolkit::popUpEditMenu(this, commands, event->globalPos());
}

// The drag's text is read once, as it enters; every place it passes over and the drop itself
// are judged by it.
void ReliabilityField::dragEnterEvent(QDragEnterEvent* event) {
    dragged_ = toolkit::plainTextOf(event->mimeData());
    dragMoveEvent(event);
}

// Qt's field shows its cursor where the drop would land: not where none would.
void ReliabilityField::dragMoveEvent(QDragMoveEvent* event) {
    if (admitsDrop(event)) {
        QLineEdit::dragMoveEvent(event);
        return;
    }
    QDragLeaveEvent leave;
    QLineEdit::dragLeaveEvent(&leave);
    event->ignore();
}

void ReliabilityField::dragLeaveEvent(QDragLeaveEvent* event) {
    dragged_ = QString();
    QLineEdit::dragLeaveEvent(event);
}

void ReliabilityField::dropEvent(QDropEvent* event) {
    if (admitsDrop(event)) {
        QLineEdit::dropEvent(event);
    } else {
        QDragLeaveEvent leave;
        QLineEdit::dragLeaveEvent(&leave);
        event->ignore();
    }
    dragged_ = QString();
}

} // namespace vexa
