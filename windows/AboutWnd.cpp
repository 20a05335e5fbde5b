#include "windows/AboutWnd.h"

#include "app/Version.h"
#include "calculator/ControlWnd.h"
#include "toolkit/AnchoredLayout.h"
#include "windows/LogoPictures.h"

#include <QFontDatabase>

namespace vexa {
namespace {

toolkit::WindowSettings settings() {
    toolkit::WindowSettings window;
    window.contentSize = {400, 350};
    window.minimumSize = {64, 64};
    window.maximumSize = {32000, 32000};
    window.frame = toolkit::FrameType::ModalDialog;
    window.resizable = true;
    window.closeBox = true;
    window.minimizeBox = true;
    window.maximizeBox = true;
    return window;
}

} // namespace

AboutWnd::AboutWnd() : Window(settings()) {
    createControls();
    AddMenuHandlers();
}

void AboutWnd::createControls() {
    QWidget* area = content();
    auto* layout = new toolkit::AnchoredLayout(area, {400, 350});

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
    // Held to the bottom at its own height: anchored to the top as well, it would grow under
    // the growing logo and the notice would disappear behind the picture.
    layout->anchor(notice, {0, 310, 400, 40}, Qt::LeftEdge | Qt::RightEdge | Qt::BottomEdge);

    auto* logo = new toolkit::Canvas(area);
    logo->setObjectName("Canvas1");
    logo->setBackdrop(pictures::Vexa64());
    logo->setFocusPolicy(Qt::NoFocus);
    layout->anchor(logo, {69, 20, 262, 266});

    auto* timer = new QTimer(this);
    timer->setObjectName("Timer1");
    timer->setSingleShot(true);
    timer->setTimerType(Qt::PreciseTimer); // a coarse timer may fire up to 5 % early
    connect(timer, &QTimer::timeout, this, &AboutWnd::Timer1_Action);
    timer->start(SplashMilliseconds);
}

QTimer* AboutWnd::Timer1() const {
    auto* timer = findChild<QTimer*>("Timer1", Qt::FindDirectChildrenOnly);
    if (!timer)
        throw toolkit::NilObjectException("no control named Timer1");
    return timer;
}

void AboutWnd::handOver() {
    instance::AboutWnd()->hide();
    instance::ControlWnd()->showAndActivate();
}

void AboutWnd::Timer1_Action() {
    handOver();
}

bool AboutWnd::Event_KeyDown(const QString&) {
    handOver();
    return false;
}

bool AboutWnd::Event_MouseDown(qint64, qint64) {
    handOver();
    return false;
}

void AboutWnd::AddMenuHandlers() {
    AddMenuHandler(QStringLiteral("AboutMenuItem"), [this] { return _AboutMenuItem_Action(); });
}

bool AboutWnd::_AboutMenuItem_Action() {
    instance::AboutWnd()->showAndActivate();
    return false;
}

namespace instance {
vexa::AboutWnd* AboutWnd() {
    return toolkit::singleInstance<vexa::AboutWnd>();
}
} // namespace instance

} // namespace vexa
