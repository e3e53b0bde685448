// The screen size the layout code works from. Layout follows the screen, not the window, so
// tests put a size in place of the real screen's.
#pragma once

#include <QSize>

namespace ui {

// The primary screen's size in pixels, or the size set by SetScreenSizeOverride.
QSize ScreenSize();

// Makes ScreenSize report this size until ClearScreenSizeOverride.
void SetScreenSizeOverride(QSize size);
void ClearScreenSizeOverride();

}  // namespace ui
