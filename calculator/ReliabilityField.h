#pragma once

#include "calculator/ReliabilityInput.h"
#include "toolkit/IncomingText.h"

#include <QClipboard>
#include <QLineEdit>

namespace vexa {

// An input field for one reliability. Whatever reaches it, typed, pasted, dropped or from an
// input method, is judged whole by its ReliabilityInput, and a refusal sounds the platform's
// bell (audible or visual as the user has set it up). A drop is taken only where the field would
// take its text whole: one it would refuse or cut is refused while it hovers, so the drag's
// source, which deletes what it moved once a drop is accepted, loses nothing.
class ReliabilityField : public toolkit::JudgedDrops<QLineEdit> {
    Q_OBJECT

public:
    explicit ReliabilityField(QWidget* parent = nullptr);

    ReliabilityInput* input() const { return input_; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    bool takesDrop(const QString& text, const QDropEvent* event) override;

private:
    // Pastes the clipboard's text, asking its owner once.
    void pasteFrom(QClipboard::Mode mode);
    void closeUndoStep();
    bool fitsWhole(const QInputMethodEvent* event) const;
    // Whether a typed key is refused as part of a number typed with an integer part.
    bool refusesTypedNumber(const QKeyEvent* event);

    ReliabilityInput* const input_;

    // The number being typed, key by key: what the field held before its first digit, and what
    // the typing has left in it, which tells when something else has changed the text since.
    struct TypedNumber {
        QString before; // null outside a number
        int cursorBefore = 0;
        QString typed;
        bool refused = false; // its integer part was refused: so are its remaining keys
    };
    TypedNumber number_;
};

} // namespace vexa
