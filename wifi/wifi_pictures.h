// The pictures of the Wi-Fi dialog, drawn by the program.
#pragma once

#include <QPixmap>

namespace wifi_pictures {

QPixmap Background(int width, int height);
// The frame behind the address area and the folder area.
QPixmap Panel(int width, int height);
// The face of the start and stop buttons. The button of the state the server is in shows the
// "on" face, pressed in and dim; the other shows the "off" face, raised and lit like the
// dialog's other buttons, as the one to press.
QPixmap SwitchFace(int width, int height, bool on);
// The face of the close and folder buttons.
QPixmap BlueFace(int width, int height);

}  // namespace wifi_pictures
