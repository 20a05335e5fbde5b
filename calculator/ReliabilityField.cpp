#include "calculator/ReliabilityField.h"

#include "toolkit/EditMenu.h"
#include "toolkit/InputMethodEdit.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <limits>

namespace vexa {

ReliabilityField::ReliabilityField(QWidget* parent)
    : JudgedDrops(parent), input_(new ReliabilityInput(this)) {
    connect(input_, &ReliabilityInput::refused, &QApplication::beep);
    connect(this, &QLineEdit::textEdited, input_, &ReliabilityInput::edited);
    connect(this, &QLineEdit::textChanged, input_, &ReliabilityInput::show);
    setValidator(input_);
    // The input keeps the text to the mask's five characters. Qt's default limit of 32767 would
    // cut a longer paste before the input judged it, and a cut paste can read as another number.
    setMaxLength(std::numeric_limits<int>::max());
}

// The selection an event's edit starts from, told before Qt handles an event that may edit: Qt
// moves the cursor during an input method's edit, before it asks what the edit leaves.
bool ReliabilityField::event(QEvent* event) {
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::InputMethod:
    case QEvent::Drop:
    case QEvent::MouseButtonRelease:
    case QEvent::ContextMenu:
        rememberSelection();
        break;
    default:
        break;
    }
    return JudgedDrops::event(event);
}

void ReliabilityField::rememberSelection() {
    const int cursor = cursorPosition();
    input_->select(hasSelectedText() ? selectionStart() : cursor,
                   hasSelectedText() ? selectionEnd() : cursor);
}

void ReliabilityField::empty() {
    input_->startAgain();
    setText(QString());
}

// Qt's field drops its text at the place the drop points to, in place of any selection.
bool ReliabilityField::takesDrop(const QString& text, const QDropEvent* event) {
    if (isReadOnly() || text.size() > ReliabilityInput::MaxText)
        return false;
    const int position = cursorPositionAt(event->position().toPoint());
    QString result = this->text();
    result.insert(position, text);
    int cursor = static_cast<int>(position + text.size());
    return input_->judgeEdit(result, cursor) == ReliabilityInput::Verdict::Taken &&
           result != this->text();
}

// Qt's own paste asks the clipboard's owner for its text again after the question that found
// text there (and a file list to show as text as well); an owner that never answers costs 5 s for
// each, and one that answers once loses the paste. Its text is asked for once and inserted here;
// one too long to judge is refused unread, before Qt copies it into its undo history.
void ReliabilityField::pasteFrom(QClipboard::Mode mode) {
    const QString text = toolkit::plainTextOf(QGuiApplication::clipboard()->mimeData(mode));
    if (text.isEmpty() || !input_->fits(text))
        return;
    closeUndoStep();
    insert(text);
    closeUndoStep();
}

// A paste is a step of its own for undo, as in Qt's own paste, but insert() joins it to the
// typing around it. Qt's field ends a step whenever its cursor moves or its selection is taken
// out, and clearing an empty field ends one and changes nothing.
void ReliabilityField::closeUndoStep() {
    if (hasSelectedText())
        return;
    if (text().isEmpty()) {
        clear();
        return;
    }
    const int at = cursorPosition();
    setCursorPosition(at > 0 ? at - 1 : at + 1);
    setCursorPosition(at);
}

namespace {

// A key that enters no number (Backspace, an arrow, a letter) is the user starting again; a
// paste is judged by what it brings.
bool entersNumber(const QKeyEvent* event) {
    const int key = event->key();
    if ((key >= Qt::Key_Shift && key <= Qt::Key_ScrollLock) || key == Qt::Key_AltGr)
        return true; // typing on, as for a shifted digit
    if (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))
        return false;
    const QList<uint> typed = event->text().toUcs4();
    return typed.size() == 1 &&
           (QChar::isDigit(typed.front()) || ReliabilityInput::isDecimalSeparator(typed.front()));
}

} // namespace

void ReliabilityField::keyPressEvent(QKeyEvent* event) {
    const bool paste = event->matches(QKeySequence::Paste);
    if (!paste && !entersNumber(event))
        input_->startAgain();
    if (!paste || isReadOnly()) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    // Ctrl+Shift+Insert pastes the selection where there is one, as in Qt's own field.
    const bool selection = QGuiApplication::clipboard()->supportsSelection() &&
                           event->keyCombination() == (Qt::CTRL | Qt::SHIFT | Qt::Key_Insert);
    pasteFrom(selection ? QClipboard::Selection : QClipboard::Clipboard);
    event->accept();
}

void ReliabilityField::focusInEvent(QFocusEvent* event) {
    input_->startAgain();
    const Qt::FocusReason reason = event->reason();
    const bool byKey = reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason ||
                       reason == Qt::ShortcutFocusReason;
    if (!byKey || hasSelectedText()) {
        QLineEdit::focusInEvent(event);
        return;
    }
    // A field the focus reaches by a key selects its text, and Qt selected it here, ahead of
    // reporting the focus: a screen reader said the value, then the field, then the value again.
    // Selected once the focus has been reported, the field is said once, name then value.
    QFocusEvent unselected(event->type(), Qt::OtherFocusReason);
    QLineEdit::focusInEvent(&unselected);
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (hasFocus())
                selectAll();
        },
        Qt::QueuedConnection);
}

void ReliabilityField::focusOutEvent(QFocusEvent* event) {
    input_->startAgain();
    QLineEdit::focusOutEvent(event);
}

void ReliabilityField::mousePressEvent(QMouseEvent* event) {
    input_->startAgain();
    QLineEdit::mousePressEvent(event);
}

void ReliabilityField::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::MiddleButton || isReadOnly() ||
        !QGuiApplication::clipboard()->supportsSelection()) {
        QLineEdit::mouseReleaseEvent(event);
        return;
    }
    deselect();
    pasteFrom(QClipboard::Selection);
}

// A replacement outside the text, or a commit or preedit too long to judge, is refused; what the
// commit makes of the text is judged by the input as any edit is.
bool ReliabilityField::fitsWhole(const QInputMethodEvent* event) const {
    const qint64 cursor = cursorPosition();
    const bool selected = hasSelectedText();
    // The preedit shown is not asked for: only an event that replaces can fall outside the text,
    // and such an event takes the selection out whatever its preedit.
    const toolkit::InputMethodEdit edit(*event, text().size(), selected ? selectionStart() : cursor,
                                        selected ? selectionEnd() : cursor, cursor, false);
    return (!edit.replaces || edit.inside) &&
           event->commitString().size() <= ReliabilityInput::MaxText &&
           event->preeditString().size() <= ReliabilityInput::MaxText;
}

void ReliabilityField::inputMethodEvent(QInputMethodEvent* event) {
    if (isReadOnly() || fitsWhole(event)) {
        QLineEdit::inputMethodEvent(event);
        return;
    }
    emit input_->refused();
    QInputMethodEvent composing(event->preeditString(), event->attributes());
    if (fitsWhole(&composing))
        QLineEdit::inputMethodEvent(&composing);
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
    if (editable && toolkit::holdsText(QGuiApplication::clipboard()->mimeData()))
        commands.paste = [this] {
            pasteFrom(QClipboard::Clipboard);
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

} // namespace vexa
