#include "windows/LogoPictures.h"

#include "toolkit/PictureLookup.h"

namespace vexa::pictures {

const QPixmap* Vexa32() {
    static toolkit::CachedPicture picture(QStringLiteral("Vexa32.jpg"));
    return picture.get();
}

const QPixmap* Vexa64() {
    static toolkit::CachedPicture picture(QStringLiteral("Vexa64.jpg"));
    return picture.get();
}

} // namespace vexa::pictures
