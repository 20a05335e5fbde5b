#pragma once

#include "calculator/ReliabilityInput.h"
#include "toolkit/IncomingText.h"

#include <QClipboard>
#include <QLineEdit>

namespace vexa {

// An input field for one reliability. Whatever reaches it, typed, pasted, dropped, from an input
// method or from assistive technology, reaches it through Qt's own edit, which its
// ReliabilityInput judges as the text Qt would leave; a refusal sounds the platform's bell
// (audible or visual as the user has set it up). A drop is taken only where the field would take
// its text whole and change: one it would refuse, cut or leave as it was is refused while it
// hovers, so the drag's source, which deletes what it moved once a drop is accepted, loses
// nothing.
class ReliabilityField : public toolkit::JudgedDrops<QLineEdit>,
                         public toolkit::BoundsArrivingText {
    Q_OBJECT

public:
    explicit ReliabilityField(QWidget* parent = nullptr);

    ReliabilityInput* input() const { return input_; }
    // Empties the field as the program does: what is entered next is a number of its own, also
    // where a refused number had left the field empty already.
    void empty();
    bool fitsArriving(const QString& text) const override { return input_->fits(text); }

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    bool takesDrop(const QString& text, const QDropEvent* event) override;

private:
    // Pastes the clipboard's text, asking its owner once.
    void pasteFrom(QClipboard::Mode mode);
    void closeUndoStep();
    void rememberSelection();
    bool fitsWhole(const QInputMethodEvent* event) const;

    ReliabilityInput* const input_;
};

} // namespace vexa
