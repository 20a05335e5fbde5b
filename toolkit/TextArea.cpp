#include "toolkit/TextArea.h"

#include "toolkit/Application.h"
#include "toolkit/EditMenu.h"
#include "toolkit/IncomingText.h"
#include "toolkit/InputMethodEdit.h"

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

// The document as an edit leaves it, read where the edit touched it: the paragraphs it touched,
// rewritten, and the rest read from the document at moved positions. Nothing is copied but the
// touched paragraphs.
class TextArea::Edited {
public:
    // `parts` inside the document and apart, the last first.
    Edited(const QTextDocument* document, const QList<Replacement>& parts) : document_(document) {
        characters_ = document->characterCount() - 1;
        lines_ = document->blockCount();
        if (parts.isEmpty())
            return;
        const QTextBlock first = document->findBlock(parts.last().from);
        const QTextBlock last = document->findBlock(parts.first().to);
        start_ = first.position();
        end_ = last.position() + last.length() - 1;
        for (QTextBlock block = first; block.isValid(); block = block.next()) {
            touched_ += block.text();
            if (block == last)
                break;
            touched_ += u'\n';
        }
        for (const Replacement& part : parts) {
            touched_.replace(part.from - start_, part.to - part.from, part.text);
            characters_ += part.text.size() - (part.to - part.from);
        }
        lines_ -= last.blockNumber() - first.blockNumber() + 1;
        touches_ = true;
    }

    qint64 characters() const { return characters_; }
    // The paragraphs outside the touched ones.
    qint64 untouchedLines() const { return lines_; }
    // The touched paragraphs, each ending before a paragraph break.
    QStringView touched() const { return touched_; }

    // The start of the paragraph that holds a position.
    qint64 paragraphStart(qint64 position) const {
        if (inTouched(position)) {
            qsizetype at = position - start_;
            while (at > 0 && !endsParagraph(touched_.at(at - 1)))
                --at;
            return start_ + at;
        }
        return document_->findBlock(int(before(position))).position() + shiftAt(position);
    }

    // The paragraph that starts at a position, null where none starts there.
    QString paragraph(qint64 start) const {
        if (inTouched(start)) {
            const qsizetype from = start - start_;
            if (from > 0 && !endsParagraph(touched_.at(from - 1)))
                return QString();
            qsizetype to = from;
            while (to < touched_.size() && !endsParagraph(touched_.at(to)))
                ++to;
            return touched_.mid(from, to - from);
        }
        const QTextBlock block = document_->findBlock(int(before(start)));
        return block.isValid() && block.position() == before(start) ? block.text() : QString();
    }

private:
    bool inTouched(qint64 position) const {
        return touches_ && position >= start_ && position <= start_ + touched_.size();
    }
    qint64 shiftAt(qint64 position) const {
        return touches_ && position > start_ ? touched_.size() - (end_ - start_) : 0;
    }
    qint64 before(qint64 position) const { return position - shiftAt(position); }

    const QTextDocument* document_;
    bool touches_ = false;
    qint64 start_ = 0;
    qint64 end_ = 0;
    QString touched_;
    qint64 characters_ = 0;
    qint64 lines_ = 0;
};

namespace {

// A text as Qt's cursor inserts it: CR LF makes one paragraph break.
QString asInserted(QString text) {
    if (text.contains(u'\r'))
        text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return text;
}

} // namespace

