#pragma once

#include <QAction>
#include <QList>
#include <QString>
#include <memory>

class QMenu;

namespace vexa::toolkit {

// One entry of the menu bar. The same action object appears in the menu bar of every window, so
// its enabled state is the same everywhere; a window's handler connects to its triggered signal.
class MenuItem : public QAction {
    Q_OBJECT

public:
    MenuItem();
    ~MenuItem() override;

    QString Name() const { return objectName(); }
    void setName(const QString& name) { setObjectName(name); }
    QString Text() const { return text_; }
    void setText(const QString& text); // "-" makes a separator, which shows no text
    QString CommandKey() const { return commandKey_; }
    void setCommandKey(const QString& key); // "Ctrl+Q"; empty for none
    bool AutoEnable() const { return autoEnable_; }
    void setAutoEnable(bool on) { autoEnable_ = on; }

    // Appends a child, turning this entry into a menu on the first one; the menu owns it.
    void append(MenuItem* child);
    const QList<MenuItem*>& children() const { return children_; }

signals:
    // This entry's menu, or one below it, is about to open.
    void menuAboutToShow();

private:
    void nameMenu(const QString& text);

    QString text_;
    QString commandKey_;
    bool autoEnable_ = false;
    QList<MenuItem*> children_;
    // A widget, so not a child of this action; it goes first, and its items with it.
    std::unique_ptr<QMenu> menu_;
};

// Chosen, it asks the application to quit with status 0, without any window's handler.
class QuitMenuItem : public MenuItem {
    Q_OBJECT

public:
    QuitMenuItem();
};

// Belongs in the platform's application menu where there is one (macOS).
class AppleMenuItem : public MenuItem {
    Q_OBJECT

public:
    AppleMenuItem();
};

} // namespace vexa::toolkit
