/*
 * Two plain painted widgets: Canvas draws a backdrop picture it points to, centred in itself, and
 * Line sizes itself from two points and fills itself with one colour.
 */
#include "toolkit/Controls.h"

#include <QPainter>
#include <algorithm>

namespace vexa::toolkit {

Canvas::Canvas(QWidget* parent) : QWidget(parent) {}

void Canvas::setBackdrop(const QPixmap* picture) {
    backdrop_ = picture;
    update();
}

void Canvas::paintEvent(QPaintEvent*) {
    if (!backdrop_)
        return;
    // Scaled to fill the canvas without distorting it: a stretched window shows the logo
    // larger, not squashed.
    QRect target(QPoint(), backdrop_->size().scaled(size(), Qt::KeepAspectRatio));
    // A 200×100 picture on a 300×300 canvas becomes 300×150, leaving 75 px above and below.
    target.moveCenter(rect().center());
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawPixmap(target, *backdrop_);
}

Line::Line(QPoint from, QPoint to, int thickness, const QColor& colour, QWidget* parent)
    : QWidget(parent), colour_(colour) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // Either point may come first; QRect counts both ends, so (10,5) to (10,40) is 1×36, widened
    // here to the thickness.
    const QRect span = QRect(from, to).normalized();
    setGeometry(span.x(), span.y(), std::max(span.width(), thickness),
                std::max(span.height(), thickness));
}

void Line::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), colour_);
}

} // namespace vexa::toolkit