bool TextArea::admits(const Edit& edit) const {
    if (!edit.modelled)
        return false;
    QList<Replacement> parts = edit.parts;
    if (parts.isEmpty() && !edit.preedit)
        return true;
    for (Replacement& part : parts)
        part.text = asInserted(part.text);
    // Applied from the end, so each position still means what it meant; of two at one place, the
    // removal first, so that an insertion at its start stays.
    std::sort(parts.begin(), parts.end(), [](const Replacement& a, const Replacement& b) {
        return a.from != b.from ? a.from > b.from : a.to > b.to;
    });
    // Every part inside the text and apart from the others: an edit that reaches outside the
    // text does not know what it replaces.
    int below = document()->characterCount() - 1;
    for (const Replacement& part : parts) {
        if (part.from < 0 || part.from > part.to || part.to > below)
            return false;
        below = part.from;
    }

    const Edited edited(document(), parts);
    if (edited.characters() > MaxCharacters)
        return false;
    const QStringView touched = edited.touched();
    qsizetype lines = edited.untouchedLines();
    qsizetype start = 0;
    for (qsizetype at = 0; !parts.isEmpty() && at <= touched.size(); ++at) {
        if (at < touched.size() && !endsParagraph(touched.at(at)))
            continue;
        if (++lines > MaxLines || !fitsBounds(touched.mid(start, at - start)))
            return false;
        start = at + 1;
    }
    if (!edit.preedit || edit.preedit->text.isEmpty())
        return true;
    // Laid out with the paragraph it is shown in, past its end after blanks.
    QString laidOut = edited.paragraph(edit.preedit->paragraph);
    if (edit.preedit->at < 0 || edit.preedit->at > MaxLineLength ||
        (laidOut.isNull() &&
         edited.paragraphStart(edit.preedit->paragraph) != edit.preedit->paragraph))
        return false;
    laidOut.insert(edit.preedit->at, edit.preedit->text);
    return fitsBounds(laidOut);
}

// The preedit shown now, where it is.
std::optional<TextArea::Preedit> TextArea::preeditShown() const {
    if (composing_.isNull())
        return std::nullopt;
    const QTextBlock block = composing_.block();
    const QTextLayout* layout = block.layout();
    if (!layout || layout->preeditAreaText().isEmpty())
        return std::nullopt;
    return Preedit{block.position(), layout->preeditAreaPosition(), layout->preeditAreaText()};
}

// An edit of the document alone. The preedit stays in its paragraph's layout, where it was, as
// long as the paragraph is not joined to the one before.
TextArea::Edit TextArea::replacing(QList<Replacement> parts) const {
    Edit edit{std::move(parts), preeditShown()};
    if (!edit.preedit)
        return edit;
    qint64 start = edit.preedit->paragraph;
    for (const Replacement& part : edit.parts) {
        if (part.from < edit.preedit->paragraph && part.to >= edit.preedit->paragraph) {
            edit.preedit.reset();
            return edit;
        }
        if (part.to < edit.preedit->paragraph)
            start += asInserted(part.text).size() - (part.to - part.from);
    }
    edit.preedit->paragraph = int(start);
    return edit;
}

TextArea::Edit TextArea::replacingSelection(const QString& text) const {
    const QTextCursor cursor = textCursor();
    return replacing({{cursor.selectionStart(), cursor.selectionEnd(), text}});
}

bool TextArea::fitsBounds(QStringView paragraph) {
    // Each measure is at most the paragraph's length, so a short paragraph needs no scan.
    const qsizetype length = paragraph.size();
    return length <= MaxLineLength &&
           (length <= MaxUnbroken ||
            longestBetween(QTextBoundaryFinder::Line, paragraph) <= MaxUnbroken) &&
           (length <= MaxCluster ||
            longestBetween(QTextBoundaryFinder::Grapheme, paragraph) <= MaxCluster);
}

