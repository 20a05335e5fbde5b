/*
 * Finds the picture files that come with the application and decodes them. Lookups walk
 * resourceDirectories(), which a shared static list can replace, and each reader goes through
 * readAsNamed() so its format comes from the file's suffix. findPicture() shrinks a large file
 * while decoding it to the pixels it will cover. CachedPicture keeps its first find and looks
 * again after a miss. findApplicationIcon() searches the standard data folders for hicolor PNGs
 * instead.
 */
#include "toolkit/PictureLookup.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
#include <QStandardPaths>

namespace vexa::toolkit {
namespace {

// A function-local static, so it is empty until setResourceDirectories is first called.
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

void readAsNamed(QImageReader& reader) {
    const QByteArray format = QFileInfo(reader.fileName()).suffix().toLower().toLatin1();
    if (format.isEmpty())
        return;
    reader.setFormat(format);
    reader.setAutoDetectImageFormat(false);
}

std::optional<QPixmap> findPicture(const QString& fileName, QSize shownAt, qreal devicePixelRatio) {
    for (const QString& directory : resourceDirectories()) {
        const QFileInfo file(QDir(directory), fileName);
        if (!file.isFile())
            continue;
        QImageReader reader(file.absoluteFilePath());
        readAsNamed(reader);
        // Example: shown at 64x32 with a ratio of 2 asks for 128x64, and a stored 512x512 then
        // decodes as 64x64, the largest square that fits. A default QSize is invalid and leaves
        // the picture at its stored size.
        const QSize pixels = (QSizeF(shownAt) * devicePixelRatio).toSize();
        if (const QSize stored = reader.size();
            pixels.isValid() && stored.isValid() &&
            (stored.width() > pixels.width() || stored.height() > pixels.height()))
            reader.setScaledSize(stored.scaled(pixels, Qt::KeepAspectRatio));
        QImage image = reader.read();
        // An undecodable file does not end the search: a later folder may hold a readable one.
        if (image.isNull())
            continue;
        QPixmap picture = QPixmap::fromImage(std::move(image));
        picture.setDevicePixelRatio(devicePixelRatio);
        return picture;
    }
    return std::nullopt;
}

QIcon findApplicationIcon(const QString& name, std::initializer_list<int> sizes) {
    QIcon icon;
    for (const int size : sizes) {
        const QString file = QStandardPaths::locate(
            QStandardPaths::GenericDataLocation,
            QStringLiteral("icons/hicolor/%1x%1/apps/%2.png").arg(size).arg(name));
        // A size that is not installed is skipped, so the icon holds only the sizes found.
        if (file.isEmpty())
            continue;
        QImageReader reader(file);
        readAsNamed(reader);
        if (const QImage image = reader.read(); !image.isNull())
            icon.addPixmap(QPixmap::fromImage(image));
    }
    return icon;
}

const QPixmap* CachedPicture::get() {
    if (!picture_)
        picture_ = findPicture(fileName_, shownAt_, qGuiApp->devicePixelRatio());
    // The pointer is into the slot itself and stays valid while the slot lives.
    return picture_ ? &*picture_ : nullptr;
}

} // namespace vexa::toolkit
