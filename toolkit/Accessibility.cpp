#include "toolkit/Accessibility.h"

#include "toolkit/AccessibleText.h"
#include "toolkit/TextArea.h"
#include "toolkit/Window.h"
#ifdef VEXA_AT_SPI
#include "toolkit/AccessibilityGuard.h"
#endif

#include <QAccessible>
#include <QCoreApplication>
#include <QEvent>
#include <QFocusEvent>
#include <QPointer>
#include <QWindow>

#ifdef VEXA_AT_SPI
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusVariant>
#endif

namespace vexa::toolkit {
namespace {

// Read as the label it is, whose text can be read like any other, but not as a field. It still
// answers edits, refusing them as any read-only text does: without that answer, Qt's bridge
// edits a copy of the text itself, with offsets it never checks.
class CaptionInterface : public LineEditText {
public:
    explicit CaptionInterface(Caption* caption) : LineEditText(caption, QAccessible::StaticText) {}

    QAccessible::State state() const override { return QAccessibleWidget::state(); }

    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name)
            return caption()->text();
        return QAccessibleWidget::text(t);
    }
    using LineEditText::text;

    QList<QPair<QAccessibleInterface*, QAccessible::Relation>>
    relations(QAccessible::Relation match) const override {
        auto related = LineEditText::relations(match);
        // Qt's relations read as "the first is ... of the second": this caption labels its field.
        if ((match & QAccessible::Labelled) && caption()->buddy()) {
            if (QAccessibleInterface* field =
                    QAccessible::queryAccessibleInterface(caption()->buddy()))
                related.append({field, QAccessible::Labelled});
        }
        return related;
    }

private:
    Caption* caption() const { return static_cast<Caption*>(widget()); }
};

// A text field, labelled by the captions that name it as their buddy.
class FieldInterface : public LineEditText {
public:
    explicit FieldInterface(QLineEdit* field) : LineEditText(field, QAccessible::EditableText) {}

    QList<QPair<QAccessibleInterface*, QAccessible::Relation>>
    relations(QAccessible::Relation match) const override {
        auto related = LineEditText::relations(match);
        if (!(match & QAccessible::Label) || !field()->parentWidget())
            return related;
        const auto captions =
            field()->parentWidget()->findChildren<Caption*>(Qt::FindDirectChildrenOnly);
        for (Caption* caption : captions) {
            if (caption->buddy() == field())
                related.append(
                    {QAccessible::queryAccessibleInterface(caption), QAccessible::Label});
        }
        return related;
    }
};

#ifdef VEXA_AT_SPI
// An object as AT-SPI names it: the bus name of its application's connection and its path.
struct AtSpiObject {
    QString service;
    QDBusObjectPath path;
};

QDBusArgument& operator<<(QDBusArgument& argument, const AtSpiObject& object) {
    argument.beginStructure();
    argument << object.service << object.path;
    argument.endStructure();
    return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, AtSpiObject& object) {
    argument.beginStructure();
    argument >> object.service >> object.path;
    argument.endStructure();
    return argument;
}

// Sent as Qt's bridge sends its own state changes: on its connection to the accessibility bus,
// which it names "a11y", from the path it gives the object there. Without that connection (no
// assistive technology, or a Qt that names it otherwise) nothing is sent.
void sendVisible(QWidget* widget, bool visible) {
    const QDBusConnection bus(QStringLiteral("a11y"));
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(widget);
    if (!bus.isConnected() || !accessible)
        return;
    static const bool registered = (qDBusRegisterMetaType<AtSpiObject>(), true);
    Q_UNUSED(registered);
    const QString path =
        QStringLiteral("/org/a11y/atspi/accessible/%1").arg(QAccessible::uniqueId(accessible));
    const AtSpiObject source{bus.baseService(), QDBusObjectPath(path)};
    const AtSpiObject application{
        bus.baseService(), QDBusObjectPath(QStringLiteral("/org/a11y/atspi/accessible/root"))};
    QDBusMessage message = QDBusMessage::createSignal(
        path, QStringLiteral("org.a11y.atspi.Event.Object"), QStringLiteral("StateChanged"));
    message << QStringLiteral("visible") << int(visible) << 0
            << QVariant::fromValue(QDBusVariant(QVariant::fromValue(source)))
            << QVariant::fromValue(application);
    bus.send(message);
}
#endif

