#include "toolkit/TextArea.h"

#include "toolkit/Application.h"
#include "toolkit/EditMenu.h"
#include "toolkit/IncomingText.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextBoundaryFinder>
#include <algorithm>

namespace vexa::toolkit {

namespace {

// Where a plain text edit starts a new paragraph, as QTextCursor::insertText splits a text.
bool endsParagraph(QChar c) {
    return c == u'\n' || c == u'\r' || c == QChar::ParagraphSeparator || c == u'\uFDD0' ||
           c == u'\uFDD1';
}

// Blanks that end a line's stretch hang past the end of the line in Qt's layout, so they never
// have to be broken and cost next to nothing: only the rest of the stretch counts.
bool hangs(QChar c) {
    return c.isSpace() && c.decompositionTag() != QChar::NoBreak;
}

// The longest stretch of a text between two boundaries of a kind.
qsizetype longestBetween(QTextBoundaryFinder::BoundaryType kind, QStringView text) {
    QTextBoundaryFinder finder(kind, text.data(), text.size());
    qsizetype longest = 0;
    qsizetype previous = 0;
    for (qsizetype at = finder.toNextBoundary(); at != -1; at = finder.toNextBoundary()) {
        qsizetype end = at;
        while (kind == QTextBoundaryFinder::Line && end > previous && hangs(text.at(end - 1)))
            --end;
        longest = std::max(longest, end - previous);
        previous = at;
    }
    return longest;
}

bool admitsParagraph(QStringView paragraph) {
    // Each measure is at most the paragraph's length, so a short paragraph needs no scan.
    const qsizetype length = paragraph.size();
    return length <= TextArea::MaxLineLength &&
           (length <= TextArea::MaxUnbroken ||
            longestBetween(QTextBoundaryFinder::Line, paragraph) <= TextArea::MaxUnbroken) &&
           (length <= TextArea::MaxCluster ||
            longestBetween(QTextBoundaryFinder::Grapheme, paragraph) <= TextArea::MaxCluster);
}

// Whether Qt's text edit types a key's text (QInputControl's rule).
bool typesText(const QKeyEvent* event) {
    const QString text = event->text();
    if (text.isEmpty())
        return false;
    const QChar c = text.front();
    if (c.category() == QChar::Other_Format)
        return true;
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    if (modifiers == Qt::ControlModifier || modifiers == (Qt::ShiftModifier | Qt::ControlModifier))
        return false;
    return c.isPrint() || c.category() == QChar::Other_PrivateUse || c.isHighSurrogate() ||
           c == u'\t';
}

} // namespace

bool TextArea::admits(QList<Replacement> edit) const {
    if (edit.isEmpty())
        return true;
    // Applied from the end, so each position still means what it meant; of two at one place, the
    // removal first, so that an insertion at its start stays.
    std::sort(edit.begin(), edit.end(), [](const Replacement& a, const Replacement& b) {
        return a.from != b.from ? a.from > b.from : a.to > b.to;
    });
    // Every part inside the text and apart from the others: an edit that reaches outside the
    // text does not know what it replaces.
    const QTextDocument* text = document();
    int below = text->characterCount() - 1;
    for (const Replacement& part : edit) {
        if (part.from < 0 || part.from > part.to || part.to > below)
            return false;
        below = part.from;
    }
    const QTextBlock first = text->findBlock(edit.last().from);
    const QTextBlock last = text->findBlock(edit.first().to);

    // The paragraphs the edit touches, as they would read after it.
    QString touched;
    for (QTextBlock block = first; block.isValid(); block = block.next()) {
        touched += block.text();
        if (block == last)
            break;
        touched += u'\n';
    }
    qsizetype characters = text->characterCount() - 1;
    for (const Replacement& part : edit) {
        touched.replace(part.from - first.position(), part.to - part.from, part.text);
        characters += part.text.size() - (part.to - part.from);
    }
    if (characters > MaxCharacters)
        return false;

    qsizetype lines = text->blockCount() - (last.blockNumber() - first.blockNumber() + 1);
    qsizetype start = 0;
    for (qsizetype at = 0; at <= touched.size(); ++at) {
        if (at < touched.size() && !endsParagraph(touched.at(at)))
            continue;
        if (++lines > MaxLines || !admitsParagraph(QStringView(touched).mid(start, at - start)))
            return false;
        if (at + 1 < touched.size() && touched.at(at) == u'\r' && touched.at(at + 1) == u'\n')
            ++at;
        start = at + 1;
    }
    return true;
}

TextArea::Replacement TextArea::replacingSelection(const QString& text) const {
    const QTextCursor cursor = textCursor();
    return {cursor.selectionStart(), cursor.selectionEnd(), text};
}

// What a key would change, worked out the way Qt's text edit does it. Undo and redo only return
// to texts once taken, and a paste is judged as it is inserted.
QList<TextArea::Replacement> TextArea::editOf(const QKeyEvent* event) const {
    if (isReadOnly())
        return {};
    const QTextCursor cursor = textCursor();
    const auto removing = [&](QTextCursor::MoveOperation reach) -> QList<Replacement> {
        if (cursor.hasSelection())
            return {replacingSelection(QString())};
        QTextCursor removed = cursor;
        removed.movePosition(reach, QTextCursor::KeepAnchor);
        return {{removed.selectionStart(), removed.selectionEnd(), QString()}};
    };
    const bool plainBackspace =
        event->key() == Qt::Key_Backspace &&
        !(event->modifiers() & ~(Qt::ShiftModifier | Qt::GroupSwitchModifier));
    if (plainBackspace || event->matches(QKeySequence::Backspace)) {
        if (cursor.hasSelection())
            return {replacingSelection(QString())};
        // One character back, both halves of a surrogate pair.
        const int at = cursor.position();
        int from = at - 1;
        if (from > 0 && document()->characterAt(from).isLowSurrogate() &&
            document()->characterAt(from - 1).isHighSurrogate())
            --from;
        return from < 0 ? QList<Replacement>() : QList<Replacement>{{from, at, QString()}};
    }
    if (event->matches(QKeySequence::InsertParagraphSeparator))
        return {replacingSelection(QStringLiteral("\n"))};
    if (event->matches(QKeySequence::InsertLineSeparator))
        return {replacingSelection(QString(QChar::LineSeparator))};
    if (event->matches(QKeySequence::Cut))
        return cursor.hasSelection() ? QList<Replacement>{replacingSelection(QString())}
                                     : QList<Replacement>();
    if (event->matches(QKeySequence::Delete))
        return removing(QTextCursor::NextCharacter);
    if (event->matches(QKeySequence::DeleteEndOfWord))
        return removing(QTextCursor::NextWord);
    if (event->matches(QKeySequence::DeleteStartOfWord))
        return removing(QTextCursor::PreviousWord);
    if (event->matches(QKeySequence::DeleteEndOfLine)) {
        const QTextBlock block = cursor.block();
        const bool atEnd = cursor.position() == block.position() + block.length() - 2;
        return removing(atEnd ? QTextCursor::Right : QTextCursor::EndOfBlock);
    }
    if (event->matches(QKeySequence::Undo) || event->matches(QKeySequence::Redo) ||
        event->matches(QKeySequence::Paste) || !typesText(event))
        return {};
    return {replacingSelection(event->text())};
}

void TextArea::insertJudged(const QString& text) {
    if (isReadOnly() || text.isEmpty())
        return;
    if (!admits({replacingSelection(text)})) {
        QApplication::beep();
        return;
    }
    textCursor().insertText(text);
    ensureCursorVisible();
}

bool TextArea::replaceJudged(int from, int to, const QString& text) {
    if (isReadOnly())
        return false;
    if (!admits({{from, to, text}})) {
        QApplication::beep();
        return false;
    }
    QTextCursor cursor(document());
    cursor.setPosition(from);
    cursor.setPosition(to, QTextCursor::KeepAnchor);
    cursor.insertText(text);
    return true;
}

bool TextArea::canInsertFromMimeData(const QMimeData* source) const {
    return holdsText(source);
}

void TextArea::insertFromMimeData(const QMimeData* source) {
    // Qt's own paste reads past a missing X selection (no owner) and crashes: nothing to paste
    // is simply nothing.
    insertJudged(plainTextOf(source));
}

void TextArea::keyPressEvent(QKeyEvent* event) {
    const bool tab = event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab;
    if (tab && tabChangesFocus()) {
        event->ignore();
        return;
    }
    const bool selecting = event->matches(QKeySequence::SelectPreviousWord);
    if (selecting || event->matches(QKeySequence::MoveToPreviousWord)) {
        moveToPreviousWord(selecting ? QTextCursor::KeepAnchor : QTextCursor::MoveAnchor);
        event->accept();
        return;
    }
    if (!admits(editOf(event))) {
        QApplication::beep();
        event->accept();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

// Back to the start of the word before the caret, a word being a run between blanks as
// assistive technology reads it here. Qt's own move stops at punctuation too, so from the end
// of the text it stopped in front of the final full stop, and a screen reader, which reads what
// such a move passed over, said nothing.
void TextArea::moveToPreviousWord(QTextCursor::MoveMode mode) {
    QTextCursor cursor = textCursor();
    const QTextDocument* text = document();
    int position = cursor.position();
    while (position > 0 && text->characterAt(position - 1).isSpace())
        --position;
    while (position > 0 && !text->characterAt(position - 1).isSpace())
        --position;
    cursor.setPosition(position, mode);
    setTextCursor(cursor);
}

// What an input method's event changes, worked out the way Qt's text edit does it: an event
// that brings text takes the selection out first; then its replacement, counted from where the
// cursor stands then, is replaced by its commit. Its preedit is laid out in the paragraph like
// text, so it is judged as text after the commit. A replacement that reaches outside the text was
// measured on a text the input method no longer sees, and Qt would replace something else: it is
// refused, never guessed at.
QList<TextArea::Replacement> TextArea::editOf(const QInputMethodEvent* event) const {
    const QTextCursor cursor = textCursor();
    const QString& commit = event->commitString();
    const int replaced = event->replacementLength();
    const bool takesSelection =
        !commit.isEmpty() || replaced > 0 ||
        event->preeditString() != cursor.block().layout()->preeditAreaText();
    const bool replaces = !commit.isEmpty() || replaced != 0;
    if (!takesSelection && !replaces)
        return {};
    const int from = cursor.selectionStart();
    const int removed = takesSelection ? cursor.selectionEnd() - from : 0;
    const QString brought = commit + event->preeditString();
    if (!replaces)
        return {{from, from + removed, brought}};
    // In the text as it reads without the selection, in 64 bits: no offset overflows.
    const qint64 length = document()->characterCount() - 1 - removed;
    const qint64 start = qint64(from) + event->replacementStart();
    const qint64 end = start + replaced;
    if (start < 0 || replaced < 0 || end > length)
        return {{-1, -1, brought}};
    if (start <= from && end >= from)
        return {{int(start), int(end) + removed, brought}};
    const int shift = start > from ? removed : 0;
    QList<Replacement> edit{{int(start) + shift, int(end) + shift, brought}};
    if (removed > 0)
        edit.append({from, from + removed, QString()});
    return edit;
}

void TextArea::inputMethodEvent(QInputMethodEvent* event) {
    if (isReadOnly() || admits(editOf(event))) {
        QPlainTextEdit::inputMethodEvent(event);
        return;
    }
    QApplication::beep();
    // The composition goes on where it still fits; only the text it would commit is refused.
    QInputMethodEvent composing(event->preeditString(), event->attributes());
    if (admits(editOf(&composing)))
        QPlainTextEdit::inputMethodEvent(&composing);
}

void TextArea::contextMenuEvent(QContextMenuEvent* event) {
    const bool editable = !isReadOnly();
    const bool selected = textCursor().hasSelection();
    EditCommands commands;
    if (editable && document()->isUndoAvailable())
        commands.undo = [this] {
            undo();
        };
    if (editable && document()->isRedoAvailable())
        commands.redo = [this] {
            redo();
        };
    // Taking a selection out joins the text around it, which is judged like any other edit.
    if (editable && selected && admits({replacingSelection(QString())})) {
        commands.cut = [this] {
            cut();
        };
        commands.remove = [this] {
            textCursor().removeSelectedText();
        };
    }
    if (selected)
        commands.copy = [this] {
            copy();
        };
    const QString clipboard =
        editable ? plainTextOf(QGuiApplication::clipboard()->mimeData()) : QString();
    if (!clipboard.isEmpty())
        commands.paste = [this, clipboard] {
            insertJudged(clipboard);
        };
    if (!document()->isEmpty())
        commands.selectAll = [this] {
            selectAll();
        };
    popUpEditMenu(this, commands, event->globalPos());
}

// A drag from this area itself that moves its selection takes it out where it was.
QList<TextArea::Replacement> TextArea::dropAt(const QString& text, const QDropEvent* event) const {
    const int at = cursorForPosition(event->position().toPoint()).position();
    const QTextCursor cursor = textCursor();
    if (event->source() != viewport() || event->dropAction() != Qt::MoveAction ||
        !cursor.hasSelection())
        return {{at, at, text}};
    const int from = cursor.selectionStart();
    const int to = cursor.selectionEnd();
    const int insertAt = at > from && at < to ? from : at;
    return {{from, to, QString()}, {insertAt, insertAt, text}};
}

bool TextArea::takesDrop(const QString& text, const QDropEvent* event) {
    return admits(dropAt(text, event));
}

void TextArea::mousePressEvent(QMouseEvent* event) {
    const QTextCursor cursor = textCursor();
    const int at = cursorForPosition(event->position().toPoint()).position();
    pressOnSelection_.reset();
    if (event->button() == Qt::LeftButton && cursor.hasSelection() &&
        at >= cursor.selectionStart() && at <= cursor.selectionEnd())
        pressOnSelection_ = event->position().toPoint();
    QPlainTextEdit::mousePressEvent(event);
}

// Qt's edit drags its selection out from a press on it, as a move unless the area is read-only,
// and takes the selection out once the drop was taken as a move elsewhere. Taking it out joins the
// text around it, which is judged like any other edit: where it is refused, the selection is
// offered as a copy only. Meanwhile the area takes no drop of its own.
void TextArea::mouseMoveEvent(QMouseEvent* event) {
    const bool dragStarts = pressOnSelection_ && (event->buttons() & Qt::LeftButton) &&
                            (event->position().toPoint() - *pressOnSelection_).manhattanLength() >
                                QApplication::startDragDistance();
    if (!dragStarts) {
        QPlainTextEdit::mouseMoveEvent(event);
        return;
    }
    pressOnSelection_.reset();
    const Qt::TextInteractionFlags flags = textInteractionFlags();
    const bool copyOnly = !isReadOnly() && !admits({replacingSelection(QString())});
    if (copyOnly)
        setTextInteractionFlags(flags & ~Qt::TextEditable);
    QPlainTextEdit::mouseMoveEvent(event);
    if (copyOnly)
        setTextInteractionFlags(flags);
}

void TextArea::focusInEvent(QFocusEvent* event) {
    if (selectionHidden_) {
        selectionHidden_ = false;
        setPalette(shownPalette_);
    }
    QPlainTextEdit::focusInEvent(event);
}

void TextArea::focusOutEvent(QFocusEvent* event) {
    QPlainTextEdit::focusOutEvent(event);
    // A context menu borrows the focus to act on the selection: it stays drawn meanwhile.
    if (!selectionHiddenWithoutFocus_ || selectionHidden_ ||
        event->reason() == Qt::PopupFocusReason)
        return;
    shownPalette_ = palette();
    QPalette hidden = shownPalette_;
    for (const auto group : {QPalette::Active, QPalette::Inactive}) {
        hidden.setBrush(group, QPalette::Highlight, hidden.brush(group, QPalette::Base));
        hidden.setBrush(group, QPalette::HighlightedText, hidden.brush(group, QPalette::Text));
    }
    selectionHidden_ = true;
    setPalette(hidden);
}

void TextArea::changeEvent(QEvent* event) {
    QPlainTextEdit::changeEvent(event);
    if (event->type() != QEvent::PaletteChange)
        return;
    // The area's colours with its selection shown, also while it is hidden: one palette for both.
    QPalette colours = palette();
    if (selectionHidden_) {
        for (const auto group : {QPalette::Active, QPalette::Inactive}) {
            for (const auto role : {QPalette::Highlight, QPalette::HighlightedText})
                colours.setBrush(group, role, shownPalette_.brush(group, role));
        }
    }
    const QPalette& bars = Application::sharedPalette(colours);
    verticalScrollBar()->setPalette(bars);
    horizontalScrollBar()->setPalette(bars);
}

} // namespace vexa::toolkit
