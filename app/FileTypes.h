#pragma once

#include "toolkit/FileType.h"

#include <QList>

// The document types the application declares by design, for the platform's type registries;
// nothing in the program reads them, tests read them back.
namespace vexa::FileTypes {

// Builds the set anew: Text, then UntitledType.
void build();

const toolkit::FileType& Text();
const toolkit::FileType& UntitledType();
const QList<toolkit::FileType>& all();

} // namespace vexa::FileTypes
