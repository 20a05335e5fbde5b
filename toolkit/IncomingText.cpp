#include "toolkit/IncomingText.h"

#include <QMimeData>

namespace vexa::toolkit {

QString plainTextOf(const QMimeData* source) {
    // A file list alone is no text: files are not for this program to open, and a drop that
    // took one as text would tell a file manager that moved it that it may delete the file.
    if (!source || !source->hasFormat(QStringLiteral("text/plain")))
        return QString();
    return source->text();
}

} // namespace vexa::toolkit
