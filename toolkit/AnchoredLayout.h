#pragma once

#include <QLayout>
#include <QList>
#include <QMargins>
#include <QRect>
#include <QWidget>

namespace vexa::toolkit {

// Keeps each control at its design distances from all four edges of the content area, so it
// stretches with the window.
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
    void anchor(QWidget* control, QRect designGeometry) {
        addWidget(control);
        margins_.append({designGeometry.left(), designGeometry.top(),
                         design_.width() - designGeometry.right() - 1,
                         design_.height() - designGeometry.bottom() - 1});
    }

    void setGeometry(const QRect& area) override {
        QLayout::setGeometry(area);
        for (qsizetype i = 0; i < items_.size(); ++i)
            items_[i]->widget()->setGeometry(area.marginsRemoved(margins_[i]));
    }

private:
    QSize design_;
    QList<QLayoutItem*> items_;
    QList<QMargins> margins_;
};

} // namespace vexa::toolkit
