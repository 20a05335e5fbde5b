#pragma once

#include <QPixmap>
#include <QString>
#include <QStringList>
#include <optional>

namespace vexa::toolkit {

// The folders that hold the resource files coming with the application, in search order: next
// to the executable, then where an install puts them. Never the current directory.
QStringList resourceDirectories();

// Points the lookup at other folders (tests); an empty list restores the default.
void setResourceDirectories(const QStringList& directories);

// The first decodable picture of that file name among the resource folders.
std::optional<QPixmap> findPicture(const QString& fileName);

// A picture looked up on first use and kept for the rest of the run. Not found, it stays empty
// and is looked up again on the next call.
class CachedPicture {
public:
    explicit CachedPicture(QString fileName) : fileName_(std::move(fileName)) {}
    const QPixmap* get();

private:
    QString fileName_;
    std::optional<QPixmap> picture_;
};

} // namespace vexa::toolkit
