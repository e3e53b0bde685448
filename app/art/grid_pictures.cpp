/*
 * Draws the grid's small pictures and decides how a row number is placed. FitNumberMarker tries
 * the font in half-point steps down from its own size and measures the number's glyphs. It widens
 * the ellipse through EllipseWidthAround to hold them with a unit of padding, stopping once the
 * ellipse fits the widest box or the size reaches 5 points. The text colour is whichever of dark
 * and white contrasts more with the fill. FitNumberText shrinks the font the same way but measures
 * only the advance.
 */
#include "app/art/grid_pictures.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/ui/colour.h"
#include "platform/ui/picture_kit.h"
#include "platform/ui/theme_colour.h"

namespace grid_pictures {

namespace {

constexpr std::uint32_t kAccent = 0xE1AB83;
// The header's picture is tiled across each cell, so one column is enough.
constexpr int kTitleWidth = 1;
constexpr int kTitleHeight = 32;
// Room kept around a number inside its marker, in the units it is drawn in.
constexpr double kNumberPadding = 1;
// A number is never drawn smaller than this, whatever its marker.
constexpr double kSmallestNumberPoints = 5;
constexpr double kNumberPointStep = 0.5;

// Relative luminance of an sRGB colour (0 black .. 1 white).
double Luminance(const QColor& colour) {
  // Decodes sRGB channels to linear light before the channels are weighted.
  auto linear = [](double channel) {
    return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * linear(colour.redF()) + 0.7152 * linear(colour.greenF()) +
         0.0722 * linear(colour.blueF());
}

// Contrast ratio of two luminances, 1 (none) to 21 (black on white).
double Contrast(double a, double b) { return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05); }

}  // namespace

QPixmap TableTitle() {
  return ui::GradientBackground(kTitleWidth, kTitleHeight, QColor(0x3A, 0x39, 0x37),
                                ui::ToQColor(kThemeDark));
}

std::array<QPixmap, 2> CheckBoxes() {
  std::array<QPixmap, 2> boxes;
  for (int ticked = 0; ticked < 2; ++ticked) {
    QPixmap picture = ui::BlankPicture(16, 16);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(ui::ToQColor(kAccent), 1.5));
    // The ticked box is filled with the accent so the white tick stands out; the empty box takes
    // the theme's dark fill.
    painter.setBrush(ui::ToQColor(ticked != 0 ? kAccent : kThemeDark));
    painter.drawRoundedRect(QRectF(1.5, 1.5, 13, 13), 2, 2);
    if (ticked != 0) {
      QPainterPath tick;
      tick.moveTo(4, 8);
      tick.lineTo(7, 11);
      tick.lineTo(12, 5);
      painter.setPen(QPen(Qt::white, 2));
      painter.setBrush(Qt::NoBrush);
      painter.drawPath(tick);
    }
    boxes[static_cast<size_t>(ticked)] = picture;
  }
  return boxes;
}

std::array<QPixmap, 4> DeviceIcons() {
  // A meter outline with the model's letter.
  const char letters[4] = {'T', 'Q', 'X', 'Z'};
  std::array<QPixmap, 4> icons;
  for (size_t i = 0; i < icons.size(); ++i) {
    QPixmap picture = ui::BlankPicture(18, 18);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(0xC8, 0xC8, 0xC8), 1.2));
    painter.setBrush(QColor(0x46, 0x46, 0x46));
    painter.drawRoundedRect(QRectF(3.5, 0.5, 11, 17), 2.5, 2.5);
    QFont font;
    font.setPixelSize(10);
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(ui::ToQColor(kAccent));
    // The letter is drawn in the accent colour, centred on the meter body.
    painter.drawText(QRect(3, 1, 12, 16), Qt::AlignCenter, QString(QChar(letters[i])));
    icons[i] = picture;
  }
  return icons;
}

