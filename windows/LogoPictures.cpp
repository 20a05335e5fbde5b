#include "windows/LogoPictures.h"

#include "toolkit/PictureLookup.h"

namespace vexa::pictures {
namespace {

// The canvases the logos fill: the About window's and the calculator's.
constexpr QSize Vexa64ShownAt(262, 266);
constexpr QSize Vexa32ShownAt(139, 135);

} // namespace

const QPixmap* Vexa32() {
    static toolkit::CachedPicture picture(QStringLiteral("Vexa32.jpg"), Vexa32ShownAt);
    return picture.get();
}

const QPixmap* Vexa64() {
    static toolkit::CachedPicture picture(QStringLiteral("Vexa64.jpg"), Vexa64ShownAt);
    return picture.get();
}

} // namespace vexa::pictures
