#pragma once

class QWidget;

namespace vexa::toolkit {

// Qt puts the application's name on a top-level window whose title is empty (X11, Windows); this
// empties the title the window system shows. Call it once the native window exists.
void clearNativeTitle(QWidget* window);

} // namespace vexa::toolkit
