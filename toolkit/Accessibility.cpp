#include "toolkit/Accessibility.h"

#include "toolkit/AccessibleText.h"
#include "toolkit/TextArea.h"
#ifdef VEXA_AT_SPI
#include "toolkit/AccessibilityGuard.h"
#endif

#include <QAccessible>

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

QAccessibleInterface* interfaceFor(const QString&, QObject* object) {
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
#ifdef VEXA_AT_SPI
        AccessibilityGuard::install();
#endif
        return true;
    }();
    Q_UNUSED(installed);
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
