// The small choice pictures the options dialog and the folder picker share: a check box, a radio
// mark and the drop-down arrow, each in its two states.
#pragma once

#include <QPixmap>

namespace glyphs {

// 14 x 15: ticked or clear.
QPixmap CheckBoxPicture(bool checked);
// 16 x 16: selected (img_SelectA) or not (img_unSelect).
QPixmap RadioPicture(bool selected);
// 24 x 20: the drop-down arrow, open (focused) or closed.
QPixmap DropArrowPicture(bool open);

}  // namespace glyphs
