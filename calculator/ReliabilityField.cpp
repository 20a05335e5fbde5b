#include "calculator/ReliabilityField.h"

#include "toolkit/Controls.h"
#include "toolkit/EditMenu.h"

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
    return !isReadOnly() && dragged_ && !dragged_->isNull() &&
           admits(*dragged_, cursorPositionAt(event->position().toPoint()));
}

// Qt's own pastes read the clipboard three times over (see toolkit::plainTextOf).
void ReliabilityField::keyPressEvent(QKeyEvent* event) {
    if (!event->matches(QKeySequence::Paste) || isReadOnly()) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    const bool selection = QGuiApplication::clipboard()->supportsSelection() &&
                           event->keyCombination() == (Qt::CTRL | Qt::SHIFT | Qt::Key_Insert);
    insert(toolkit::plainTextOf(QGuiApplication::clipboard()->mimeData(
        selection ? QClipboard::Selection : QClipboard::Clipboard)));
    event->accept();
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
    // Read once, as the menu opens; Paste pastes what was read.
    const QString clipboard =
        editable ? toolkit::plainTextOf(QGuiApplication::clipboard()->mimeData()) : QString();
    if (!clipboard.isEmpty())
        commands.paste = [this, clipboard] {
            insert(clipboard);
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

void ReliabilityField::dragMoveEvent(QDragMoveEvent* event) {
    if (admitsDrop(event))
        QLineEdit::dragMoveEvent(event);
    else
        event->ignore();
}

void ReliabilityField::dragLeaveEvent(QDragLeaveEvent* event) {
    dragged_.reset();
    QLineEdit::dragLeaveEvent(event);
}

void ReliabilityField::dropEvent(QDropEvent* event) {
    if (admitsDrop(event))
        QLineEdit::dropEvent(event);
    else
        event->ignore();
    dragged_.reset();
}

} // namespace vexa
