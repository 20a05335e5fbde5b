#include "toolkit/IncomingText.h"

#include <QMimeData>

namespace vexa::toolkit {

bool holdsText(const QMimeData* source) {
    // A file list alone is no text: files are not for this program to open, and a drop that
    // took one as text would tell a file manager that moved it that it may delete the file.
    // The two are the formats QMimeData::text() reads, the encoded one first.
    return source && (source->hasFormat(QStringLiteral("text/plain;charset=utf-8")) ||
                      source->hasFormat(QStringLiteral("text/plain")));
}

QString plainTextOf(const QMimeData* source) {
    return holdsText(source) ? source->text() : QString();
}

} // namespace vexa::toolkit
