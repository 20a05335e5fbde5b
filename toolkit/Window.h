#pragma once

#include "toolkit/Errors.h"

#include <QApplication>
#include <QColor>
#include <QHash>
#include <QMainWindow>
#include <QSize>
#include <QString>
#include <functional>

namespace vexa::toolkit {

enum class FrameType { Document, ModalDialog };

struct WindowSettings {
    QString title;
    QSize contentSize;
    QSize minimumSize;
    QSize maximumSize;
    FrameType frame = FrameType::Document;
    bool resizable = true;
    bool closeBox = true;
    bool minimizeBox = false;
    bool maximizeBox = false;
    QColor background = Qt::white;
    bool menuBarShown = true;
};

// A top-level window: a content area of the size its settings give, under the application's
// menu bar. Controls are children of the content area, placed in content coordinates and found
// by name; window events arrive at the Event_ handlers; menu commands at handlers registered
// by item name.
class Window : public QMainWindow {
    Q_OBJECT

public:
    using MenuHandler = std::function<bool()>;

    QWidget* content() const { return content_; }

    // The toolkit's show operation: visible, in front and active.
    void showAndActivate();

    // Runs the handler registered under the item's name, if any; false when none took it.
    bool runMenuHandler(const QString& itemName);

    // The menu bar is about to be used while this window is in front.
    virtual void Event_EnableMenuItems() {}

protected:
    explicit Window(const WindowSettings& settings);

    void AddMenuHandler(const QString& itemName, MenuHandler handler);

    template <class Control> Control* control(const QString& name) const {
        auto* found = content_->findChild<Control*>(name);
        if (!found)
            throw NilObjectException(("no control named " + name).toStdString());
        return found;
    }

    virtual void Event_Activate() {}
    virtual void Event_Close() {}
    virtual bool Event_KeyDown(const QString& key) {
        Q_UNUSED(key);
        return false;
    }
    virtual bool Event_MouseDown(qint64 x, qint64 y) {
        Q_UNUSED(x);
        Q_UNUSED(y);
        return false;
    }

    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    QWidget* content_;
    QHash<QString, MenuHandler> menuHandlers_;
};

// Runs the menu command in the frontmost window of the program.
void runFrontWindowMenuHandler(const QString& itemName);

// The one live window of a class, visible or hidden, if there is one.
template <class W> W* existingWindow() {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* window = qobject_cast<W*>(widget))
            return window;
    }
    return nullptr;
}

// Destroys every window of the program, visible or hidden.
void destroyAllWindows();

// The one live window of a class, created (and so shown) when there is none.
template <class W> W* singleInstance() {
    if (W* window = existingWindow<W>())
        return window;
    auto* window = new W();
    window->show();
    return window;
}

} // namespace vexa::toolkit
