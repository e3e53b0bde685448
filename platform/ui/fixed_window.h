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

// For a fixed-size window that sets its own width for the room it has (a dialog as wide as the
// data it shows, down to what the screen holds): as it is shown, and again once the window
// manager has framed it (moved, resized or activated it), fitWidth is told the client width the
// free area leaves beside the window's frame, and the frame is then moved onto the area. The frame
// is known only once the window is framed: until then it is estimated from other windows, and a
// maximised or full-screen one has no side borders. Call after FixWindowSize, so that the width is
// fitted before the window's content would be put in a scroll area for want of room.
void KeepWidthOnFreeArea(QWidget* window, std::function<void(int roomWidth)> fitWidth);

// From the next showing on, a fixed-size window larger than the screen's free area shows its
// content in a scroll area within a window that fits that area, centred on it (or, when its
// owner's code placed it, moved onto it); everything the content holds stays reachable. On a screen
// that holds it the window keeps its design size and its controls their places. Children the window
// creates are taken along when the scroll area is made, at the first showing that needs it.
void KeepFixedWindowReachable(QWidget* window);
