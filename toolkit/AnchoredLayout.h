#pragma once

#include <QLayout>
#include <QList>
#include <QRect>
#include <QWidget>
#include <algorithm>
#include <utility>

namespace vexa::toolkit {

// Keeps each control at its design distances from the edges it is anchored to, so it moves and
// stretches with the content area; along an axis with one anchor it keeps its design size.
class AnchoredLayout : public QLayout {
public:
    AnchoredLayout(QWidget* area, QSize designSize) : QLayout(area), design_(designSize) {}
    ~AnchoredLayout() override { qDeleteAll(items_); }

    void addItem(QLayoutItem* item) override { items_.append(item); }
    int count() const override { return static_cast<int>(items_.size()); }
    QLayoutItem* itemAt(int index) const override { return items_.value(index); }
    QLayoutItem* takeAt(int index) override {
        return index >= 0 && index < items_.size() ? items_.takeAt(index) : nullptr;
    }
    QSize sizeHint() const override { return design_; }

    // Places the control at its geometry in the design size and anchors it there.
    void anchor(QWidget* control, QRect designGeometry,
                Qt::Edges edges = Qt::LeftEdge | Qt::TopEdge | Qt::RightEdge | Qt::BottomEdge) {
        addWidget(control);
        anchors_.append({designGeometry, edges});
    }

    void setGeometry(const QRect& area) override {
        QLayout::setGeometry(area);
        for (qsizetype i = 0; i < items_.size(); ++i)
            items_[i]->widget()->setGeometry(place(anchors_[i], area));
    }

private:
    struct Anchor {
        QRect design;
        Qt::Edges edges;
    };

    // One axis: the start and length of a control between two edges of the area.
    static std::pair<int, int> span(int start, int length, int designArea, int area, bool fromStart,
                                    bool fromEnd) {
        const int endMargin = designArea - start - length;
        if (fromStart && fromEnd)
            return {start, area - start - endMargin};
        if (fromEnd)
            return {area - endMargin - length, length};
        return {start, length};
    }

    QRect place(const Anchor& anchor, const QRect& area) const {
        const auto [x, width] =
            span(anchor.design.x(), anchor.design.width(), design_.width(), area.width(),
                 anchor.edges & Qt::LeftEdge, anchor.edges & Qt::RightEdge);
        const auto [y, height] =
            span(anchor.design.y(), anchor.design.height(), design_.height(), area.height(),
                 anchor.edges & Qt::TopEdge, anchor.edges & Qt::BottomEdge);
        return QRect(area.x() + x, area.y() + y, std::max(width, 0), std::max(height, 0));
    }

    QSize design_;
    QList<QLayoutItem*> items_;
    QList<Anchor> anchors_;
};

} // namespace vexa::toolkit
