#pragma once

#include <QPixmap>

// The two logos, read from "Vexa32.jpg" and "Vexa64.jpg" among the application's resource files
// on first use and kept by the application object for the rest of the run, decoded at the size
// their canvases show them on the sharpest screen. Null while the file cannot be found.
namespace vexa::pictures {

const QPixmap* Vexa32();
const QPixmap* Vexa64();

} // namespace vexa::pictures
