// The pictures every form draws alike: a blank canvas, a check box, a dialog's background and a
// rounded button face. Each form keeps its own palette and sizes and hands them in, so one
// drawing serves the main window's dark grey dialogs and the welcome and Wi-Fi windows' blue.
// The stretched-picture control that shows them is in image.h.
#pragma once

#include <QColor>
#include <QPixmap>
#include <QPointF>
#include <QRectF>
#include <array>

namespace ui {

// A transparent picture of this size, to draw on.
QPixmap BlankPicture(int width, int height);

// How a form draws its check box: the picture's size, the box inside it (drawn with a white
// border), the box's fill when clear and when ticked, and the three points of the white tick.
struct CheckBoxPalette {
  int width = 0;
  int height = 0;
  QRectF box;
  QColor clear;
  QColor ticked;
  std::array<QPointF, 3> tick;
};

QPixmap CheckBoxPicture(bool checked, const CheckBoxPalette& palette);

// A dialog's opaque background: a vertical gradient from top to bottom.
QPixmap GradientBackground(int width, int height, const QColor& top, const QColor& bottom);

// A button face: a rounded rectangle filled with a vertical gradient inside a one-pixel border,
// transparent outside its corners.
struct FacePalette {
  QColor top;
  QColor bottom;
  QColor border;
  qreal cornerRadius = 0;
};

QPixmap RoundedFace(int width, int height, const FacePalette& palette);

}  // namespace ui
