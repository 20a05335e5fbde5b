#pragma once

#include <QIcon>
#include <QPixmap>
#include <QSize>
#include <QString>
#include <QStringList>
#include <initializer_list>
#include <optional>

class QImageReader;

namespace vexa::toolkit {

// Has the reader decode its file as the format the file's name gives ("Vexa64.jpg": JPEG). Left
// to guess, Qt offers the file to every image plugin installed, loading each, before it falls
// back to its own decoders; named, it loads the one decoder it needs, or none for a PNG. A file
// whose content is of another format is then undecodable; a name without a suffix is left to
// Qt's guess.
void readAsNamed(QImageReader& reader);

// The folders that hold the resource files coming with the application, in search order: next
// to the executable, then where an install puts them. Never the current directory.
QStringList resourceDirectories();

// Points the lookup at other folders (tests); an empty list restores the default.
void setResourceDirectories(const QStringList& directories);

// The first decodable picture of that file name among the resource folders. Given the size it
// is shown at, it is decoded at no more pixels than that size takes on a screen of that pixel
// ratio (a JPEG decodes that much faster and smaller), and carries the ratio.
std::optional<QPixmap> findPicture(const QString& fileName, QSize shownAt = {},
                                   qreal devicePixelRatio = 1);

// The application's icon of that name in the freedesktop hicolor theme of the data folders (where
// an install puts it), in those pixel sizes alone: the sizes a title bar and a task bar draw,
// rather than all that the theme holds. Null when none is installed, as in the build tree.
QIcon findApplicationIcon(const QString& name, std::initializer_list<int> sizes);

// A cache slot: the picture looked up on first use and kept as long as the slot, decoded for the
// sharpest screen present then. Not found, it stays empty and is looked up again on the next call.
class CachedPicture {
public:
    explicit CachedPicture(QString fileName, QSize shownAt = {})
        : fileName_(std::move(fileName)), shownAt_(shownAt) {}
    const QPixmap* get();

private:
    QString fileName_;
    QSize shownAt_;
    std::optional<QPixmap> picture_;
};

} // namespace vexa::toolkit
