#include "toolkit/AnchoredLayout.h"

#include <QSpacerItem>
#include <QTest>
#include <QWidget>

// The toolkit's pieces on their own, apart from the program's windows.
class ToolkitTest : public QObject {
    Q_OBJECT

private slots:
    void anchoredLayoutPlacesEveryKindOfItem();
};

void ToolkitTest::anchoredLayoutPlacesEveryKindOfItem() {
    QWidget area;
    auto* layout = new vexa::toolkit::AnchoredLayout(&area, {100, 80});
    auto* framed = new QWidget;
    layout->anchor(framed, {-1, -1, 102, 82}); // its frame hidden past every edge
    auto* spacer = new QSpacerItem(7, 8);
    spacer->setGeometry({5, 6, 7, 8});
    layout->addItem(spacer); // no widget in it, and no anchor: it keeps its place
    auto* corner = new QWidget;
    layout->anchor(corner, {90, 70, 10, 10}, Qt::RightEdge | Qt::BottomEdge);

    layout->setGeometry({0, 0, 200, 160});
    QCOMPARE(framed->geometry(), QRect(-1, -1, 202, 162));
    QCOMPARE(spacer->geometry(), QRect(5, 6, 7, 8));
    QCOMPARE(corner->geometry(), QRect(190, 150, 10, 10));
}

QTEST_MAIN(ToolkitTest)
#include "tst_toolkit.moc"
