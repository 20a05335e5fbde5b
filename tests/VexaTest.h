#pragma once

// Shared by the widget tests: an application object built by the real start-up, and helpers
// for the program's windows and message boxes.

#include "app/Startup.h"
#include "app/Vexa.h"
#include "calculator/ControlWnd.h"
#include "menus/Menu.h"
#include "toolkit/PictureLookup.h"
#include "windows/AboutWnd.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QString>
#include <QTest>
#include <QTimer>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace vexa::test {

// The live window of a class, visible or hidden, found apart from the program's own accessors.
template <class W> W* existingWindow() {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* window = qobject_cast<W*>(widget))
            return window;
    }
    return nullptr;
}

inline void destroyAllWindows() {
    instance::App()->destroyWindows();
}

// Every item of the bar in the order it is built: top entries, each followed by its items.
inline QList<toolkit::MenuItem*> menuItemsInOrder() {
    QList<toolkit::MenuItem*> items;
    for (toolkit::MenuItem* entry : instance::Menu()->entries()) {
        items << entry;
        items << entry->children();
    }
    return items;
}

// A menu item by the name it carries; null when there is none.
inline toolkit::MenuItem* menuItem(const QString& name) {
    for (toolkit::MenuItem* item : menuItemsInOrder()) {
        if (item->Name() == name)
            return item;
    }
    return nullptr;
}

// The calculator as the user meets it: after the splash has handed over (its timer done).
inline ControlWnd* calculatorAfterSplash() {
    AboutWnd* splash = instance::AboutWnd();
    // Its timer starts at its first frame; stopped before, it would start after all.
    if (!QTest::qWaitForWindowExposed(splash))
        qWarning("the splash was not exposed");
    splash->Timer1()->stop();
    splash->Timer1_Action();
    ControlWnd* calculator = instance::ControlWnd();
    if (!QTest::qWaitForWindowActive(calculator))
        qWarning("the calculator window did not become active");
    return calculator;
}

template <class W> int windowCount() {
    int count = 0;
    for (QWidget* widget : QApplication::topLevelWidgets())
        count += qobject_cast<W*>(widget) != nullptr;
    return count;
}

// Answers the next message box: runs `whileShown` while it is up, then presses its button.
class MessageBoxAnswerer : public QObject {
public:
    explicit MessageBoxAnswerer(std::function<void()> whileShown = {})
        : whileShown_(std::move(whileShown)) {
        connect(&poll_, &QTimer::timeout, this, &MessageBoxAnswerer::answer);
        poll_.start(0);
    }
    int answered() const { return answered_; }
    QString text() const { return text_; }

private:
    void answer() {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible())
            return;
        poll_.stop();
        // The message as a screen reader reads it: the name of the label that shows it.
        for (QLabel* label : box->findChildren<QLabel*>()) {
            if (label->text() == box->text())
                text_ = QAccessible::queryAccessibleInterface(label)->text(QAccessible::Name);
        }
        if (whileShown_)
            whileShown_();
        ++answered_;
        box->buttons().constFirst()->click();
    }

    std::function<void()> whileShown_;
    QTimer poll_;
    int answered_ = 0;
    QString text_;
};

// Ends the test program with a failure when the scope it guards runs longer than it may: a loop
// in the code under test then fails its row at once instead of hanging the whole run.
class Watchdog {
public:
    explicit Watchdog(QString what, std::chrono::seconds limit = std::chrono::seconds(20))
        : what_(std::move(what)), thread_([this, limit] {
              std::unique_lock lock(mutex_);
              if (!ended_.wait_for(lock, limit, [this] { return done_; }))
                  qFatal("%s: still running after %lld s", qPrintable(what_),
                         static_cast<long long>(limit.count()));
          }) {}
    ~Watchdog() {
        {
            const std::lock_guard lock(mutex_);
            done_ = true;
        }
        ended_.notify_one();
        thread_.join();
    }
    Watchdog(const Watchdog&) = delete;
    Watchdog& operator=(const Watchdog&) = delete;

private:
    QString what_;
    std::mutex mutex_;
    std::condition_variable ended_;
    bool done_ = false;
    std::thread thread_; // last: it starts once the rest is ready
};

} // namespace vexa::test

// A test program whose application object comes from the program's own start-up, with the
// logo lookup pointed at the source tree's pictures.
#define VEXA_TEST_MAIN(TestObject)                                                                 \
    int main(int argc, char** argv) {                                                              \
        const auto application = vexa::createApplication(argc, argv);                              \
        vexa::toolkit::setResourceDirectories({QStringLiteral(VEXA_RESOURCES_DIR)});               \
        TestObject test;                                                                           \
        return QTest::qExec(&test, argc, argv);                                                    \
    }
