#pragma once

#include "toolkit/FileType.h"

#include <QList>

// The document types the application declares. Nothing reads them yet; they are kept for the
// platform's type registries.
namespace vexa::FileTypes {

// Builds the set anew: Text, then UntitledType.
void build();

const toolkit::FileType& Text();
const toolkit::FileType& UntitledType();
const QList<toolkit::FileType>& all();

} // namespace vexa::FileTypes
