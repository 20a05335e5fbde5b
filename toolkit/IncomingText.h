#pragma once

#include <QString>

class QMimeData;

namespace vexa::toolkit {

// The plain text that pasted or dropped data holds, null when it holds none. Reads the data once:
// the formats, then the text itself. Qt's own text() asks the owner up to three times (two
// encodings, then a file list to show as text), and an owner that never answers costs Qt's
// 5 s timeout for every question.
QString plainTextOf(const QMimeData* source);

} // namespace vexa::toolkit
