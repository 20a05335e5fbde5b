#pragma once

#include "toolkit/TextArea.h"
#include "toolkit/Window.h"

namespace vexa {

// The formula explained in prose, with the literature and the legal notices. Editable while
// open; closing it discards the edits.
class Qwindow : public toolkit::Window {
    Q_OBJECT

public:
    Qwindow();

    toolkit::TextArea* StaticText1() const { return StaticText1_; }

protected:
    void Event_Close() override;

private:
    toolkit::TextArea* const StaticText1_;
};

} // namespace vexa