// What a key would change, worked out the way Qt's text edit does it. Undo and redo only return
// to texts once taken, a paste is judged as it is inserted, and the word keys are this area's own.
TextArea::Edit TextArea::editOf(const QKeyEvent* event) const {
    if (isReadOnly())
        return {};
    const QTextCursor cursor = textCursor();
    const auto removing = [&](QTextCursor::MoveOperation reach) {
        if (cursor.hasSelection())
            return replacingSelection(QString());
        QTextCursor removed = cursor;
        removed.movePosition(reach, QTextCursor::KeepAnchor);
        return replacing({{removed.selectionStart(), removed.selectionEnd(), QString()}});
    };
    const bool plainBackspace =
        event->key() == Qt::Key_Backspace &&
        !(event->modifiers() & ~(Qt::ShiftModifier | Qt::GroupSwitchModifier));
    if (plainBackspace || event->matches(QKeySequence::Backspace)) {
        if (cursor.hasSelection())
            return replacingSelection(QString());
        // One character back, both halves of a surrogate pair.
        const int at = cursor.position();
        int from = at - 1;
        if (from > 0 && document()->characterAt(from).isLowSurrogate() &&
            document()->characterAt(from - 1).isHighSurrogate())
            --from;
        return from < 0 ? Edit{} : replacing({{from, at, QString()}});
    }
    if (event->matches(QKeySequence::InsertParagraphSeparator))
        return replacingSelection(QStringLiteral("\n"));
    if (event->matches(QKeySequence::InsertLineSeparator))
        return replacingSelection(QString(QChar::LineSeparator));
    if (event->matches(QKeySequence::Cut))
        return cursor.hasSelection() ? replacingSelection(QString()) : Edit{};
    if (event->matches(QKeySequence::Delete))
        return removing(QTextCursor::NextCharacter);
    if (event->matches(QKeySequence::DeleteEndOfLine)) {
        const QTextBlock block = cursor.block();
        const bool atEnd = cursor.position() == block.position() + block.length() - 2;
        return removing(atEnd ? QTextCursor::Right : QTextCursor::EndOfBlock);
    }
    if (event->matches(QKeySequence::Undo) || event->matches(QKeySequence::Redo) ||
        event->matches(QKeySequence::Paste) || !typesText(event))
        return {};
    return replacingSelection(event->text());
}

void TextArea::insertJudged(const QString& text) {
    if (isReadOnly() || text.isEmpty())
        return;
    if (!admits(replacingSelection(text))) {
        QApplication::beep();
        return;
    }
    textCursor().insertText(text);
    ensureCursorVisible();
}

void TextArea::removeSelectionJudged(bool toClipboard) {
    if (isReadOnly() || !textCursor().hasSelection())
        return;
    if (!admits(replacingSelection(QString()))) {
        QApplication::beep();
        return;
    }
    if (toClipboard)
        cut();
    else
        textCursor().removeSelectedText();
}