QPixmap InfoEdit() {
  QPixmap picture = ui::BlankPicture(20, 20);
  QPainter painter(&picture);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  painter.setBrush(ui::ToQColor(kAccent));
  painter.drawEllipse(QRectF(2, 2, 16, 16));
  // The mark in the cell's own colour, as if cut out of the disc.
  painter.setBrush(ui::ToQColor(kThemeDark));
  painter.drawEllipse(QRectF(9, 5, 2.4, 2.4));
  painter.drawRect(QRectF(9, 9, 2.4, 6.5));
  return picture;
}

double EllipseWidthAround(QSizeF box, double height) {
  // A corner (w/2, h/2) lies on the ellipse with semi-axes a and b = height/2 when
  // (w/2a)^2 + (h/2b)^2 = 1.
  const double heightShare = box.height() / height;
  // The box must be lower than the ellipse. At or above its height no width reaches the corners,
  // and the infinite width makes FitNumberMarker shrink the font. Example: a 20 x 10 box at height
  // 20 gives share 0.5 and width 20 / sqrt(0.75), about 23.1.
  if (heightShare >= 1) return std::numeric_limits<double>::infinity();
  return box.width() / std::sqrt(1 - heightShare * heightShare);
}

double MarkerWidthAround(QSizeF numberBox, double height) {
  // One unit of padding on each side adds 2 to both dimensions of the box.
  return EllipseWidthAround(numberBox + QSizeF(2 * kNumberPadding, 2 * kNumberPadding), height);
}

QColor NumberColourOn(const QColor& marker) {
  const QColor dark = ui::ToQColor(kThemeDark);
  const double background = Luminance(marker);
  // White counts as luminance 1, and a tie goes to white.
  return Contrast(background, Luminance(dark)) > Contrast(background, 1.0) ? dark
                                                                           : QColor(Qt::white);
}

NumberMarker FitNumberMarker(const QString& number, const QFont& font, const QRectF& preferred,
                             const QRectF& widest, const QColor& fill, const QPaintDevice* device) {
  NumberMarker marker;
  marker.font = font;
  marker.textColour = NumberColourOn(fill);
  double width = preferred.width();
  QRectF ink;
  for (double points = font.pointSizeF();; points -= kNumberPointStep) {
    // The size never goes below 5 points, and the loop ends once that size has been tried.
    marker.font.setPointSizeF(std::max(points, kSmallestNumberPoints));
    // Bounds of the glyphs themselves, relative to the baseline's start.
    ink = QFontMetricsF(marker.font, device).tightBoundingRect(number);
    // The marker is never narrower than preferred, even when the number would fit a smaller
    // ellipse.
    width = std::max(preferred.width(), MarkerWidthAround(ink.size(), preferred.height()));
    if (width <= widest.width() || points <= kSmallestNumberPoints) break;
  }
  // At 5 points the ellipse may still be too wide, so it is cut to widest's width and the number
  // can overflow it.
  width = std::min(width, widest.width());
  // The ellipse is centred on preferred, then shifted to stay inside widest: centre 50 and width
  // 30 give left 35, which becomes 40 when widest starts at 40.
  const double left =
      std::clamp(preferred.center().x() - width / 2, widest.left(), widest.right() - width);
  marker.ellipse = QRectF(left, preferred.top(), width, preferred.height());
  // The ink box is relative to the baseline's start, so this offset puts the glyphs' centre on the
  // ellipse's centre.
  marker.baseline = marker.ellipse.center() - ink.center();
  marker.ink = ink.translated(marker.baseline);
  return marker;
}

NumberText FitNumberText(const QString& number, const QFont& font, const QRectF& preferred,
                         const QRectF& widest, const QPaintDevice* device) {
  NumberText text{preferred, font};
  if (QFontMetricsF(font, device).horizontalAdvance(number) <= preferred.width()) return text;
  // The box keeps preferred's top and height but takes widest's left and width.
  text.box = QRectF(widest.left(), preferred.top(), widest.width(), preferred.height());
  for (double points = font.pointSizeF();; points -= kNumberPointStep) {
    text.font.setPointSizeF(std::max(points, kSmallestNumberPoints));
    const double advance = QFontMetricsF(text.font, device).horizontalAdvance(number);
    if (advance <= widest.width() || points <= kSmallestNumberPoints) break;
  }
  return text;
}

}  // namespace grid_pictures
