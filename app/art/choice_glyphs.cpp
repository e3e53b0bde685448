/*
 * Draws the choice controls' small pictures in their two states. The tick, the radio dot and the
 * open arrow's face all use one blue mark colour. The check box goes to the platform's check-box
 * drawer with this file's palette; the radio mark and the arrow are painted here.
 */
#include "app/art/choice_glyphs.h"

#include <QPainter>
#include <QPainterPath>

#include "platform/ui/picture_kit.h"

namespace glyphs {

namespace {

const QColor kMark(0x4D, 0x9F, 0xF2);

// The dialogs' check box: a 12-pixel box, one pixel smaller than the welcome window's.
const ui::CheckBoxPalette kCheckBox{.width = 14,
                                    .height = 15,
                                    .box = QRectF(0.5, 1.5, 12, 12),
                                    .clear = QColor(0x2C, 0x2C, 0x2C),
                                    .ticked = kMark,
                                    .tick = {QPointF(3, 7.5), QPointF(6, 10.5), QPointF(11, 4)}};

}  // namespace

QPixmap CheckBoxPicture(bool checked) { return ui::CheckBoxPicture(checked, kCheckBox); }

QPixmap RadioPicture(bool selected) {
  QPixmap pm = ui::BlankPicture(16, 16);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(Qt::white, 1.5));
  p.setBrush(Qt::NoBrush);
  // The 14-unit ring inside 16 pixels leaves a pixel on each side for half the 1.5 pen's width.
  p.drawEllipse(QRectF(1, 1, 14, 14));
  if (selected) {
    p.setPen(Qt::NoPen);
    p.setBrush(kMark);
    // The dot has the same centre as the ring, (8, 8).
    p.drawEllipse(QRectF(4, 4, 8, 8));
  }
  return pm;
}

QPixmap DropArrowPicture(bool open) {
  QPixmap pm = ui::BlankPicture(24, 20);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  p.fillRect(pm.rect(), open ? kMark : QColor(0x50, 0x50, 0x50));
  QPainterPath arrow;
  if (open) {
    // When open, the arrow points up, with its apex at y 7 over a base at y 13; when closed, it is
    // flipped.
    arrow.addPolygon(QPolygonF({QPointF(7, 13), QPointF(17, 13), QPointF(12, 7)}));
  } else {
    arrow.addPolygon(QPolygonF({QPointF(7, 7), QPointF(17, 7), QPointF(12, 13)}));
  }
  p.fillPath(arrow, Qt::white);
  return pm;
}

}  // namespace glyphs
