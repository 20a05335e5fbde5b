#pragma once

#include <QColor>
#include <QPixmap>
#include <QTextEdit>
#include <QWidget>

namespace vexa::toolkit {

// A multi-line text area. With Tab set to move the focus, Tab never types a tab character, even
// when no other control can take the focus (Qt would insert one then).
class TextArea : public QTextEdit {
    Q_OBJECT

public:
    using QTextEdit::QTextEdit;

    // Without the focus the selection stays but is not drawn (Qt draws it either way).
    void setSelectionHiddenWithoutFocus(bool hidden) { selectionHiddenWithoutFocus_ = hidden; }

protected:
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
    QPoint from() const { return from_; }
    QPoint to() const { return to_; }
    QColor colour() const { return colour_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPoint from_;
    QPoint to_;
    QColor colour_;
};

} // namespace vexa::toolkit
