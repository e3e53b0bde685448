#include "app/art/grid_pictures.h"

#include <QPainter>
#include <QPainterPath>

#include "platform/ui/colour.h"
#include "platform/ui/picture_kit.h"

namespace grid_pictures {

namespace {

constexpr std::uint32_t kAccent = 0xE1AB83;
// The header's picture is tiled across each cell, so one column is enough.
constexpr int kTitleWidth = 1;
constexpr int kTitleHeight = 32;

}  // namespace

QPixmap TableTitle() {
  return ui::GradientBackground(kTitleWidth, kTitleHeight, QColor(0x3A, 0x39, 0x37),
                                QColor(0x23, 0x25, 0x26));
}

std::array<QPixmap, 2> CheckBoxes() {
  std::array<QPixmap, 2> boxes;
  for (int ticked = 0; ticked < 2; ++ticked) {
    QPixmap picture = ui::BlankPicture(16, 16);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(ui::ToQColor(kAccent), 1.5));
    painter.setBrush(ticked != 0 ? ui::ToQColor(kAccent) : QColor(0x26, 0x25, 0x23));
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
  painter.setBrush(QColor(0x26, 0x25, 0x23));
  painter.drawEllipse(QRectF(9, 5, 2.4, 2.4));
  painter.drawRect(QRectF(9, 9, 2.4, 6.5));
  return picture;
}

}  // namespace grid_pictures
