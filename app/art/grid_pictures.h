// The pictures the data grid and the data filter draw: the header background, the row check
// boxes, the device icons and the info-editor icon; the row-number marker that the grid's
// multi-data mode and the printed table share, and the plain row number of the grid.
#pragma once

#include <QColor>
#include <QFont>
#include <QPixmap>
#include <QRectF>
#include <QString>
#include <array>
#include <cstdint>

class QPaintDevice;

namespace grid_pictures {

// One pixel wide and 32 high, tiled across a header cell.
QPixmap TableTitle();
// 0 empty box, 1 ticked box (16 x 16).
std::array<QPixmap, 2> CheckBoxes();
// The four meter models in the order of their codes 77, 88, 55, 66 (18 x 18).
std::array<QPixmap, 4> DeviceIcons();
// The info editor's icon (20 x 20).
QPixmap InfoEdit();

// A row number stands on an ellipse in the row's colour. A number with more digits than the
// ellipse holds widens it, and the number is drawn in whichever of dark and white stands out on
// the row's colour, so it stays readable on pale colours.

// Width of the narrowest ellipse of the given height that holds a box of the given size centred
// in it (the box's corners on the ellipse); infinite when the box is at least as high.
double EllipseWidthAround(QSizeF box, double height);

// Width of a marker of the given height around a number's box centred in it: the narrowest ellipse
// that keeps a unit of room (a pixel on the screen, a report unit on paper) between the box and
// its edge. The grid and the printed table fit their markers by this one rule.
double MarkerWidthAround(QSizeF numberBox, double height);

// The colour of a number on a marker of the given colour: the grid's dark on a light colour,
// white on a dark one.
QColor NumberColourOn(const QColor& marker);

// A number's marker in a grid cell, as drawn on the given device.
struct NumberMarker {
  QRectF ellipse;
  QFont font;
  QPointF baseline;  // where the number's text starts
  QRectF ink;        // the number's glyphs, where they are drawn
  QColor textColour;
};
// The ellipse keeps `preferred`'s height and is centred on it; it is `preferred` itself when the
// number fits there, wider when it does not, and never wider than `widest`: a number too wide for
// that is drawn smaller than `font`.
NumberMarker FitNumberMarker(const QString& number, const QFont& font, const QRectF& preferred,
                             const QRectF& widest, const QColor& fill, const QPaintDevice* device);

// A row number drawn as plain text, from the top left of its box.
struct NumberText {
  QRectF box;
  QFont font;
};
// The number stands in `preferred` in `font` when it fits its width; a wider number (four digits
// in the grid's number column) takes `widest`'s width from the same top, and is drawn smaller
// than `font` where even that is too narrow, so that every digit is shown.
NumberText FitNumberText(const QString& number, const QFont& font, const QRectF& preferred,
                         const QRectF& widest, const QPaintDevice* device);

}  // namespace grid_pictures
