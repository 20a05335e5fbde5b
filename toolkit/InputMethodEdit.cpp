/*
 * Works out at construction where an input method's replacement falls, from the event and the
 * text's state alone.
 */
#include "toolkit/InputMethodEdit.h"

#include <algorithm>

namespace vexa::toolkit {

InputMethodEdit::InputMethodEdit(const QInputMethodEvent& event, qint64 length,
                                 qint64 selectionStart, qint64 selectionEnd, qint64 cursorPosition,
                                 bool preeditChanges)
    : takesSelection(!event.commitString().isEmpty() || event.replacementLength() > 0 ||
                     preeditChanges),
      replaces(!event.commitString().isEmpty() || event.replacementLength() != 0), inside(true),
      cursor(takesSelection ? std::min(selectionStart, cursorPosition) : cursorPosition),
      from(cursor), to(cursor) {
    // With neither commit nor replacement, `from` and `to` stay at the cursor and `inside` stays
    // true.
    if (!replaces)
        return;
    // With length 10 and selection 2 to 5, `rest` is 7 and the cursor 2; a replacement starting 4
    // on, 2 long, runs from 6 to 8, so it is not inside.
    const qint64 rest = length - (takesSelection ? selectionEnd - selectionStart : 0);
    from = cursor + event.replacementStart();
    to = from + event.replacementLength();
    inside = from >= 0 && event.replacementLength() >= 0 && to <= rest;
}

} // namespace vexa::toolkit
