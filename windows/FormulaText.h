#pragma once

#include <QString>

namespace vexa {

// The formula window's built-in text: the explanation with its worked example, the literature
// reference, the rights notice, how to cite the program and the disclaimer; lines end in CR LF.
QString formulaText();

} // namespace vexa
