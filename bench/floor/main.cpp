// The floors for the start-up figures: the least a Qt Widgets program does to put a window on the
// screen. With --text the window shows one line of text, and so pays for the font stack as any
// window with words does. It quits as soon as its window has painted its first frame, unless given
// --stay (for the idle figures).

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QLabel>
#include <QStringList>
#include <QTimer>
#include <QWidget>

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
    const QStringList options = QApplication::arguments();
    QWidget window;
    // The size Qt gives an empty window; set for both, so that the two floors differ by the text.
    window.resize(640, 480);
    if (options.contains(QStringLiteral("--text")))
        new QLabel(QStringLiteral("One line of text in the default font"), &window);
    FirstFrameQuitter quitter;
    if (!options.contains(QStringLiteral("--stay")))
        window.installEventFilter(&quitter);
    window.show();
    return application.exec();
}