// Qt reports a window's activity whenever the focus moves into or out of it, as it stands: also
// when the focus goes to the popup of one of its menus or comes back, when the window is and
// stays the active one. A screen reader took each such report for an activation and named the
// window ("Vexa frame.") between a menu and its items. Those reports are not passed on.
QAccessible::UpdateHandler passedOn = nullptr;
QPointer<QWindow> poppingUp; // the window whose focus goes to or comes from a popup, if any

class PopupHandOvers : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) {
            if (auto* window = qobject_cast<QWindow*>(watched))
                poppingUp = static_cast<QFocusEvent*>(event)->reason() == Qt::PopupFocusReason
                                ? window
                                : nullptr;
        }
        return false;
    }
};

bool reportsPopupHandOver(QAccessibleEvent* event) {
    if (!poppingUp || event->type() != QAccessible::StateChanged ||
        !static_cast<QAccessibleStateChangeEvent*>(event)->changedStates().active)
        return false;
    const auto* window = qobject_cast<QWidget*>(event->object());
    return window && window->windowHandle() == poppingUp;
}

void reportUpdate(QAccessibleEvent* event) {
    if (reportsPopupHandOver(event))
        return;
    // Through the handler before this one, or, with none, to the platform's bridge.
    const QAccessible::UpdateHandler self = QAccessible::installUpdateHandler(passedOn);
    QAccessible::updateAccessibility(event);
    QAccessible::installUpdateHandler(self);
}

QAccessibleInterface* interfaceFor(const QString&, QObject* object) {
    // A window with a dialog's frame reads as the dialog it is; screen readers then read out
    // the texts in it that label nothing, as the rights notice of the About window.
    if (auto* window = qobject_cast<Window*>(object); window && window->windowType() == Qt::Dialog)
        return new QAccessibleWidget(window, QAccessible::Dialog);
    if (auto* caption = qobject_cast<Caption*>(object))
        return new CaptionInterface(caption);
    if (auto* field = qobject_cast<QLineEdit*>(object))
        return new FieldInterface(field);
    if (auto* area = qobject_cast<TextArea*>(object))
        return new TextAreaText(area);
    if (auto* notice = qobject_cast<Notice*>(object))
        return new QAccessibleWidget(notice, QAccessible::Notification);
    return nullptr;
}

} // namespace

void installAccessibleInterfaces() {
    static const bool installed = [] {
        QAccessible::installFactory(&interfaceFor);
        passedOn = QAccessible::installUpdateHandler(&reportUpdate);
#ifdef VEXA_AT_SPI
        AccessibilityGuard::install();
#endif
        return true;
    }();
    Q_UNUSED(installed);
    if (QCoreApplication* application = QCoreApplication::instance();
        application &&
        !application->findChild<ShownStates*>(QString(), Qt::FindDirectChildrenOnly)) {
        application->installEventFilter(new ShownStates(application));
        application->installEventFilter(new PopupHandOvers(application));
    }
}

ShownStates::ShownStates(QObject* parent) : QObject(parent) {}

bool ShownStates::eventFilter(QObject* watched, QEvent* event) {
    // Qt reports showing with each show and hide event the program causes, of the widget and of
    // the children that appear or disappear with it, but of no tooltip.
    const bool shown = event->type() == QEvent::Show;
    if ((shown || event->type() == QEvent::Hide) && !event->spontaneous() &&
        watched->isWidgetType()) {
        auto* widget = static_cast<QWidget*>(watched);
        if (widget->windowType() != Qt::ToolTip) {
#ifdef VEXA_AT_SPI
            if (QAccessible::isActive())
                sendVisible(widget, shown);
#endif
            emit changed(widget, shown);
        }
    }
    return false;
}

Caption::Caption(const QString& text, QWidget* parent) : QLineEdit(parent) {
    setText(text);
}

Notice::Notice(QWidget* parent) : QWidget(parent) {
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFixedSize(0, 0);
    hide();
}

void Notice::announce(const QString& text) {
    // Screen readers speak a notification when it is shown: a repeated result is news too.
    hide();
    setAccessibleName(text);
    show();
}

void Notice::withdraw() {
    hide();
}

} // namespace vexa::toolkit
