#pragma once

#include "toolkit/Controls.h"
#include "toolkit/Window.h"

#include <QLabel>
#include <QTimer>

namespace vexa {

// The splash at start-up, the About box afterwards: the logo above the rights notice. The timer,
// a key or a mouse press hides it and hands over to the calculator.
class AboutWnd : public toolkit::Window {
    Q_OBJECT

public:
    static constexpr int SplashMilliseconds = 4000;
    // The longest the splash waits for its first frame before it counts all the same.
    static constexpr int FirstFrameWaitMilliseconds = 2000;

    // The timer runs from creation: 4 s later the window hands over.
    AboutWnd();

    // Makes this window the start-up splash: its timer counts from its first frame instead, or
    // from 2 s after creation when no frame has come by then.
    void countDownFromFirstFrame();

    QLabel* StaticText5() const { return StaticText5_; }
    toolkit::Canvas* Canvas1() const { return Canvas1_; }
    QTimer* Timer1() const { return Timer1_; }

    void Timer1_Action();
    bool AboutMenuItem_Action();
    bool Event_KeyDown() override;
    bool Event_MouseDown() override;

signals:
    // The window has put itself away; the calculator is to be shown.
    void handedOver();

protected:
    void AddMenuHandlers();
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void handOver();
    void startCountDown();

    // In creation order.
    QLabel* const StaticText5_;
    toolkit::Canvas* const Canvas1_;
    QTimer* const Timer1_;
    QTimer firstFrameWait_;
};

} // namespace vexa
