#include "toolkit/PictureLookup.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace vexa::toolkit {
namespace {

QStringList& overriddenDirectories() {
    static QStringList directories;
    return directories;
}

} // namespace

QStringList resourceDirectories() {
    if (!overriddenDirectories().isEmpty())
        return overriddenDirectories();
    const QDir executable(QCoreApplication::applicationDirPath());
    return {
        executable.filePath(QStringLiteral("resources")),     // build tree, Windows
        executable.filePath(QStringLiteral("../share/vexa")), // Linux install
        executable.filePath(QStringLiteral("../Resources")),  // macOS bundle
    };
}

void setResourceDirectories(const QStringList& directories) {
    overriddenDirectories() = directories;
}

std::optional<QPixmap> findPicture(const QString& fileName) {
    for (const QString& directory : resourceDirectories()) {
        const QFileInfo file(QDir(directory), fileName);
        if (!file.isFile())
            continue;
        if (QPixmap picture; picture.load(file.absoluteFilePath()))
            return picture;
    }
    return std::nullopt;
}

const QPixmap* CachedPicture::get() {
    if (!picture_)
        picture_ = findPicture(fileName_);
    return picture_ ? &*picture_ : nullptr;
}

} // namespace vexa::toolkit
