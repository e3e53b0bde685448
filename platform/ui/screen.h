// The screen size the layout code works from, and the room windows have on it with their frames.
// Layout follows the screen, bounded by the main window's size; tests put a size in place of the
// real screen's.
#pragma once

#include <QRect>
#include <QSize>

class QEvent;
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

// The frame the window manager draws around a window: the window's own once it has one,
// otherwise, as an estimate, its owner's or the active window's; none without a window manager.
QSize FrameExtent(const QWidget& window);

// The client size a window may take with its frame on the screen's free area.
QSize ClientRoom(const QWidget& window);

// Whether a window may have been framed, placed or resized by the window manager when it gets
// event: it was shown, moved, resized or activated, or its window (QWidget::windowHandle) was
// exposed. The window manager frames a window after it is shown, so its frame, and the room it
// leaves, is known only at one of these events.
bool MayHaveBeenFramed(const QEvent& event);

// The top left corner nearest to at from which a box of size outer lies on area; along an axis
// where the box is longer than the area, the area's start.
QPoint NearestPlaceOnArea(QPoint at, QSize outer, const QRect& area);

// Keeps a resizable window, frame included, on the screen's free area: it can be made no smaller
// than smallest, or than the free area holds where that is less; shown, moved, resized or framed
// beyond the area, it is made smaller and moved onto it, unless it is maximised, which leaves
// its size to the window manager (fitting it once the minimum size allows).
void KeepOnFreeArea(QWidget* window, QSize smallest);

// Makes ScreenSize report this size until ClearScreenSizeOverride.
void SetScreenSizeOverride(QSize size);
void ClearScreenSizeOverride();

}  // namespace ui
