// The pictures of the welcome window, drawn by the program.
#pragma once

#include <QPixmap>

namespace welcome_pictures {

QPixmap Welcome(int width, int height);
QPixmap Layer(int width, int height, bool translucent);
QPixmap CheckBox(bool checked);
// The OK face: usable (define) or not (disable).
QPixmap OkFace(int width, int height, bool usable);
QPixmap SelectFace(int width, int height);
// The arrow of the language box: pointing down (closed) or up (open).
QPixmap SelectArrow(int size, bool open);

}  // namespace welcome_pictures
