#include "calculator/ReliabilityField.h"

#include "toolkit/EditMenu.h"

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
    setValidator(input_);
    // The input keeps the text to the mask's five characters. Qt's default limit of 32767 would
    // cut a longer paste before the input judged it, and a cut paste can read as another number.
    setMaxLength(std::numeric_limits<int>::max());
}

bool ReliabilityField::takesDrop(const QString& text, const QDropEvent* event) {
    if (isReadOnly() || text.size() > ReliabilityInput::MaxText)
        return false;
    const int position = cursorPositionAt(event->position().toPoint());
    QString result = this->text();
    result.insert(position, text);
    int cursor = static_cast<int>(position + text.size());
    return input_->judge(result, cursor) == ReliabilityInput::Verdict::Taken;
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

void ReliabilityField::keyPressEvent(QKeyEvent* event) {
    if (refusesTypedNumber(event)) {
        event->accept();
        return;
    }
    if (!event->matches(QKeySequence::Paste) || isReadOnly()) {
        QLineEdit::keyPressEvent(event);
        number_.typed = text();
        return;
    }
    // Shift+Insert pastes the selection where there is one, as in Qt's own field.
    const bool selection = QGuiApplication::clipboard()->supportsSelection() &&
                           event->keyCombination() == (Qt::CTRL | Qt::SHIFT | Qt::Key_Insert);
    pasteFrom(selection ? QClipboard::Selection : QClipboard::Clipboard);
    event->accept();
}

// The point and digits of the mask come after digits typed alone (86 is .86), so a point typed
// after digits means that they were an integer part, as in a pasted number: typed 1.5 must not
// read as .15. A zero integer part goes; any other refuses the whole number, its later keys
// too, and the field goes back to what it held before the number was begun.
bool ReliabilityField::refusesTypedNumber(const QKeyEvent* event) {
    if (text() != number_.typed) // changed since by a paste, a drop, the program or a reader
        number_ = {};
    const QString typed = event->text();
    const bool modifier = event->key() >= Qt::Key_Shift && event->key() <= Qt::Key_ScrollLock;
    if (modifier || event->key() == Qt::Key_AltGr) // typing on, as for a shifted digit
        return false;
    const bool command = event->modifiers() & (Qt::ControlModifier | Qt::AltModifier);
    const QChar key = typed.size() == 1 && !command ? typed.front() : QChar();
    const bool digit = key.isDigit();
    const bool point = ReliabilityInput::isDecimalSeparator(key);
    if (isReadOnly() || (!digit && !point)) {
        number_ = {};
        return false;
    }
    if (number_.refused) {
        emit input_->refused();
        return true;
    }
    if (digit) {
        if (number_.before.isNull()) {
            number_.before = text();
            number_.cursorBefore = cursorPosition();
        }
        return false;
    }
    // The text the point would leave, in place of any selection, as the input judges it.
    QString edited = text();
    int at = cursorPosition();
    if (hasSelectedText()) {
        at = selectionStart();
        edited.remove(at, selectionLength());
    }
    edited.insert(at, key);
    int cursor = at + 1;
    if (input_->judge(edited, cursor) != ReliabilityInput::Verdict::Refused)
        return false;
    if (!number_.before.isNull()) {
        const TypedNumber refused = number_;
        selectAll();
        insert(refused.before); // a step of its own for undo
        setCursorPosition(refused.cursorBefore);
    }
    number_.typed = text();
    number_.refused = true;
    emit input_->refused();
    return true;
}

void ReliabilityField::focusInEvent(QFocusEvent* event) {
    number_ = {};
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

void ReliabilityField::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::MiddleButton || isReadOnly() ||
        !QGuiApplication::clipboard()->supportsSelection()) {
        QLineEdit::mouseReleaseEvent(event);
        return;
    }
    deselect();
    pasteFrom(QClipboard::Selection);
}

// Qt's field moves the place of an input method's replacement from its cursor without looking at
// the text: before its start it replaces at the start instead, and past its end it fills the gap
// with blanks. A replacement outside the text, or a commit or preedit too long to judge, is
// refused; what the commit makes of the text is judged by the input as any edit is.
bool ReliabilityField::fitsWhole(const QInputMethodEvent* event) const {
    const QString& commit = event->commitString();
    const int replaced = event->replacementLength();
    const bool takesSelection = hasSelectedText() && (!commit.isEmpty() || replaced > 0 ||
                                                      !event->preeditString().isEmpty());
    // In 64 bits, so that no offset overflows.
    const qint64 cursor = takesSelection ? selectionStart() : cursorPosition();
    const qint64 length = text().size() - (takesSelection ? selectedText().size() : 0);
    const qint64 start = cursor + event->replacementStart();
    const bool replaces = !commit.isEmpty() || replaced != 0;
    const bool inside = start >= 0 && replaced >= 0 && start + replaced <= length;
    return (!replaces || inside) && commit.size() <= ReliabilityInput::MaxText &&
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
