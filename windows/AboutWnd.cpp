#include "windows/AboutWnd.h"

#include "menus/Menu.h"
#include "toolkit/AnchoredLayout.h"
#include "version/Version.h"
#include "windows/LogoPictures.h"

#include <QEvent>
#include <QFontDatabase>
#include <QWindow>

namespace vexa {
namespace {

// The content area's size, in which the controls are placed and anchored.
constexpr QSize DesignSize(400, 350);

toolkit::WindowSettings settings() {
    toolkit::WindowSettings window;
    window.contentSize = DesignSize;
    window.minimumSize = {64, 64};
    window.maximumSize = {32000, 32000};
    window.frame = toolkit::FrameType::Dialog;
    window.resizable = true;
    window.closeBox = true;
    window.minimizeBox = true;
    window.maximizeBox = true;
    return window;
}

QLabel* makeNotice(QWidget* area) {
    auto* notice = new QLabel(
        QStringLiteral("%1. All rights reserved.").arg(QString::fromUtf8(version::CreditLine)),
        area);
    notice->setObjectName("StaticText5");
    notice->setAlignment(Qt::AlignCenter);
    QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    font.setPointSize(10);
    font.setBold(true);
    notice->setFont(font);
    QPalette palette = notice->palette();
    palette.setColor(QPalette::WindowText, QColor(0x7F, 0x7F, 0x7F));
    palette.setColor(QPalette::Window, Qt::white);
    notice->setPalette(palette);
    notice->setAutoFillBackground(true);
    notice->setTextInteractionFlags(Qt::NoTextInteraction);
    return notice;
}

toolkit::Canvas* makeLogo(QWidget* area) {
    auto* logo = new toolkit::Canvas(area);
    logo->setObjectName("Canvas1");
    logo->setBackdrop(pictures::Vexa64());
    logo->setFocusPolicy(Qt::NoFocus);
    return logo;
}

QTimer* makeTimer(QObject* window) {
    auto* timer = new QTimer(window);
    timer->setObjectName("Timer1");
    timer->setSingleShot(true);
    timer->setTimerType(Qt::PreciseTimer); // a coarse timer may fire up to 5 % early
    return timer;
}

} // namespace

AboutWnd::AboutWnd()
    : Window(settings()), StaticText5_(makeNotice(content())), Canvas1_(makeLogo(content())),
      Timer1_(makeTimer(this)) {
    // The title stays empty; a screen reader names the window after the command that shows it.
    setAccessibleName(QStringLiteral("About Vexa"));
    auto* layout = new toolkit::AnchoredLayout(content(), DesignSize);
    // Held to the bottom at its own height: anchored to the top as well, it would grow under
    // the growing logo and the notice would disappear behind the picture.
    layout->anchor(StaticText5_, {0, 310, 400, 40}, Qt::LeftEdge | Qt::RightEdge | Qt::BottomEdge);
    layout->anchor(Canvas1_, {69, 20, 262, 266});
    connect(Timer1_, &QTimer::timeout, this, &AboutWnd::Timer1_Action);
    Timer1_->start(SplashMilliseconds);
    firstFrameWait_.setSingleShot(true);
    connect(&firstFrameWait_, &QTimer::timeout, this, &AboutWnd::startCountDown);
    AddMenuHandlers();
}

void AboutWnd::countDownFromFirstFrame() {
    // On a starved machine the first frame comes seconds after the window is made; counted
    // from then, the splash is seen for its full time. A splash that is never drawn (started
    // minimised, on another workspace, under a window manager that does not map it) still
    // hands over, at most 2 + 4 s after creation; 2 s is several times what the first frame
    // takes on a loaded machine (docs/PERFORMANCE.md).
    Timer1_->stop();
    create();
    windowHandle()->installEventFilter(this);
    firstFrameWait_.start(FirstFrameWaitMilliseconds);
}

void AboutWnd::startCountDown() {
    windowHandle()->removeEventFilter(this);
    firstFrameWait_.stop();
    Timer1_->start(SplashMilliseconds);
}

bool AboutWnd::eventFilter(QObject* watched, QEvent* event) {
    if (watched == windowHandle() && event->type() == QEvent::Expose && windowHandle()->isExposed())
        startCountDown();
    return Window::eventFilter(watched, event);
}

void AboutWnd::handOver() {
    hide();
    emit handedOver();
}

void AboutWnd::Timer1_Action() {
    handOver();
}

bool AboutWnd::Event_KeyDown() {
    handOver();
    return false;
}

bool AboutWnd::Event_MouseDown() {
    handOver();
    return false;
}

void AboutWnd::AddMenuHandlers() {
    AddMenuHandler(instance::AboutMenuItem(), &AboutWnd::AboutMenuItem_Action);
}

bool AboutWnd::AboutMenuItem_Action() {
    showAndActivate();
    return false;
}

} // namespace vexa
