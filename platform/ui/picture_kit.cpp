/*
 * Draws the pictures that forms share. Each function makes a pixmap of the requested size, paints
 * it with a QPainter using the caller's palette and returns it. BlankPicture supplies the
 * transparent canvas that the check box and the rounded face start from, so their corners and
 * margins show what lies beneath. The gradient background instead paints over every pixel.
 */
#include "platform/ui/picture_kit.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPen>
#include <QPolygonF>

namespace ui {
namespace {

constexpr qreal kBorderWidth = 1;
constexpr qreal kTickWidth = 2;
// Strokes of odd width sit on pixel centres, half a pixel inside the picture's edge.
constexpr qreal kHalfPixel = 0.5;

}  // namespace

QPixmap BlankPicture(int width, int height) {
  QPixmap picture(width, height);
  picture.fill(Qt::transparent);
  return picture;
}

QPixmap CheckBoxPicture(bool checked, const CheckBoxPalette& palette) {
  QPixmap picture = BlankPicture(palette.width, palette.height);
  QPainter painter(&picture);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(QPen(Qt::white, kBorderWidth));
  painter.setBrush(checked ? palette.ticked : palette.clear);
  painter.drawRect(palette.box);
  if (checked) {
    painter.setPen(QPen(Qt::white, kTickWidth));
    // The tick is an open polyline through the palette's three points, drawn over the filled box
    // in a wider white pen than the border.
    painter.drawPolyline(QPolygonF({palette.tick[0], palette.tick[1], palette.tick[2]}));
  }
  return picture;
}

QPixmap GradientBackground(int width, int height, const QColor& top, const QColor& bottom) {
  // No transparent fill is needed here, because fillRect below covers the whole picture and leaves
  // it opaque.
  QPixmap picture(width, height);
  QPainter painter(&picture);
  QLinearGradient gradient(0, 0, 0, height);
  gradient.setColorAt(0, top);
  gradient.setColorAt(1, bottom);
  painter.fillRect(picture.rect(), gradient);
  return picture;
}

QPixmap RoundedFace(int width, int height, const FacePalette& palette) {
  QPixmap picture = BlankPicture(width, height);
  QPainter painter(&picture);
  painter.setRenderHint(QPainter::Antialiasing);
  QLinearGradient gradient(0, 0, 0, height);
  gradient.setColorAt(0, palette.top);
  gradient.setColorAt(1, palette.bottom);
  painter.setPen(QPen(palette.border, kBorderWidth));
  painter.setBrush(gradient);
  // Inset by half a pixel on each side, the one-pixel border falls wholly inside the picture. For
  // width 80 the rectangle runs from 0.5 to 79.5, and its stroke covers pixels 0 through 79.
  painter.drawRoundedRect(
      QRectF(kHalfPixel, kHalfPixel, width - kBorderWidth, height - kBorderWidth),
      palette.cornerRadius, palette.cornerRadius);
  return picture;
}

}  // namespace ui
