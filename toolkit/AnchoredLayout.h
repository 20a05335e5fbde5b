#pragma once

#include <QLayout>
#include <QLayoutItem>
#include <QList>
#include <QRect>
#include <QWidget>
#include <algorithm>
#include <utility>

namespace vexa::toolkit {

// Keeps each control at its design distances from the edges it is anchored to, so it moves and
// stretches with the content area; along an axis with one anchor it keeps its design size. Each
// item and its anchor are one entry, so whatever Qt takes or adds keeps the others in place.
class AnchoredLayout : public QLayout {
public:
    AnchoredLayout(QWidget* area, QSize designSize) : QLayout(area), design_(designSize) {}
    ~AnchoredLayout() override {
        for (const Entry& entry : entries_)
            delete entry.item;
    }

    // A control added without an anchor keeps its place and size.
    void addItem(QLayoutItem* item) override { entries_.append({item, item->geometry()}); }
    int count() const override { return static_cast<int>(entries_.size()); }
    QLayoutItem* itemAt(int index) const override {
        return index >= 0 && index < entries_.size() ? entries_.at(index).item : nullptr;
    }
    QLayoutItem* takeAt(int index) override {
        return index >= 0 && index < entries_.size() ? entries_.takeAt(index).item : nullptr;
    }
    QSize sizeHint() const override { return design_; }

    // Places the control at its geometry in the design size and anchors it there.
    void anchor(QWidget* control, QRect designGeometry,
                Qt::Edges edges = Qt::LeftEdge | Qt::TopEdge | Qt::RightEdge | Qt::BottomEdge) {
        addChildWidget(control);
        addItem(new PlacedWidget(control));
        entries_.last().design = designGeometry;
        entries_.last().edges = edges;
    }

    void setGeometry(const QRect& area) override {
        QLayout::setGeometry(area);
        for (const Entry& entry : entries_)
            entry.item->setGeometry(place(entry, area));
    }

private:
    // Puts its control exactly where it is placed: Qt's own widget item would pull a control
    // that reaches past the area's top or left edge (to hide its frame there) back inside.
    class PlacedWidget : public QWidgetItem {
    public:
        using QWidgetItem::QWidgetItem;
        void setGeometry(const QRect& rect) override { widget()->setGeometry(rect); }
    };

    struct Entry {
        QLayoutItem* item;
        QRect design;
        Qt::Edges edges = Qt::LeftEdge | Qt::TopEdge;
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

    QRect place(const Entry& anchor, const QRect& area) const {
        const auto [x, width] =
            span(anchor.design.x(), anchor.design.width(), design_.width(), area.width(),
                 anchor.edges & Qt::LeftEdge, anchor.edges & Qt::RightEdge);
        const auto [y, height] =
            span(anchor.design.y(), anchor.design.height(), design_.height(), area.height(),
                 anchor.edges & Qt::TopEdge, anchor.edges & Qt::BottomEdge);
        return QRect(area.x() + x, area.y() + y, std::max(width, 0), std::max(height, 0));
    }

    QSize design_;
    QList<Entry> entries_;
};

} // namespace vexa::toolkit
