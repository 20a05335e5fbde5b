#include "windows/LogoPictures.h"

#include "toolkit/Application.h"

namespace vexa::pictures {
namespace {

// The canvases the logos fill: the About window's and the calculator's.
constexpr QSize Vexa64ShownAt(262, 266);
constexpr QSize Vexa32ShownAt(139, 135);

} // namespace

const QPixmap* Vexa32() {
    return toolkit::Application::cachedPicture(QStringLiteral("Vexa32.jpg"), Vexa32ShownAt);
}

const QPixmap* Vexa64() {
    return toolkit::Application::cachedPicture(QStringLiteral("Vexa64.jpg"), Vexa64ShownAt);
}

} // namespace vexa::pictures
