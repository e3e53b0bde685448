/*
 * Paints the welcome window's pictures: the banner, panel layers, check box, OK button face, and
 * the language selector's face and arrow. Each function returns a new pixmap of the requested
 * size. Layer, OkFace, SelectFace and SelectArrow start from ui::BlankPicture, and the pictures
 * share the two colours below so they match.
 */
#include "language/welcome_pictures.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

#include "platform/ui/picture_kit.h"

namespace welcome_pictures {
namespace {

// The accent drawn on borders, the ticked box and the arrows.
const QColor kAccent(0x73, 0xC8, 0xF3);
const QColor kDark(0x26, 0x25, 0x23);

// The welcome window's check box: a 13-pixel box in the window's blue and dark grey.
const ui::CheckBoxPalette kCheckBox{.width = 14,
                                    .height = 15,
                                    .box = QRectF(0.5, 1.5, 13, 13),
                                    .clear = kDark,
                                    .ticked = kAccent,
                                    .tick = {QPointF(3, 8), QPointF(6, 11), QPointF(11, 4)}};

}  // namespace

QPixmap Welcome(int width, int height) {
  // This picture does not start from ui::BlankPicture, because the gradient below fills every
  // pixel of it.
  QPixmap picture(width, height);
  QPainter painter(&picture);
  painter.setRenderHint(QPainter::Antialiasing);
  QLinearGradient sky(0, 0, 0, height);
  sky.setColorAt(0, QColor(0x1E, 0x3C, 0x5A));
  sky.setColorAt(0.35, QColor(0x2C, 0x5E, 0x8A));
  // The stops at 0.35 and 0.36 nearly coincide, giving a hard edge between the blue top and the
  // grey bottom. At a height of 440, that edge falls near y = 154.
  sky.setColorAt(0.36, QColor(0x34, 0x34, 0x34));
  sky.setColorAt(1, kDark);
  painter.fillRect(picture.rect(), sky);
  // A spectrum band across the banner: the program's subject.
  QLinearGradient band(40, 0, width - 40, 0);
  const QColor spectrum[] = {QColor(0x80, 0x00, 0xFF), QColor(0x00, 0x40, 0xFF),
                             QColor(0x00, 0xD0, 0xC0), QColor(0x40, 0xE0, 0x00),
                             QColor(0xFF, 0xE0, 0x00), QColor(0xFF, 0x60, 0x00),
                             QColor(0xD0, 0x00, 0x00)};
  // Seven stops at i / 6 (0, 1/6, … 1) spread the colours evenly along the band.
  for (int i = 0; i < 7; ++i) band.setColorAt(i / 6.0, spectrum[i]);
  painter.fillRect(QRectF(40, height * 0.22, width - 80, 6), band);
  return picture;
}

QPixmap Layer(int width, int height, bool translucent) {
  QPixmap picture = ui::BlankPicture(width, height);
  QPainter painter(&picture);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(QPen(kAccent, 1));
  // An alpha of 160 out of 255 lets what lies beneath a translucent layer show through.
  painter.setBrush(translucent ? QColor(0x34, 0x34, 0x34, 160) : QColor(0x3C, 0x3C, 0x3C));
  // The half-pixel offset and the width − 1 put the 1-pixel pen on pixel centres, so the border
  // stays inside the picture and sharp.
  painter.drawRoundedRect(QRectF(0.5, 0.5, width - 1, height - 1), 6, 6);
  return picture;
}

QPixmap CheckBox(bool checked) { return ui::CheckBoxPicture(checked, kCheckBox); }

QPixmap OkFace(int width, int height, bool usable) {
  QPixmap picture = ui::BlankPicture(width, height);
  QPainter painter(&picture);
  painter.setRenderHint(QPainter::Antialiasing);
  QLinearGradient gradient(0, 0, 0, height);
  gradient.setColorAt(0, usable ? QColor(0x3A, 0x9B, 0xE0) : QColor(0x6A, 0x6A, 0x6A));
  gradient.setColorAt(1, usable ? QColor(0x1E, 0x5F, 0xA8) : QColor(0x44, 0x44, 0x44));
  painter.setPen(Qt::NoPen);
  painter.setBrush(gradient);
  // With no pen, the rounded rectangle fills the whole picture. The usable flag picks the blue
  // gradient or the grey one.
  painter.drawRoundedRect(QRectF(0, 0, width, height), 5, 5);
  return picture;
}

QPixmap SelectFace(int width, int height) {
  QPixmap picture = ui::BlankPicture(width, height);
  QPainter painter(&picture);
  painter.setPen(QPen(kAccent, 1));
  painter.setBrush(kDark);
  painter.drawRect(QRectF(0.5, 0.5, width - 1, height - 1));
  return picture;
}

QPixmap SelectArrow(int size, bool open) {
  QPixmap picture = ui::BlankPicture(size, size);
  QPainter painter(&picture);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(QPen(kAccent, 1));
  // Opening swaps the colours: an accent-filled box with a dark triangle.
  painter.setBrush(open ? kAccent : kDark);
  painter.drawRect(QRectF(0.5, 0.5, size - 1, size - 1));
  painter.setPen(Qt::NoPen);
  painter.setBrush(open ? kDark : kAccent);
  // For size 20, c = 10 and h = 4. Open gives base y = 12 from x = 6 to 14 with the tip at (10,
  // 8), pointing up. Closed mirrors this, pointing down.
  const qreal c = size / 2.0;
  const qreal h = size / 5.0;
  if (open)
    painter.drawPolygon(
        QPolygonF({QPointF(c - h, c + h / 2), QPointF(c + h, c + h / 2), QPointF(c, c - h / 2)}));
  else
    painter.drawPolygon(
        QPolygonF({QPointF(c - h, c - h / 2), QPointF(c + h, c - h / 2), QPointF(c, c + h / 2)}));
  return picture;
}

}  // namespace welcome_pictures
