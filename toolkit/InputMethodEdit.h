#pragma once

#include <QInputMethodEvent>
#include <QtGlobal>

namespace vexa::toolkit {

// What an input method's event does to the text of one of Qt's text widgets, as both Qt's line
// edit and its text edit work it out: an event that brings text (a commit, a replacement or a
// preedit other than the one shown) takes the selection out first; then the stretch its
// replacement names, counted from where the cursor stands then, is replaced by its commit.
//
// A replacement that reaches outside the text was measured on a text the input method no longer
// sees: Qt would replace something else, or fill the gap with blanks, so such an event is judged
// to fit nowhere rather than guessed at. All in 64 bits, so that no offset overflows.
struct InputMethodEdit {
    // `length` is the text's; the selection is empty where there is none.
    InputMethodEdit(const QInputMethodEvent& event, qint64 length, qint64 selectionStart,
                    qint64 selectionEnd, qint64 cursorPosition, bool preeditChanges);

    bool takesSelection; // the selection goes before the replacement is counted
    bool replaces;       // the text between `from` and `to` is replaced by the commit
    bool inside;         // the replacement lies inside the text
    // In the text as it reads once the selection, where it goes, is out.
    qint64 cursor;
    qint64 from;
    qint64 to;
};

} // namespace vexa::toolkit