bool TextArea::replaceJudged(int from, int to, const QString& text) {
    if (isReadOnly())
        return false;
    if (draggingOut_ || !admits(replacing({{from, to, text}}))) {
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
    if (wordKey(event))
        return;
    if (!admits(editOf(event))) {
        QApplication::beep();
        event->accept();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

// A word is a run between blanks with the blanks after it, as assistive technology reads it
// here: from the end of "see formula." a word back lands on the "f", a word on from there at the
// end, and Ctrl+Backspace takes "formula." whole. Qt's own rule stops at punctuation, and a
// screen reader, which reads what a move passed over, said nothing for the final full stop.
int TextArea::wordStart(int position, bool forward) const {
    const QTextDocument* text = document();
    const int end = text->characterCount() - 1;
    const auto blank = [text](int at) {
        return text->characterAt(at).isSpace();
    };
    if (forward) {
        while (position < end && !blank(position))
            ++position;
        while (position < end && blank(position))
            ++position;
        return position;
    }
    while (position > 0 && blank(position - 1))
        --position;
    while (position > 0 && !blank(position - 1))
        --position;
    return position;
}

bool TextArea::wordKey(QKeyEvent* event) {
    enum class Does { Move, Select, Remove };
    struct WordKey {
        QKeySequence::StandardKey key;
        bool forward; // in the order of the text, in a paragraph written left to right
        Does does;
    };
    static constexpr WordKey keys[] = {
        {QKeySequence::MoveToPreviousWord, false, Does::Move},
        {QKeySequence::MoveToNextWord, true, Does::Move},
        {QKeySequence::SelectPreviousWord, false, Does::Select},
        {QKeySequence::SelectNextWord, true, Does::Select},
        {QKeySequence::DeleteStartOfWord, false, Does::Remove},
        {QKeySequence::DeleteEndOfWord, true, Does::Remove},
    };
    const auto key = std::find_if(std::begin(keys), std::end(keys),
                                  [event](const WordKey& k) { return event->matches(k.key); });
    if (key == std::end(keys))
        return false;
    event->accept();
    QTextCursor cursor = textCursor();
    if (key->does != Does::Remove) {
        // The arrow keys go left and right on screen, which in a paragraph written right to left
        // is backwards through the text.
        const bool backwards = cursor.block().textDirection() == Qt::RightToLeft;
        cursor.setPosition(wordStart(cursor.position(), key->forward != backwards),
                           key->does == Does::Select ? QTextCursor::KeepAnchor
                                                     : QTextCursor::MoveAnchor);
        setTextCursor(cursor);
        return true;
    }
    if (isReadOnly())
        return true;
    if (!cursor.hasSelection())
        cursor.setPosition(wordStart(cursor.position(), key->forward), QTextCursor::KeepAnchor);
    if (!cursor.hasSelection())
        return true;
    if (!admits(replacing({{cursor.selectionStart(), cursor.selectionEnd(), QString()}}))) {
        QApplication::beep();
        return true;
    }
    cursor.removeSelectedText();
    setTextCursor(cursor);
    return true;
}

// What an input method's event changes, worked out the way Qt's text edit does it. The commit
// goes into the document: an event that brings text takes the selection out first, then its
// replacement, counted from where the cursor stands then, is replaced by the commit. The preedit
// is not in the document but laid out with a paragraph: the one the cursor stands in once the
// commit is in and each Selection attribute has moved it (counted from the start of that
// paragraph), at the cursor; after a commit that ends a paragraph, in the paragraph the cursor
// stood in before the commit, at the distance the cursor has then moved from its start.
TextArea::Edit TextArea::editOf(const QInputMethodEvent* event) const {
    const QTextCursor cursor = textCursor();
    const QString& commit = event->commitString();
    const QString preeditHere = cursor.block().layout()->preeditAreaText();
    const InputMethodEdit input(*event, document()->characterCount() - 1, cursor.selectionStart(),
                                cursor.selectionEnd(), cursor.position(),
                                event->preeditString() != preeditHere);
    if (input.replaces && !input.inside)
        return {{}, std::nullopt, false};
    const int from = cursor.selectionStart();
    const int removed = input.takesSelection ? cursor.selectionEnd() - from : 0;
    Edit edit;
    // In the document as it reads before the edit: past the selection, positions move by it.
    const auto before = [&](qint64 at) {
        return int(at > from ? at + removed : at);
    };
    if (input.replaces && input.from <= from && input.to >= from) {
        edit.parts = {{int(input.from), int(input.to) + removed, commit}};
    } else {
        if (input.replaces)
            edit.parts = {{before(input.from), before(input.to), commit}};
        if (removed > 0)
            edit.parts.append({from, from + removed, QString()});
    }
    if (!input.takesSelection) {
        // Only Selection attributes act: they move the cursor, and the preedit stays.
        edit.parts.clear();
        return edit;
    }

    // Where the cursor ends, in the edited document.
    const qint64 inserted = asInserted(commit).size();
    qint64 at = input.cursor;
    if (input.replaces && at >= input.from)
        at = at <= input.to ? input.from + inserted : at + inserted - (input.to - input.from);
    std::optional<qint64> paragraph;
    if (commit.endsWith(QChar::LineFeed)) {
        const qint64 start = document()->findBlock(int(input.cursor)).position();
        // Reaching into the paragraph before, the commit would take out the one Qt remembers.
        if (input.from < start)
            return {{}, std::nullopt, false};
        paragraph = start;
    }
    std::sort(edit.parts.begin(), edit.parts.end(),
              [](const Replacement& a, const Replacement& b) { return a.from > b.from; });
    QList<Replacement> inDocument = edit.parts;
    for (Replacement& part : inDocument)
        part.text = asInserted(part.text);
    const Edited edited(document(), inDocument);
    const qint64 end = edited.characters();
    for (const QInputMethodEvent::Attribute& attribute : event->attributes()) {
        if (attribute.type != QInputMethodEvent::Selection)
            continue;
        const qint64 anchor = qint64(attribute.start) + edited.paragraphStart(at);
        const qint64 position = anchor + attribute.length;
        // Qt counts in int: past its range the sum is undefined.
        if (anchor != int(anchor) || position != int(position))
            return {{}, std::nullopt, false};
        if (anchor >= 0 && anchor <= end)
            at = anchor;
        if (position >= 0 && position <= end)
            at = position;
    }
    const qint64 start = paragraph.value_or(edited.paragraphStart(at));
    edit.preedit = Preedit{int(start), at - start, event->preeditString()};
    return edit;
}

void TextArea::inputMethodEvent(QInputMethodEvent* event) {
    if (isReadOnly()) {
        QPlainTextEdit::inputMethodEvent(event);
        return;
    }
    Edit edit = editOf(event);
    QInputMethodEvent composing(event->preeditString(), event->attributes());
    QInputMethodEvent* taken = event;
    if (!admits(edit)) {
        QApplication::beep();
        // The composition goes on where it still fits; only the text it would commit is refused.
        edit = editOf(&composing);
        if (!admits(edit))
            return;
        taken = &composing;
    }
    const QTextCursor before = composing_;
    QPlainTextEdit::inputMethodEvent(taken);
    if (!edit.preedit)
        return;
    // Qt leaves a preedit it moves to another paragraph where it was too: shown twice, the old
    // one in no composition and laid out with a paragraph that no longer expects it.
    if (!before.isNull() && before.block() != document()->findBlock(edit.preedit->paragraph)) {
        if (QTextLayout* layout = before.block().layout())
            layout->setPreeditArea(-1, QString());
    }
    composing_ = QTextCursor();
    if (edit.preedit->text.isEmpty())
        return;
    composing_ = QTextCursor(document());
    composing_.setPosition(edit.preedit->paragraph);
    // Text typed at the paragraph's start goes into it: the mark stays at its start.
    composing_.setKeepPositionOnInsert(true);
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
    // Taking a selection out joins the text around it, which is judged like any other edit: as
    // the menu opens and again when the command runs, for the text may change meanwhile.
    if (editable && selected && admits(replacingSelection(QString()))) {
        commands.cut = [this] {
            removeSelectionJudged(true);
        };
        commands.remove = [this] {
            removeSelectionJudged(false);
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
TextArea::Edit TextArea::dropAt(const QString& text, const QDropEvent* event) const {
    const int at = cursorForPosition(event->position().toPoint()).position();
    const QTextCursor cursor = textCursor();
    if (event->source() != viewport() || event->dropAction() != Qt::MoveAction ||
        !cursor.hasSelection())
        return replacing({{at, at, text}});
    const int from = cursor.selectionStart();
    const int to = cursor.selectionEnd();
    const int insertAt = at > from && at < to ? from : at;
    return replacing({{from, to, QString()}, {insertAt, insertAt, text}});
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
// offered as a copy only. Until the drag ends, nothing but a drop on the area itself edits it, so
// the selection Qt takes out is the one judged.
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
    const bool copyOnly = !isReadOnly() && !admits(replacingSelection(QString()));
    if (copyOnly)
        setTextInteractionFlags(flags & ~Qt::TextEditable);
    draggingOut_ = true;
    QPlainTextEdit::mouseMoveEvent(event);
    draggingOut_ = false;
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
