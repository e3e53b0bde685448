// Windows of one size: a dialog laid out for a fixed client area.
#pragma once

#include <QSize>
#include <functional>

class QWidget;

namespace ui {

// The client size of a window whose content is design, on a screen with room for a client
// area of room: design where it fits, otherwise bounded by room with space for the scroll bar
// (of extent scrollBar) along each side the content overflows. A bar along one side takes
// room from the other, which may then overflow too.
QSize ScrolledWindowSize(QSize design, QSize room, int scrollBar);

}  // namespace ui

// Gives window the fixed client size width x height, with a title bar and a close button but
// no maximise button, which would do nothing on a window that cannot grow. The window keeps
// that size wherever the screen holds it; see KeepFixedWindowReachable.
void FixWindowSize(QWidget* window, int width, int height);

// A fixed-size window, frame included, stays on the screen's free area: as it is shown, and again
// whenever the window manager frames, moves, resizes or activates it (the frame is known only once
// the window is framed; until then it is estimated from other windows, and a maximised or
// full-screen one has no side borders), it is fitted to the room the area leaves beside its frame
// and its frame is moved onto the area. A window larger than that room shows its content in a
// scroll area within a window that fits it, centred on the area as it is shown (or, when its
// owner's code placed it, moved onto it); everything the content holds stays reachable. On a screen
// that holds it the window keeps its design size and its controls their places. Children the window
// creates are taken along when the scroll area is made, at the first fit that needs it.
void KeepFixedWindowReachable(QWidget* window);

// For a fixed-size window that sets its own width for the room it has (a dialog as wide as the
// data it shows, or one that closes up its controls, down to what the screen holds): at each fit
// of KeepFixedWindowReachable, fitWidth is first told the client width the free area leaves beside
// the window's frame, and sets the window's width, no wider than that; the window is then scrolled
// only where its height does not fit.
void KeepWidthOnFreeArea(QWidget* window, std::function<void(int roomWidth)> fitWidth);
