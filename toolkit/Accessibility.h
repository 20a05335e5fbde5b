#pragma once

#include <QLineEdit>
#include <QPointer>
#include <QWidget>

namespace vexa::toolkit {

// The program's own readings for assistive technology: of every text it shows, of captions, of
// notices and of dialogs, the news of what appears and disappears (ShownStates), no news of a
// window's activity when the focus only goes to one of its menus and back, and, where AT-SPI
// carries them, the guard in front of Qt's bridge. Called once the application object exists (Qt
// ignores a factory installed before), and before the first widget, which would otherwise keep
// Qt's reading for good.
void installAccessibleInterfaces();

// A widget that appears or disappears changes two states for assistive technology, showing and
// visible, and a client that keeps states from events (a screen reader's review of the screen)
// needs news of both. Qt 6.4's AT-SPI bridge sends only showing, so a result shown after the
// reader first looked stayed invisible to it: this sends visible beside it, for every widget
// whose showing Qt reports (all but tooltips), and tells changed() of each.
class ShownStates : public QObject {
    Q_OBJECT

public:
    explicit ShownStates(QObject* parent);

signals:
    void changed(QWidget* widget, bool visible);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

// A caption drawn as a read-only, borderless text field. Assistive technology reads it as the
// label it is, of the field given as its buddy.
class Caption : public QLineEdit {
    Q_OBJECT

public:
    Caption(const QString& text, QWidget* parent);

    void setBuddy(QWidget* field) { buddy_ = field; }
    QWidget* buddy() const { return buddy_; }

private:
    QPointer<QWidget> buddy_;
};

// News for assistive technology that appears without the keyboard focus moving, such as a
// result: a notification, posted anew by each announce(). It draws nothing; what it says is
// shown on screen by other controls.
class Notice : public QWidget {
    Q_OBJECT

public:
    explicit Notice(QWidget* parent);

    void announce(const QString& text);
    void withdraw();
};

} // namespace vexa::toolkit
