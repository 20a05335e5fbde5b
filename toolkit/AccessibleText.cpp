/*
 * Answers assistive technology's queries about the text of one-line fields and multi-line areas,
 * and carries out its edits. BoundedText builds the at, before and after queries on spanAt, which
 * picks a piece for a boundary from the paragraph and line spans each subclass gives. Grapheme and
 * sentence pieces come from Qt's boundary finder, and words follow the rule below. EditableText
 * turns deletion and insertion into replaceText. LineEditText reads and edits a QLineEdit, and
 * TextAreaText reads a TextArea's document. Edits go through the widget itself, so the widget's
 * own rules for typing apply to them.
 */
#include "toolkit/AccessibleText.h"

#include "toolkit/IncomingText.h"
#include "toolkit/TextArea.h"

#include <QScrollBar>
#include <QTextBlock>
#include <QTextBoundaryFinder>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>
#include <QValidator>
#include <algorithm>

namespace vexa::toolkit {
namespace {

using Span = BoundedText::Span;

// The piece of `text` that holds `at` (inside it), as Qt's boundary finder cuts it.
Span finderSpanAt(QTextBoundaryFinder::BoundaryType type, const QString& text, int at) {
    // The finder is placed at `at` twice, because moving to the previous boundary moves it away
    // from there.
    QTextBoundaryFinder finder(type, text);
    finder.setPosition(at);
    // A finder with no earlier boundary gives -1, which the return clamps to 0.
    const qsizetype start = finder.isAtBoundary() ? at : finder.toPreviousBoundary();
    finder.setPosition(at);
    // When no later boundary exists the finder gives -1, which is not past `at`, so the piece runs
    // to the end of the text. For example, a grapheme at 1 in "abc" gives {1, 2}.
    const qsizetype end = finder.toNextBoundary();
    return {static_cast<int>(std::max<qsizetype>(start, 0)),
            static_cast<int>(end > at ? end : text.size())};
}

// A word is a run of characters between blanks, with the blanks after it up to the next word.
// So ".86", ".0001" and "1.000" are one word each: a listener wants a number read whole, where
// Qt's own rule reads "." and "86". It also keeps a word's punctuation with it ("formula,").
Span wordSpanAt(const QString& text, int at) {
    // This needs `at` inside `text`, which holds in spanAt because each paragraph's text reaches
    // past its last offset. Index 0 always starts a word, so the walk back stops there.
    const auto startsWord = [&text](qsizetype i) {
        return i == 0 || (!text.at(i).isSpace() && text.at(i - 1).isSpace());
    };
    // When `at` is a blank, the walk goes back to the word before it, because blanks belong to the
    // word they follow.
    qsizetype start = at;
    while (!startsWord(start))
        --start;
    // Worked example: in "x = .86 y" with at 5 ('8'), the start walks back to 4 ('.' after a
    // blank), and the end walks on to 8 ('y'). The result is {4, 8}, which is ".86 ".
    qsizetype end = at + 1;
    while (end < text.size() && !startsWord(end))
        ++end;
    return {static_cast<int>(start), static_cast<int>(end)};
}

} // namespace

QRect rangeRect(QAccessibleInterface* accessible, int startOffset, int endOffset) {
    const QAccessibleTextInterface* text = accessible->textInterface();
    if (!text)
        return {};
    // The end is clamped to the text first and the start to the end, so reversed or out-of-range
    // offsets become an empty range, and that gives a null rect.
    const int end = std::clamp(endOffset, 0, text->characterCount());
    const int start = std::clamp(startOffset, 0, end);
    if (start == end)
        return {};
    QRect drawn = text->characterRect(start) | text->characterRect(end - 1);
    // The lines between its ends, as far as they are on screen: at least a pixel each.
    const QRect shown = accessible->rect();
    // Only the offsets between the shown area's corners are walked, so a huge range costs no more
    // than the lines on screen.
    int offset = std::max(start, text->offsetAtPoint(shown.topLeft()));
    const int last = std::min(end - 1, text->offsetAtPoint(shown.bottomRight()));
    for (int lines = 0; offset <= last && lines < shown.height(); ++lines) {
        int lineStart = 0;
        int lineEnd = 0;
        text->textAtOffset(offset, QAccessible::LineBoundary, &lineStart, &lineEnd);
        // A line that does not reach past `offset` would keep the loop from moving on.
        if (lineEnd <= offset)
            break;
        // The first and last character of each line widen the union to the widest line in the
        // range.
        drawn |= text->characterRect(offset) | text->characterRect(std::min(lineEnd - 1, last));
        offset = lineEnd;
    }
    return drawn;
}

BoundedText::Span BoundedText::spanAt(int offset, QAccessible::TextBoundaryType boundary) const {
    const int count = characterCount();
    switch (boundary) {
    case QAccessible::NoBoundary:
        // NoBoundary is the whole text. Line and paragraph spans come straight from the subclass.
        return {0, count};
    case QAccessible::LineBoundary:
        return lineAt(offset);
    case QAccessible::ParagraphBoundary:
        return paragraphAt(offset);
    case QAccessible::CharBoundary:
        // Past the last character there is no grapheme, so the empty end span is returned instead
        // of asking the finder.
        if (offset == count)
            return {count, count};
        break;
    case QAccessible::WordBoundary:
    case QAccessible::SentenceBoundary:
        // At the end, where the caret stands after typing: the last word or sentence.
        if (count == 0)
            return {0, 0};
        // Example: in "ab cd" with the caret at 5, the offset becomes 4 and the answer is "cd".
        offset = std::min(offset, count - 1);
        break;
    }
    // Characters, words and sentences never reach across a paragraph.
    const Span paragraph = paragraphAt(offset);
    // The piece is found in the paragraph's text alone, so the finder and word walk never see more
    // than one paragraph.
    const QString text = this->text(paragraph.start, paragraph.end);
    // `at` is relative to the paragraph, and the piece is moved back to text offsets on return.
    const int at = offset - paragraph.start;
    Span piece;
    if (boundary == QAccessible::CharBoundary)
        piece = finderSpanAt(QTextBoundaryFinder::Grapheme, text, at);
    else if (boundary == QAccessible::SentenceBoundary)
        piece = finderSpanAt(QTextBoundaryFinder::Sentence, text, at);
    else
        piece = wordSpanAt(text, at);
    return {paragraph.start + piece.start, paragraph.start + piece.end};
}

// Every answer writes both out-offsets and returns exactly the text between them.
QString BoundedText::answer(Span span, int* startOffset, int* endOffset) const {
    *startOffset = span.start;
    *endOffset = span.end;
    return text(span.start, span.end);
}

QString BoundedText::textAtOffset(int offset, QAccessible::TextBoundaryType boundary,
                                  int* startOffset, int* endOffset) const {
    const int count = characterCount();
    if (offset == -2) // the caret, as assistive technology asks for it
        offset = cursorPosition();
    // An offset outside the text gets an empty span at the nearer end. For example, 50 in a
    // 10-character text gives {10, 10} and "".
    if (offset < 0 || offset > count) {
        const int nearest = std::clamp(offset, 0, count);
        return answer({nearest, nearest}, startOffset, endOffset);
    }
    return answer(spanAt(offset, boundary), startOffset, endOffset);
}

QString BoundedText::textBeforeOffset(int offset, QAccessible::TextBoundaryType boundary,
                                      int* startOffset, int* endOffset) const {
    // First the piece at the offset is found, and then the one that ends just before its start.
    textAtOffset(offset, boundary, startOffset, endOffset);
    // Nothing comes before the first piece, so the answer is empty at 0.
    if (*startOffset == 0)
        return answer({0, 0}, startOffset, endOffset);
    // Example: in "ab cd" at 4, the piece is {3, 5}. Offset 2 is a blank, which belongs to "ab ",
    // so the answer is {0, 3}.
    return answer(spanAt(*startOffset - 1, boundary), startOffset, endOffset);
}

QString BoundedText::textAfterOffset(int offset, QAccessible::TextBoundaryType boundary,
                                     int* startOffset, int* endOffset) const {
    const int count = characterCount();
    textAtOffset(offset, boundary, startOffset, endOffset);
    // Nothing follows the last piece, so the answer is empty at the end.
    if (*endOffset >= count)
        return answer({count, count}, startOffset, endOffset);
    // The next piece starts where the piece at the offset ends.
    return answer(spanAt(*endOffset, boundary), startOffset, endOffset);
}

QString BoundedText::attributes(int, int* startOffset, int* endOffset) const {
    *startOffset = 0;
    *endOffset = characterCount();
    return QString();
}

// Because of multiple inheritance, each interface base sits at its own address, so `this` is cast
// to the exact base that was asked for.
void* EditableText::interface_cast(QAccessible::InterfaceType type) {
    if (type == QAccessible::TextInterface)
        return static_cast<QAccessibleTextInterface*>(this);
    if (type == QAccessible::EditableTextInterface)
        return static_cast<QAccessibleEditableTextInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
}

// A deletion is a replacement with nothing, so it passes the same checks as any edit.
void EditableText::deleteText(int startOffset, int endOffset) {
    replaceText(startOffset, endOffset, QString());
}

// An insertion replaces the empty range at `offset`, so the text keeps its own length.
void EditableText::insertText(int offset, const QString& text) {
    replaceText(offset, offset, text);
}

LineEditText::LineEditText(QLineEdit* field, QAccessible::Role role) : EditableText(field, role) {
    // As Qt's own reading of a line edit has it: what the field controls.
    addControllingSignal(QStringLiteral("textChanged(const QString&)"));
    addControllingSignal(QStringLiteral("returnPressed()"));
}

QAccessible::State LineEditText::state() const {
    QAccessible::State state = QAccessibleWidget::state();
    state.editable = true;
    state.readOnly = field()->isReadOnly();
    // Any echo mode other than Normal hides the text, so each one counts as a password field.
    state.passwordEdit = field()->echoMode() != QLineEdit::Normal;
    state.selectableText = true;
    return state;
}

QString LineEditText::text(QAccessible::Text t) const {
    if (t == QAccessible::Value)
        return field()->text();
    return QAccessibleWidget::text(t);
}

void LineEditText::setText(QAccessible::Text t, const QString& text) {
    // Setting the value replaces the whole text through the field's edit, so the read-only and
    // validator rules still apply.
    if (t == QAccessible::Value)
        edit(0, characterCount(), text);
    else
        QAccessibleWidget::setText(t, text);
}

QString LineEditText::text(int startOffset, int endOffset) const {
    const QString shown = field()->text();
    // A negative end means the end of the text. Example: "hello" with (1, -1) gives "ello".
    const auto end = endOffset < 0 ? shown.size() : std::min<qsizetype>(endOffset, shown.size());
    const auto start = std::clamp<qsizetype>(startOffset, 0, end);
    return shown.mid(start, end - start);
}

int LineEditText::characterCount() const {
    return static_cast<int>(field()->text().size());
}

int LineEditText::cursorPosition() const {
    return field()->cursorPosition();
}

void LineEditText::setCursorPosition(int position) {
    field()->setCursorPosition(std::clamp(position, 0, characterCount()));
}

int LineEditText::selectionCount() const {
    // A line edit has at most one selection, so only index 0 is ever answered.
    return field()->hasSelectedText() ? 1 : 0;
}

void LineEditText::selection(int selectionIndex, int* startOffset, int* endOffset) const {
    *startOffset = *endOffset = 0;
    if (selectionIndex != 0 || !field()->hasSelectedText())
        return;
    *startOffset = field()->selectionStart();
    *endOffset = field()->selectionEnd();
}

void LineEditText::addSelection(int startOffset, int endOffset) {
    setSelection(0, startOffset, endOffset);
}

void LineEditText::removeSelection(int selectionIndex) {
    if (selectionIndex == 0)
        field()->deselect();
}

void LineEditText::setSelection(int selectionIndex, int startOffset, int endOffset) {
    if (selectionIndex != 0)
        return;
    // The field takes a start and a length, so the ends are clamped before they are subtracted.
    const int count = characterCount();
    const int start = std::clamp(startOffset, 0, count);
    // An end before the start gives a negative length, which the field takes as a backward
    // selection. Example: (5, 2) becomes setSelection(5, -3).
    field()->setSelection(start, std::clamp(endOffset, 0, count) - start);
}

QRect LineEditText::characterRect(int offset) const {
    QLineEdit* line = field();
    const QString shown = line->text();
    if (offset < 0 || offset >= shown.size())
        return {};
    // Where the field draws its text depends on its alignment, margins and scrolling, which it
    // tells only through the position a point stands for: from the middle of a character on,
    // a point stands for the position after it. The first such x is found by halving.
    const int middleY = line->height() / 2;
    int left = 0;
    int right = line->width();
    // The search looks for the smallest x in [0, width) whose position is past `offset`, which is
    // the middle of that character.
    while (left < right) {
        const int x = left + (right - left) / 2;
        if (line->cursorPositionAt({x, middleY}) > offset)
            right = x;
        else
            left = x + 1;
    }
    // No x in the field stands past the character, so it is not drawn within the field.
    if (left == line->width())
        return {}; // scrolled out of sight
    const QFontMetrics metrics(line->font());
    const int width = metrics.horizontalAdvance(shown.mid(offset, 1));
    // The caret is drawn as high as the text.
    const QRect caret = line->inputMethodQuery(Qt::ImCursorRectangle).toRect();
    // The rect is centred on the middle that was found, one advance wide and one font height tall,
    // starting at the caret's top.
    const QRect drawn(left - width / 2, caret.top(), width, metrics.height());
    return drawn.translated(line->mapToGlobal(QPoint()));
}

int LineEditText::offsetAtPoint(const QPoint& point) const {
    // The point is in screen coordinates, and the field takes its own coordinates.
    return field()->cursorPositionAt(field()->mapFromGlobal(point));
}

void LineEditText::scrollToSubstring(int startIndex, int endIndex) {
    // The field scrolls to show its cursor: to the end of the piece, then to its start.
    setCursorPosition(endIndex);
    setCursorPosition(startIndex);
}

void LineEditText::replaceText(int startOffset, int endOffset, const QString& text) {
    // The end is clamped to the text first and the start to the end. Example: (7, 3) in ten
    // characters becomes an insertion at 3.
    const auto end = std::clamp(endOffset, 0, characterCount());
    edit(std::clamp(startOffset, 0, end), end, text);
}

// Through the field's own edit, which its validator judges as it judges typing: what the field
// refuses is not made, and the cursor and selection stay as they were.
void LineEditText::edit(int start, int end, const QString& text) {
    QLineEdit* line = field();
    if (line->isReadOnly())
        return;
    // A field of this kind may refuse text whose length does not fit. In that case nothing
    // changes.
    if (const auto* bounded = dynamic_cast<const BoundsArrivingText*>(line);
        bounded && !bounded->fitsArriving(text))
        return;
    const QString before = line->text();
    const int cursor = line->cursorPosition();
    // The anchor is the end of the selection that is not the cursor, so a backward selection can
    // be rebuilt as it was.
    const int anchor =
        line->hasSelectedText()
            ? (line->selectionStart() == cursor ? line->selectionEnd() : line->selectionStart())
            : cursor;
    // Selecting the range first lets insert replace it, as typing over a selection does.
    line->setSelection(start, end - start);
    line->insert(text);
    // A changed text means the edit was taken, and the cursor stays after the inserted text.
    if (line->text() != before)
        return;
    // The selection is restored when the field refused the edit, and also when the replacement
    // gave the same text.
    line->setSelection(anchor, cursor - anchor);
}

// A line edit is one paragraph and one line, from 0 to its count.
BoundedText::Span LineEditText::paragraphAt(int) const {
    return {0, characterCount()};
}

BoundedText::Span LineEditText::lineAt(int) const {
    return {0, characterCount()};
}

TextAreaText::TextAreaText(TextArea* area) : EditableText(area, QAccessible::EditableText) {}

TextArea* TextAreaText::area() const {
    return static_cast<TextArea*>(widget());
}

QAccessible::State TextAreaText::state() const {
    QAccessible::State state = QAccessibleWidget::state();
    state.selectableText = true;
    state.multiLine = true;
    state.readOnly = area()->isReadOnly();
    // The area is editable exactly when it is not read-only.
    state.editable = !area()->isReadOnly();
    return state;
}

QString TextAreaText::text(QAccessible::Text t) const {
    if (t == QAccessible::Value)
        return area()->toPlainText();
    return QAccessibleWidget::text(t);
}

QString TextAreaText::text(int startOffset, int endOffset) const {
    const int count = characterCount();
    const int end = endOffset < 0 ? count : std::min(endOffset, count);
    QTextCursor cursor(area()->document());
    // Offsets are clamped as in the line edit, and a negative end reads to the end.
    cursor.setPosition(std::clamp(startOffset, 0, end));
    cursor.setPosition(end, QTextCursor::KeepAnchor);
    // A paragraph ends in a line break, as in the area's plain text.
    return cursor.selectedText().replace(QChar::ParagraphSeparator, u'\n');
}

// Example: an empty area's document counts 1, so the area reports 0 characters.
int TextAreaText::characterCount() const {
    // The document counts the end of its last paragraph too, which is no character.
    return area()->document()->characterCount() - 1;
}

int TextAreaText::cursorPosition() const {
    return area()->textCursor().position();
}

void TextAreaText::setCursorPosition(int position) {
    QTextCursor cursor = area()->textCursor();
    cursor.setPosition(std::clamp(position, 0, characterCount()));
    area()->setTextCursor(cursor);
}

int TextAreaText::selectionCount() const {
    return area()->textCursor().hasSelection() ? 1 : 0;
}

void TextAreaText::selection(int selectionIndex, int* startOffset, int* endOffset) const {
    *startOffset = *endOffset = 0;
    const QTextCursor cursor = area()->textCursor();
    // The area keeps one selection in its text cursor, so only index 0 is answered.
    if (selectionIndex != 0 || !cursor.hasSelection())
        return;
    *startOffset = cursor.selectionStart();
    *endOffset = cursor.selectionEnd();
}

void TextAreaText::addSelection(int startOffset, int endOffset) {
    setSelection(0, startOffset, endOffset);
}

void TextAreaText::removeSelection(int selectionIndex) {
    if (selectionIndex != 0)
        return;
    QTextCursor cursor = area()->textCursor();
    cursor.clearSelection();
    area()->setTextCursor(cursor);
}

void TextAreaText::setSelection(int selectionIndex, int startOffset, int endOffset) {
    if (selectionIndex != 0)
        return;
    const int count = characterCount();
    QTextCursor cursor = area()->textCursor();
    cursor.setPosition(std::clamp(startOffset, 0, count));
    // The anchor goes to the start and the cursor to the end, so an end before the start makes a
    // backward selection.
    cursor.setPosition(std::clamp(endOffset, 0, count), QTextCursor::KeepAnchor);
    area()->setTextCursor(cursor);
}

QRect TextAreaText::characterRect(int offset) const {
    if (offset < 0 || offset >= characterCount())
        return {};
    QTextCursor cursor(area()->document());
    // A cursor's char format is that of the character before it, so it stands after `offset` to
    // get that character's font.
    cursor.setPosition(offset + 1);
    const QFontMetrics metrics(cursor.charFormat().font()); // of the character before it
    cursor.setPosition(offset);
    // The caret at `offset` gives the left edge, the top and the height, in viewport coordinates.
    const QRect caret = area()->cursorRect(cursor);
    const QRect drawn(caret.left(), caret.top(),
                      metrics.horizontalAdvance(text(offset, offset + 1)), caret.height());
    // The caret rect is in viewport coordinates, so it is moved to the screen from the viewport.
    return drawn.translated(area()->viewport()->mapToGlobal(QPoint()));
}

int TextAreaText::offsetAtPoint(const QPoint& point) const {
    // The point is mapped into the viewport, where the area lays out its text.
    return area()->cursorForPosition(area()->viewport()->mapFromGlobal(point)).position();
}

void TextAreaText::scrollToSubstring(int startIndex, int endIndex) {
    const int count = characterCount();
    QTextCursor cursor(area()->document());
    // The piece is the union of the carets at both ends, clamped to the text.
    cursor.setPosition(std::clamp(endIndex, 0, count));
    QRect piece = area()->cursorRect(cursor);
    cursor.setPosition(std::clamp(startIndex, 0, count));
    piece |= area()->cursorRect(cursor);
    // Its end into sight, then its start, which wins where both do not fit.
    const QRect sight = area()->viewport()->rect();
    const auto bring = [](QScrollBar* bar, int low, int high, int sightLow, int sightHigh) {
        // Example: with a viewport 400 high, its bottom is 399. A piece whose bottom is 419
        // scrolls by 20.
        if (high > sightHigh)
            bar->setValue(bar->value() + high - sightHigh);
        if (low < sightLow)
            bar->setValue(bar->value() + low - sightLow);
    };
    bring(area()->horizontalScrollBar(), piece.left(), piece.right(), sight.left(), sight.right());
    bring(area()->verticalScrollBar(), piece.top(), piece.bottom(), sight.top(), sight.bottom());
}

void TextAreaText::replaceText(int startOffset, int endOffset, const QString& text) {
    const int end = std::clamp(endOffset, 0, characterCount());
    // The range is clamped as in the line edit, and then handed to the area's replaceJudged.
    area()->replaceJudged(std::clamp(startOffset, 0, end), end, text);
}

BoundedText::Span TextAreaText::paragraphAt(int offset) const {
    const QTextBlock block = area()->document()->findBlock(offset);
    const int start = block.position();
    // A block's length counts its break. The last block's break is the uncounted end, so it is
    // cut. Example: in "ab\ncd" the second block is at 3 with length 3, which gives {3, 5}.
    return {start, std::min(start + block.length(), characterCount())};
}

BoundedText::Span TextAreaText::lineAt(int offset) const {
    const Span paragraph = paragraphAt(offset);
    const QTextBlock block = area()->document()->findBlock(offset);
    // Offsets passed to the layout are relative to the paragraph.
    const QTextLayout* layout = block.layout();
    const QTextLine line =
        layout ? layout->lineForTextPosition(offset - paragraph.start) : QTextLine();
    // A paragraph not laid out yet is one line.
    if (!line.isValid())
        return paragraph;
    const int start = paragraph.start + line.textStart();
    // The last line runs to the paragraph's end, so it carries the paragraph's line break.
    const bool last = line.lineNumber() == layout->lineCount() - 1;
    return {start, last ? paragraph.end : start + line.textLength()};
}

} // namespace vexa::toolkit
