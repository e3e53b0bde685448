/*
 * TImage keeps a pixmap and a stretch flag, and each setter schedules a repaint. paintEvent draws
 * nothing for a null picture. Otherwise it draws the picture smoothly scaled over the whole
 * control, or at its natural size from the top left, where the control's edges clip it.
 */
#include "platform/ui/image.h"

#include <QPainter>

namespace ui {

TImage::TImage(QWidget* parent) : QWidget(parent) {}

void TImage::SetPicture(const QPixmap& picture) {
  picture_ = picture;
  update();
}

void TImage::SetStretch(bool stretch) {
  stretch_ = stretch;
  update();
}

void TImage::SizeToPicture() {
  // A null picture leaves the control's size as it is.
  if (!picture_.isNull()) resize(picture_.size());
}

void TImage::paintEvent(QPaintEvent*) {
  if (picture_.isNull()) return;
  QPainter painter(this);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  if (stretch_) {
    painter.drawPixmap(rect(), picture_);
  } else {
    painter.drawPixmap(0, 0, picture_);
  }
}

TImage* StretchedPicture(QWidget* parent, const QRect& place, const QPixmap& picture, bool shown) {
  auto* image = new TImage(parent);
  image->setGeometry(place);
  image->SetStretch(true);
  image->SetPicture(picture);
  image->setVisible(shown);
  return image;
}

}  // namespace ui
