#pragma once

#include "toolkit/IncomingText.h"

#include <QList>
#include <QPalette>
#include <QPlainTextEdit>
#include <QPoint>
#include <QTextCursor>
#include <optional>

namespace vexa::toolkit {

// A multi-line text area of plain text. Its layout is the one made for long plain text: only
// the paragraphs on screen are laid out, so a paste of many lines costs what those lines cost.
// With Tab set to move the focus, Tab never types a tab character, even when no other control
// can take the focus (Qt would insert one then).
//
// Each paragraph is laid out whole, and what one costs grows with its length times the longest
// stretch it cannot break a line in, divided by the characters a line holds: a line that cannot
// hold a stretch is first filled with the whole rest of it before it is broken anywhere. Letters of
// two directions in turn cost most, each letter a run of its own, and the narrowest window most,
// three letters a line. The bounds keep the slowest paragraph at the narrowest width within about a
// tenth of a second of processor time, and an edit that lays out several at once (a paste, a drop,
// an undo of everything) within about half a second (bench/formula_text searches for the worst
// documents and prints the figures). Blanks that end a stretch do not count: they hang past the end
// of a line and are never broken. Every edit is judged before it is made, whether typed, pasted,
// dropped, deleted, from an input method, from assistive technology or dragged out as a move: one
// model of the edit Qt will make, judged by one rule on the paragraphs as Qt will lay them out,
// an input method's preedit included where Qt puts it. One that would go past a bound is refused
// with the bell and changes nothing. Undo and redo only return to texts that were taken.
//
// A word, for every word key (moves, selections and deletions), is a run between blanks with the
// blanks after it, as assistive technology reads a word here.
class TextArea : public JudgedDrops<QPlainTextEdit> {
    Q_OBJECT

public:
    static constexpr qsizetype MaxCharacters = 512 * 1024;
    static constexpr qsizetype MaxLines = 64 * 1024;
    static constexpr qsizetype MaxLineLength = 8 * 1024;
    static constexpr qsizetype MaxUnbroken = 128; // characters between line-break chances
    static constexpr qsizetype MaxCluster = 32;   // characters of one grapheme cluster

    using JudgedDrops::JudgedDrops;

    // Whether a paragraph, as laid out with any preedit in it, keeps within the bounds.
    static bool fitsBounds(QStringView paragraph);

    // Without the focus the selection stays but is not drawn (Qt draws it either way).
    void setSelectionHiddenWithoutFocus(bool hidden) { selectionHiddenWithoutFocus_ = hidden; }

    // Replaces the text between two positions of the document, as assistive technology edits
    // it: judged like every other edit, refused with the bell past a bound. False if refused.
    bool replaceJudged(int from, int to, const QString& text);

protected:
    // Every paste path (keys, context menu, middle-click, drop) ends here. Only plain text is
    // taken: rich text is never laid out, nor its pictures read from whatever files they name.
    bool canInsertFromMimeData(const QMimeData* source) const override;
    void insertFromMimeData(const QMimeData* source) override;

    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    bool takesDrop(const QString& text, const QDropEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // One part of an edit: the text between two positions of the document as it is replaced.
    struct Replacement {
        int from;
        int to;
        QString text;
    };
    // A preedit as Qt lays it out once an edit is made: `at` characters into the paragraph that
    // then starts at `paragraph`, past its end too (Qt fills the gap with blanks).
    struct Preedit {
        int paragraph;
        qint64 at;
        QString text;
    };
    // The edit Qt will make: its parts, each in the document as it reads before the edit, and the
    // preedit laid out afterwards. An edit with no parts and no preedit changes nothing.
    struct Edit {
        QList<Replacement> parts;
        std::optional<Preedit> preedit;
        bool modelled = true; // false where Qt would do what cannot be foreseen: refused
    };

    class Edited;

    // The one judge of every edit, whichever way it arrives.
    bool admits(const Edit& edit) const;

    // The edits Qt makes, one for each way an edit arrives.
    Edit replacing(QList<Replacement> parts) const;
    Edit replacingSelection(const QString& text) const;
    Edit editOf(const QKeyEvent* event) const;
    Edit editOf(const QInputMethodEvent* event) const;
    Edit dropAt(const QString& text, const QDropEvent* event) const;

    std::optional<Preedit> preeditShown() const;
    void insertJudged(const QString& text);
    void removeSelectionJudged(bool toClipboard);
    // The start of the word before or after a position: one rule for every word key.
    int wordStart(int position, bool forward) const;
    bool wordKey(QKeyEvent* event);

    bool selectionHiddenWithoutFocus_ = false;
    QPalette shownPalette_; // while the selection is hidden
    bool selectionHidden_ = false;
    // Where a press on the selection was made, from which Qt's edit may drag the selection out.
    std::optional<QPoint> pressOnSelection_;
    // While the selection is dragged out, nothing else edits the text: Qt takes a moved selection
    // out once the drag ends, as it then stands, and it was judged as it stood when it began.
    bool draggingOut_ = false;
    // At the start of the paragraph whose layout holds the input method's preedit.
    QTextCursor composing_;
};

} // namespace vexa::toolkit
