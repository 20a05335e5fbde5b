#pragma once

#include <QString>

namespace vexa::toolkit {

// Shows one text in a modal message box and returns when the user has dismissed it.
void MsgBox(const QString& text);

} // namespace vexa::toolkit
