#pragma once

#include "calculator/ReliabilityField.h"
#include "toolkit/Accessibility.h"
#include "toolkit/Controls.h"
#include "toolkit/Window.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace vexa {

// The calculator: two reliabilities in, the maximum validity out.
class ControlWnd : public toolkit::Window {
    Q_OBJECT

public:
    ControlWnd();

    QPushButton* CalcBtn() const { return CalcBtn_; }
    QPushButton* ClearBtn() const { return ClearBtn_; }
    QLabel* copyright() const { return copyright_; }
    QPushButton* QBtn() const { return QBtn_; }
    QLineEdit* DiffFld() const { return DiffFld_; }
    QLineEdit* TextField1() const { return TextField1_; }
    QLineEdit* TextField2() const { return TextField2_; }
    QLineEdit* MaxFld() const { return MaxFld_; }
    toolkit::Line* Line1() const { return Line1_; }
    toolkit::Canvas* Canvas1() const { return Canvas1_; }
    ReliabilityField* AFld() const { return AFld_; }
    ReliabilityField* BFld() const { return BFld_; }

    void CalcBtn_Action();
    void ClearBtn_Action();
    bool QBtn_MouseDown();

    void Event_EnableMenuItems() override;
    bool AboutMenuItem_Action();
    bool AboutVexa_Action();

signals:
    // What the calculator asks of the other windows; the application object answers.
    void activated();
    void aboutWanted();
    void formulaWanted();

protected:
    void AddMenuHandlers();
    void Event_Close() override;
    void Event_Activate() override;

private:
    // In creation order.
    QPushButton* const CalcBtn_;
    QPushButton* const ClearBtn_;
    QLabel* const copyright_;
    QPushButton* const QBtn_;
    QLineEdit* const DiffFld_;
    toolkit::Caption* const TextField1_;
    toolkit::Caption* const TextField2_;
    toolkit::Caption* const MaxFld_;
    toolkit::Line* const Line1_;
    toolkit::Canvas* const Canvas1_;
    ReliabilityField* const AFld_;
    ReliabilityField* const BFld_;
    // Says each new result to assistive technology; not one of the window's controls.
    toolkit::Notice* const ResultNotice_;
};

} // namespace vexa
