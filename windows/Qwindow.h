#pragma once

#include "toolkit/Window.h"

#include <QTextEdit>

namespace vexa {

// The formula explained in prose, with the literature and the legal notices. Editable while
// open; closing it discards the edits.
class Qwindow : public toolkit::Window {
    Q_OBJECT

public:
    Qwindow();

    QTextEdit* StaticText1() const { return control<QTextEdit>("StaticText1"); }

protected:
    void Event_Close() override;

private:
    void createControls();
};

namespace instance {
vexa::Qwindow* Qwindow();
} // namespace instance

} // namespace vexa
