#pragma once

#include "toolkit/Controls.h"
#include "toolkit/Window.h"

#include <QLabel>

namespace vexa {

// The calculator: two reliabilities in, the maximum validity out.
class ControlWnd : public toolkit::Window {
    Q_OBJECT

public:
    ControlWnd();

    toolkit::PushButton* CalcBtn() const { return control<toolkit::PushButton>("CalcBtn"); }
    toolkit::PushButton* ClearBtn() const { return control<toolkit::PushButton>("ClearBtn"); }
    QLabel* copyright() const { return control<QLabel>("copyright"); }
    toolkit::PushButton* QBtn() const { return control<toolkit::PushButton>("QBtn"); }
    toolkit::TextField* DiffFld() const { return control<toolkit::TextField>("DiffFld"); }
    toolkit::TextField* TextField1() const { return control<toolkit::TextField>("TextField1"); }
    toolkit::TextField* TextField2() const { return control<toolkit::TextField>("TextField2"); }
    toolkit::TextField* MaxFld() const { return control<toolkit::TextField>("MaxFld"); }
    toolkit::Line* Line1() const { return control<toolkit::Line>("Line1"); }
    toolkit::Canvas* Canvas1() const { return control<toolkit::Canvas>("Canvas1"); }
    toolkit::TextField* AFld() const { return control<toolkit::TextField>("AFld"); }
    toolkit::TextField* BFld() const { return control<toolkit::TextField>("BFld"); }

    void CalcBtn_Action();
    void ClearBtn_Action();
    bool QBtn_MouseDown();
    bool AFld_KeyDown(const QString& key);
    bool BFld_KeyDown(const QString& key);

    void Event_EnableMenuItems() override;
    bool _AboutMenuItem_Action();
    bool _AboutVexa_Action();

protected:
    void AddMenuHandlers();
    void Event_Close() override;
    void Event_Activate() override;

private:
    void createControls();
};

namespace instance {
vexa::ControlWnd* ControlWnd();
} // namespace instance

} // namespace vexa
