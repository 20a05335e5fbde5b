#pragma once

#include <QDropEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QString>
#include <QTextDocument>
#include <type_traits>

namespace vexa::toolkit {

// The plain text that pasted or dropped data holds, null when it holds none. Reads the data once:
// the formats, then the text itself. Qt's own text() asks the owner up to three times (two
// encodings, then a file list to show as text), and an owner that never answers costs Qt's
// 5 s timeout for every question. Text offered only with its encoding named
// ("text/plain;charset=utf-8", as several toolkits offer it) is text too.
QString plainTextOf(const QMimeData* source);

// Whether the data holds plain text, told from its formats alone.
bool holdsText(const QMimeData* source);

// A text control that refuses text too long to judge unread, whichever way it arrives: handed to
// Qt's field, such a text was first copied character by character into its undo history.
class BoundsArrivingText {
public:
    // False, and the refusal told, for a text too long to judge.
    virtual bool fitsArriving(const QString& text) const = 0;

protected:
    ~BoundsArrivingText() = default;
};

// Drops on an editable text, judged by one rule while the drag hovers and when it drops: the
// text the drag carries, inserted at that place, is taken whole.
//
// Qt 6.4 sends a widget that ignored a drag's enter nothing more of that drag, so the enter is
// taken whenever the data holds text, and each place is judged as the drag moves (Qt sends a
// move right after the enter). The text is read once, as the drag enters, and a drop inserts that
// very text: a source is asked once, and one that answers only once loses nothing. A refused drop,
// or one that changes nothing, is not accepted, so a source that moves its text keeps it. Qt's edit
// marks where a drop would land, and scrolls towards it, only where one is taken. DragLeave and
// Drop end the drag.
template <class Edit> class JudgedDrops : public Edit {
public:
    using Edit::Edit;

protected:
    // Whether `text`, dropped at the place of the event, would be taken whole.
    virtual bool takesDrop(const QString& text, const QDropEvent* event) = 0;

    void dragEnterEvent(QDragEnterEvent* event) override {
        endDrag();
        const QString text = this->isReadOnly() ? QString() : plainTextOf(event->mimeData());
        if (text.isEmpty()) {
            event->ignore();
            return;
        }
        carried_.setText(text);
        event->acceptProposedAction();
    }

    void dragMoveEvent(QDragMoveEvent* event) override {
        const bool taken = carried_.hasText() && takesDrop(carried_.text(), event);
        if (taken && !marked_) {
            QDragEnterEvent enter(event->position().toPoint(), event->possibleActions(), &carried_,
                                  event->buttons(), event->modifiers());
            Edit::dragEnterEvent(&enter);
        } else if (!taken && marked_) {
            QDragLeaveEvent leave;
            Edit::dragLeaveEvent(&leave);
        }
        marked_ = taken;
        if (!taken) {
            event->ignore();
            return;
        }
        QDragMoveEvent move(event->position().toPoint(), event->possibleActions(), &carried_,
                            event->buttons(), event->modifiers());
        move.setDropAction(event->dropAction());
        Edit::dragMoveEvent(&move);
        event->setDropAction(move.dropAction());
        event->setAccepted(move.isAccepted());
    }

    void dragLeaveEvent(QDragLeaveEvent* event) override {
        if (marked_)
            Edit::dragLeaveEvent(event);
        endDrag();
    }

    void dropEvent(QDropEvent* event) override {
        if (carried_.hasText() && takesDrop(carried_.text(), event)) {
            QDropEvent drop(event->position(), event->possibleActions(), &carried_,
                            event->buttons(), event->modifiers());
            drop.setDropAction(event->dropAction());
            const auto before = contents();
            Edit::dropEvent(&drop);
            // Qt accepts a drop before it inserts the text, which may yet be refused: a drop
            // that left the text as it was took nothing, and its source keeps what it offered.
            const bool changed = contents() != before;
            event->setDropAction(changed ? drop.dropAction() : Qt::IgnoreAction);
            event->setAccepted(changed && drop.isAccepted());
        } else {
            if (marked_) {
                QDragLeaveEvent leave;
                Edit::dragLeaveEvent(&leave);
            }
            event->ignore();
        }
        endDrag();
    }

private:
    auto contents() const {
        if constexpr (std::is_base_of_v<QLineEdit, Edit>)
            return this->text();
        else
            return this->document()->revision();
    }

    void endDrag() {
        carried_.clear();
        marked_ = false;
    }

    QMimeData carried_; // the drag's text alone, as read once when it entered
    bool marked_ = false;
};

} // namespace vexa::toolkit
