#pragma once

#include "toolkit/Controls.h"
#include "toolkit/Window.h"

namespace vexa {

// The formula explained in prose, with the literature and the legal notices. Editable while
// open; closing it discards the edits.
class Qwindow : public toolkit::Window {
    Q_OBJECT

public:
    Qwindow();

    toolkit::TextArea* StaticText1() const { return control<toolkit::TextArea>("StaticText1"); }

protected:
    void Event_Close() override;

private:
    void createControls();
};

namespace instance {
vexa::Qwindow* Qwindow();
} // namespace instance

} // namespace vexa
