#pragma once

#include "calculator/ReliabilityInput.h"

#include <QLineEdit>

namespace vexa {

// An input field for one reliability. Whatever reaches it, typed, pasted or dropped, is judged
// whole by its ReliabilityInput, and a refusal sounds the platform's bell (audible or visual as
// the user has set it up). A drop it would refuse is refused while it hovers, so the drag's
// source, which deletes what it moved once a drop is accepted, keeps its text.
class ReliabilityField : public QLineEdit {
    Q_OBJECT

public:
    explicit ReliabilityField(QWidget* parent = nullptr);

    ReliabilityInput* input() const { return input_; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    // Whether the text inserted at a place would be taken, asked without the bell.
    bool admits(const QString& text, int position) const;
    bool admitsDrop(const QDropEvent* event);

    ReliabilityInput* const input_;
    QString dragged_; // the text of the drag over the field, read once; null without one
};

} // namespace vexa
