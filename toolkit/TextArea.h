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
// dropped, deleted, from an input method or dragged out as a move: one that would go past a bound
// is refused with the bell and changes nothing. Undo and redo only return to texts that were taken.
class TextArea : public JudgedDrops<QPlainTextEdit> {
    Q_OBJECT

public:
    static constexpr qsizetype MaxCharacters = 512 * 1024;
    static constexpr qsizetype MaxLines = 64 * 1024;
    static constexpr qsizetype MaxLineLength = 8 * 1024;
    static constexpr qsizetype MaxUnbroken = 128; // characters between line-break chances
    static constexpr qsizetype MaxCluster = 32;   // characters of one grapheme cluster

    using JudgedDrops::JudgedDrops;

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
    bool admits(QList<Replacement> edit) const;
    Replacement replacingSelection(const QString& text) const;
    QList<Replacement> editOf(const QKeyEvent* event) const;
    QList<Replacement> editOf(const QInputMethodEvent* event) const;
    QList<Replacement> dropAt(const QString& text, const QDropEvent* event) const;
    void insertJudged(const QString& text);
    void moveToPreviousWord(QTextCursor::MoveMode mode);

    bool selectionHiddenWithoutFocus_ = false;
    QPalette shownPalette_; // while the selection is hidden
    bool selectionHidden_ = false;
    // Where a press on the selection was made, from which Qt's edit may drag the selection out.
    std::optional<QPoint> pressOnSelection_;
};

} // namespace vexa::toolkit
