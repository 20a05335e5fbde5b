#include "toolkit/Controls.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QPainter>
#include <algorithm>

namespace vexa::toolkit {

bool TextArea::canInsertFromMimeData(const QMimeData* source) const {
    return source && source->hasText();
}

void TextArea::insertFromMimeData(const QMimeData* source) {
    // Qt's own paste reads past a missing X selection (no owner) and crashes: nothing to paste
    // is simply nothing.
    if (isReadOnly() || !canInsertFromMimeData(source))
        return;
    const QString text = source->text();
    if (text.size() > MaxPasteLength) {
        QApplication::beep();
        return;
    }
    textCursor().insertText(text);
    ensureCursorVisible();
}

void TextArea::keyPressEvent(QKeyEvent* event) {
    const bool tab = event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab;
    if (tab && tabChangesFocus()) {
        event->ignore();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

void TextArea::focusInEvent(QFocusEvent* event) {
    if (selectionHidden_) {
        setPalette(shownPalette_);
        selectionHidden_ = false;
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
    setPalette(hidden);
    selectionHidden_ = true;
}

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
    target.moveCenter(rect().center());
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawPixmap(target, *backdrop_);
}

Line::Line(QPoint from, QPoint to, int thickness, const QColor& colour, QWidget* parent)
    : QWidget(parent), colour_(colour) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    const QRect span = QRect(from, to).normalized();
    setGeometry(span.x(), span.y(), std::max(span.width(), thickness),
                std::max(span.height(), thickness));
}

void Line::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), colour_);
}

} // namespace vexa::toolkit
