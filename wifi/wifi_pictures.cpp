#include "wifi/wifi_pictures.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace wifi_pictures {
namespace {

constexpr int kCornerRadius = 4;

QPixmap Blank(int width, int height) {
  QPixmap picture(width, height);
  picture.fill(Qt::transparent);
  return picture;
}

QPixmap RoundedFace(int width, int height, const QColor& top, const QColor& bottom,
                    const QColor& border) {
  QPixmap picture = Blank(width, height);
  QPainter painter(&picture);
  painter.setRenderHint(QPainter::Antialiasing);
  QLinearGradient gradient(0, 0, 0, height);
  gradient.setColorAt(0, top);
  gradient.setColorAt(1, bottom);
  painter.setPen(QPen(border, 1));
  painter.setBrush(gradient);
  painter.drawRoundedRect(QRectF(0.5, 0.5, width - 1, height - 1), kCornerRadius, kCornerRadius);
  return picture;
}

}  // namespace

QPixmap Background(int width, int height) {
  QPixmap picture(width, height);
  QPainter painter(&picture);
  QLinearGradient gradient(0, 0, 0, height);
  gradient.setColorAt(0, QColor(0x3C, 0x3C, 0x3C));
  gradient.setColorAt(1, QColor(0x26, 0x25, 0x23));
  painter.fillRect(picture.rect(), gradient);
  return picture;
}

QPixmap Panel(int width, int height) {
  return RoundedFace(width, height, QColor(0x4B, 0x4B, 0x4B), QColor(0x34, 0x34, 0x34),
                     QColor(0x73, 0xC8, 0xF3));
}

QPixmap SwitchFace(int width, int height, bool on) {
  // Pressed in: dark, with the light from below; raised: the blue of the other buttons.
  QPixmap picture = on ? RoundedFace(width, height, QColor(0x22, 0x22, 0x22),
                                     QColor(0x3A, 0x3A, 0x3A), QColor(0x5A, 0x5A, 0x5A))
                       : BlueFace(width, height);
  if (on) {
    // The inner shadow along the top edge of a key that is held down.
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(0, 0, 0, 160), 2));
    painter.drawLine(QPointF(kCornerRadius, 2), QPointF(width - kCornerRadius, 2));
  }
  return picture;
}

QPixmap BlueFace(int width, int height) {
  return RoundedFace(width, height, QColor(0x3A, 0x9B, 0xE0), QColor(0x1E, 0x5F, 0xA8),
                     QColor(0x73, 0xC8, 0xF3));
}

}  // namespace wifi_pictures
