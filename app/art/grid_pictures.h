// The pictures the data grid and the data filter draw: the header background, the row check
// boxes, the device icons and the info-editor icon.
#pragma once

#include <QPixmap>
#include <array>

namespace grid_pictures {

// One pixel wide and 32 high, tiled across a header cell.
QPixmap TableTitle();
// 0 empty box, 1 ticked box (16 x 16).
std::array<QPixmap, 2> CheckBoxes();
// The four meter models in the order of their codes 77, 88, 55, 66 (18 x 18).
std::array<QPixmap, 4> DeviceIcons();
// The info editor's icon (20 x 20).
QPixmap InfoEdit();

}  // namespace grid_pictures
