#pragma once

#include <QAccessibleWidget>
#include <QLineEdit>

namespace vexa::toolkit {

class TextArea;

// Where the characters from `startOffset` to `endOffset` of an object's text are drawn, in
// screen coordinates; null for no character. It is found from the lines the range covers, each
// from its first and last character, and only the lines on screen are visited: Qt's bridge
// visits every offset of the range, which took minutes for a long text or a huge offset.
QRect rangeRect(QAccessibleInterface* accessible, int startOffset, int endOffset);

// What assistive technology reads of a text: its pieces at an offset and the run of attributes
// around it. Qt 6.4's own answers are unsafe: its word and sentence queries never return at
// the end of a text or at a leading "." (a screen reader's word move froze the program), and
// its line edits report an empty attribute run, which makes readers cut the last character.
// Every answer here is found by a bounded walk inside one paragraph, and lies inside the text.
class BoundedText : public QAccessibleTextInterface {
public:
    struct Span {
        int start = 0;
        int end = 0;
    };

    QString textAtOffset(int offset, QAccessible::TextBoundaryType boundary, int* startOffset,
                         int* endOffset) const override;
    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType boundary, int* startOffset,
                             int* endOffset) const override;
    QString textAfterOffset(int offset, QAccessible::TextBoundaryType boundary, int* startOffset,
                            int* endOffset) const override;
    // The text has one look throughout: one run, with no attributes, from its start to its end.
    QString attributes(int offset, int* startOffset, int* endOffset) const override;

protected:
    // The paragraph and the line shown at an offset from 0 to characterCount(), each with the
    // line break that ends it. At the end they may be empty: a text ending in a line break ends
    // in an empty line.
    virtual Span paragraphAt(int offset) const = 0;
    virtual Span lineAt(int offset) const = 0;

private:
    Span spanAt(int offset, QAccessible::TextBoundaryType boundary) const;
    QString answer(Span span, int* startOffset, int* endOffset) const;
};

// A widget whose text assistive technology reads and edits: every edit is a replacement.
class EditableText : public QAccessibleWidget,
                     public BoundedText,
                     public QAccessibleEditableTextInterface {
public:
    using QAccessibleWidget::QAccessibleWidget;

    void* interface_cast(QAccessible::InterfaceType type) override;
    void deleteText(int startOffset, int endOffset) override;
    void insertText(int offset, const QString& text) override;
};

// A one-line text field, editable or read-only.
class LineEditText : public EditableText {
public:
    LineEditText(QLineEdit* field, QAccessible::Role role);

    QAccessible::State state() const override;
    QString text(QAccessible::Text t) const override;
    void setText(QAccessible::Text t, const QString& text) override;

    QString text(int startOffset, int endOffset) const override;
    int characterCount() const override;
    int cursorPosition() const override;
    void setCursorPosition(int position) override;
    int selectionCount() const override;
    void selection(int selectionIndex, int* startOffset, int* endOffset) const override;
    void addSelection(int startOffset, int endOffset) override;
    void removeSelection(int selectionIndex) override;
    void setSelection(int selectionIndex, int startOffset, int endOffset) override;
    QRect characterRect(int offset) const override;
    int offsetAtPoint(const QPoint& point) const override;
    void scrollToSubstring(int startIndex, int endIndex) override;

    void replaceText(int startOffset, int endOffset, const QString& text) override;

protected:
    QLineEdit* field() const { return static_cast<QLineEdit*>(widget()); }
    Span paragraphAt(int offset) const override;
    Span lineAt(int offset) const override;

private:
    // Assistive technology edits as the user types: a read-only field takes nothing.
    void edit(int start, int end, const QString& text);
};

// A multi-line text area, read through its document, so that it reads the same whether the
// area is a rich or a plain text edit.
class TextAreaText : public EditableText {
public:
    explicit TextAreaText(TextArea* area);

    QAccessible::State state() const override;
    QString text(QAccessible::Text t) const override;

    QString text(int startOffset, int endOffset) const override;
    int characterCount() const override;
    int cursorPosition() const override;
    void setCursorPosition(int position) override;
    int selectionCount() const override;
    void selection(int selectionIndex, int* startOffset, int* endOffset) const override;
    void addSelection(int startOffset, int endOffset) override;
    void removeSelection(int selectionIndex) override;
    void setSelection(int selectionIndex, int startOffset, int endOffset) override;
    QRect characterRect(int offset) const override;
    int offsetAtPoint(const QPoint& point) const override;
    void scrollToSubstring(int startIndex, int endIndex) override;

    void replaceText(int startOffset, int endOffset, const QString& text) override;

protected:
    Span paragraphAt(int offset) const override;
    Span lineAt(int offset) const override;

private:
    TextArea* area() const;
};

} // namespace vexa::toolkit
