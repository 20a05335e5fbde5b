#pragma once

#include <QColor>
#include <QPixmap>
#include <QWidget>

namespace vexa::toolkit {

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
