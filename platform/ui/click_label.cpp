/*
 * A plain-text QLabel that calls onClick with itself as sender, either after a left-button release
 * inside its own rectangle or when Click is called directly; the tag and font colour are stored
 * for handlers shared by several labels.
 */
#include "platform/ui/click_label.h"

#include <QMouseEvent>

#include "platform/ui/colour.h"

namespace ui {

TClickLabel::TClickLabel(QWidget* parent) : QLabel(parent) {
  setTextFormat(Qt::PlainText);
  SetTransparent(true);
}

void TClickLabel::SetFontColor(std::uint32_t colour) {
  fontColour_ = colour;
  QPalette p = palette();
  p.setColor(QPalette::WindowText, ToQColor(colour));
  setPalette(p);
}

void TClickLabel::SetTransparent(bool transparent) { setAutoFillBackground(!transparent); }

void TClickLabel::Click() {
  if (onClick) onClick(this);
}

void TClickLabel::mouseReleaseEvent(QMouseEvent* event) {
  QLabel::mouseReleaseEvent(event);
  // A release outside the label cancels the click.
  if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) Click();
}

}  // namespace ui
