#pragma once

#include "toolkit/Controls.h"
#include "toolkit/Window.h"

#include <QLabel>
#include <QTimer>

namespace vexa {

// The splash at start-up, the About box afterwards: the logo above the rights notice. The timer,
// a key or a mouse press hides it and shows the calculator.
class AboutWnd : public toolkit::Window {
    Q_OBJECT

public:
    static constexpr int SplashMilliseconds = 4000;

    AboutWnd();

    QLabel* StaticText5() const { return control<QLabel>("StaticText5"); }
    toolkit::Canvas* Canvas1() const { return control<toolkit::Canvas>("Canvas1"); }
    QTimer* Timer1() const;

    void Timer1_Action();
    bool _AboutMenuItem_Action();
    bool Event_KeyDown(const QString& key) override;
    bool Event_MouseDown(qint64 x, qint64 y) override;

protected:
    void AddMenuHandlers();

private:
    void createControls();
    void handOver();
};

namespace instance {
vexa::AboutWnd* AboutWnd();
} // namespace instance

} // namespace vexa
