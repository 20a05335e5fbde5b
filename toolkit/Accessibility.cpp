#include "toolkit/Accessibility.h"

#include <QAccessible>
#include <QAccessibleWidget>

namespace vexa::toolkit {
namespace {

class CaptionInterface : public QAccessibleWidget {
public:
    explicit CaptionInterface(Caption* caption)
        : QAccessibleWidget(caption, QAccessible::StaticText) {}

    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name)
            return caption()->text();
        return QAccessibleWidget::text(t);
    }

    QList<QPair<QAccessibleInterface*, QAccessible::Relation>>
    relations(QAccessible::Relation match) const override {
        auto related = QAccessibleWidget::relations(match);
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

QAccessibleInterface* interfaceFor(const QString&, QObject* object) {
    if (auto* caption = qobject_cast<Caption*>(object))
        return new CaptionInterface(caption);
    if (auto* notice = qobject_cast<Notice*>(object))
        return new QAccessibleWidget(notice, QAccessible::Notification);
    return nullptr;
}

// Before the first control of these kinds exists, so that none is ever given Qt's own reading.
void installInterfaces() {
    static const bool installed = (QAccessible::installFactory(&interfaceFor), true);
    Q_UNUSED(installed);
}

} // namespace

Caption::Caption(const QString& text, QWidget* parent) : QLineEdit(parent) {
    installInterfaces();
    setText(text);
}

Notice::Notice(QWidget* parent) : QWidget(parent) {
    installInterfaces();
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
