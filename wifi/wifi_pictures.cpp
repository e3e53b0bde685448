#include "wifi/wifi_pictures.h"

#include <QPainter>

#include "platform/ui/colour.h"
#include "platform/ui/picture_kit.h"
#include "platform/ui/theme_colour.h"

namespace wifi_pictures {
namespace {

constexpr int kCornerRadius = 4;
const QColor kAccent(0x73, 0xC8, 0xF3);

}  // namespace

// Lighter at the top than the main window's dialogs, ending in the theme's dark colour.
QPixmap Background(int width, int height) {
  return ui::GradientBackground(width, height, QColor(0x3C, 0x3C, 0x3C), ui::ToQColor(kThemeDark));
}

QPixmap Panel(int width, int height) {
  return ui::RoundedFace(
      width, height, {QColor(0x4B, 0x4B, 0x4B), QColor(0x34, 0x34, 0x34), kAccent, kCornerRadius});
}

QPixmap SwitchFace(int width, int height, bool on) {
  // Pressed in: dark, with the light from below; raised: the blue of the other buttons.
  QPixmap picture = on ? ui::RoundedFace(width, height,
                                         {QColor(0x22, 0x22, 0x22), QColor(0x3A, 0x3A, 0x3A),
                                          QColor(0x5A, 0x5A, 0x5A), kCornerRadius})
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
  return ui::RoundedFace(
      width, height, {QColor(0x3A, 0x9B, 0xE0), QColor(0x1E, 0x5F, 0xA8), kAccent, kCornerRadius});
}

}  // namespace wifi_pictures
