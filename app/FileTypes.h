#pragma once

#include "toolkit/FileType.h"

#include <QList>

// The document types the application declares, built by the start-up (app/Startup.cpp) before
// the application object. Vexa opens and saves no files and its desktop entry names no types, so
// no code of the program reads them: tst_startup reads them back.
namespace vexa::FileTypes {

// Builds the set anew: Text, then UntitledType.
void build();

const toolkit::FileType& Text();
const toolkit::FileType& UntitledType();
const QList<toolkit::FileType>& all();

} // namespace vexa::FileTypes
