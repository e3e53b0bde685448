// The screen size the layout code works from. Layout follows the screen, bounded by the main
// window's size; tests put a size in place of the real screen's.
#pragma once

#include <QRect>
#include <QSize>

class QWidget;

namespace ui {

// The primary screen's size in pixels, or the size set by SetScreenSizeOverride.
QSize ScreenSize();

// The part of the primary screen windows may take (without task bars), or the whole of the
// size set by SetScreenSizeOverride.
QRect AvailableScreenArea();

// The size the main window's layout works from: the screen's, but no wider or higher than the
// window registered by SetLayoutWindow, so that a window made smaller than the screen keeps its
// controls inside. The screen's size while no window is registered.
QSize LayoutSize();
// The window LayoutSize is bounded by; nullptr for none. The window unregisters itself when it
// is destroyed.
void SetLayoutWindow(QWidget* window);

// Makes ScreenSize report this size until ClearScreenSizeOverride.
void SetScreenSizeOverride(QSize size);
void ClearScreenSizeOverride();

}  // namespace ui
