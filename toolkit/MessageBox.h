#pragma once

#include <QString>

class QWidget;

namespace vexa::toolkit {

// Shows one text in a modal message box in front of `parent` and returns when the user has
// dismissed it. However the lines wrap, a number such as ".0001" stays whole on one of them,
// and a screen reader reads the text exactly as given.
void MsgBox(const QString& text, QWidget* parent);

} // namespace vexa::toolkit
