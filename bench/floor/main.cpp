// The floor for the start-up figures: the least a Qt Widgets program does to put a window on the
// screen. It quits as soon as its window has painted its first frame, unless given --stay (for
// the idle figures).

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>
#include <cstring>

namespace {

class FirstFrameQuitter : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // The backing store is flushed to the window right after the paint event, so quitting
        // from the event loop's next turn comes after the first frame is on screen.
        if (event->type() == QEvent::Paint && !quitting_) {
            quitting_ = true;
            QTimer::singleShot(0, qApp, &QCoreApplication::quit);
        }
        return QObject::eventFilter(watched, event);
    }

private:
    bool quitting_ = false;
};

} // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QWidget window;
    FirstFrameQuitter quitter;
    if (argc < 2 || std::strcmp(argv[1], "--stay") != 0)
        window.installEventFilter(&quitter);
    window.show();
    return application.exec();
}
