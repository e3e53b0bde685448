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
  QPixmap picture = on ? RoundedFace(width, height, QColor(0x5C, 0xD6, 0x6B),
                                     QColor(0x2E, 0x8B, 0x3A), QColor(0xA8, 0xF0, 0xB0))
                       : RoundedFace(width, height, QColor(0x5A, 0x5A, 0x5A),
                                     QColor(0x3A, 0x3A, 0x3A), QColor(0x80, 0x80, 0x80));
  // A power mark in the middle, so the two faces differ also without colour.
  QPainter painter(&picture);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(QPen(on ? Qt::white : QColor(0xB0, 0xB0, 0xB0), 2));
  const qreal side = std::min(width, height) * 0.45;
  const QRectF ring(width / 2.0 - side / 2, height / 2.0 - side / 2, side, side);
  painter.drawArc(ring, 120 * 16, 300 * 16);
  painter.drawLine(QPointF(width / 2.0, ring.top() - 1), QPointF(width / 2.0, ring.center().y()));
  return picture;
}

QPixmap BlueFace(int width, int height) {
  return RoundedFace(width, height, QColor(0x3A, 0x9B, 0xE0), QColor(0x1E, 0x5F, 0xA8),
                     QColor(0x73, 0xC8, 0xF3));
}

}  // namespace wifi_pictures
