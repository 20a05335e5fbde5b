#pragma once

#include <QColor>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QWidget>

namespace vexa::toolkit {

// A multi-line text area of plain text. Its layout is the one made for long plain text: only
// the paragraphs on screen are laid out, so a paste of many lines costs what those lines cost.
// With Tab set to move the focus, Tab never types a tab character, even when no other control
// can take the focus (Qt would insert one then).
class TextArea : public QPlainTextEdit {
    Q_OBJECT

public:
    // Longer pastes are refused with the bell: laying out 256 Ki characters takes about 0.4 s,
    // and the time grows with the length.
    static constexpr qsizetype MaxPasteLength = 256 * 1024;

    using QPlainTextEdit::QPlainTextEdit;

    // Without the focus the selection stays but is not drawn (Qt draws it either way).
    void setSelectionHiddenWithoutFocus(bool hidden) { selectionHiddenWithoutFocus_ = hidden; }

protected:
    // Every paste path (keys, context menu, middle-click, drop) ends here. Only plain text is
    // taken: rich text is never laid out, nor its pictures read from whatever files they name.
    bool canInsertFromMimeData(const QMimeData* source) const override;
    void insertFromMimeData(const QMimeData* source) override;

    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    bool selectionHiddenWithoutFocus_ = false;
    QPalette shownPalette_; // while the selection is hidden
    bool selectionHidden_ = false;
};

// Paints its backdrop picture scaled to its own size; without one it paints nothing, so the
// window shows through.
class Canvas : public QWidget {
    Q_OBJECT

public:
    explicit Canvas(QWidget* parent = nullptr);
    void setBackdrop(const QPixmap* picture);
    const QPixmap* backdrop() const { return backdrop_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    const QPixmap* backdrop_ = nullptr;
};

// A horizontal or vertical line between two points of the parent.
class Line : public QWidget {
    Q_OBJECT

public:
    Line(QPoint from, QPoint to, int thickness, const QColor& colour, QWidget* parent = nullptr);
    QColor colour() const { return colour_; } // what it paints, for tests to read back

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor colour_;
};

} // namespace vexa::toolkit
