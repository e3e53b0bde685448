#include "platform/ui/speed_button.h"

#include <QPainter>
#include <QTextDocument>

namespace ui {

TSpeedButton::TSpeedButton(QWidget* parent) : QAbstractButton(parent) {
  setFocusPolicy(Qt::NoFocus);
  setAttribute(Qt::WA_Hover);
  connect(this, &QAbstractButton::clicked, this, [this] {
    if (onClick) onClick(this);
  });
}

void TSpeedButton::SetGlyph(const QPixmap& glyph) {
  glyph_ = glyph;
  update();
}

void TSpeedButton::SetHint(const QString& hint) {
  hint_ = hint;
  UpdateToolTip();
}

void TSpeedButton::SetShowHint(bool show) {
  showHint_ = show;
  UpdateToolTip();
}

void TSpeedButton::UpdateToolTip() {
  if (!showHint_) {
    setToolTip(QString());
    return;
  }
  // Hints come from the language files. A tool tip that looks like markup is shown as rich
  // text, so such a hint goes over already turned into the markup of its plain text.
  setToolTip(Qt::mightBeRichText(hint_) ? Qt::convertFromPlainText(hint_, Qt::WhiteSpaceNormal)
                                        : hint_);
}

void TSpeedButton::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  if (!flat_ || underMouse()) {
    painter.fillRect(rect(), QColor(255, 255, 255, isDown() ? 48 : 24));
  }
  QRect area = rect();
  if (!text().isEmpty()) {
    const int textHeight = fontMetrics().height();
    const QRect textRect = glyphBelow_ ? QRect(0, 0, width(), textHeight)
                                       : QRect(0, height() - textHeight, width(), textHeight);
    painter.drawText(textRect, Qt::AlignCenter, text());
    area = glyphBelow_ ? area.adjusted(0, textHeight, 0, 0) : area.adjusted(0, 0, 0, -textHeight);
  }
  if (glyph_.isNull()) return;
  // A glyph larger than the button is shrunk to fit, keeping its shape.
  QSize size = glyph_.deviceIndependentSize().toSize();
  if (size.width() > area.width() || size.height() > area.height()) {
    size.scale(area.size(), Qt::KeepAspectRatio);
  }
  QRect target(QPoint(0, 0), size);
  if (margin_ < 0) {
    target.moveCenter(area.center());
  } else {
    target.moveTopLeft(QPoint(area.left() + margin_, area.center().y() - size.height() / 2));
  }
  painter.drawPixmap(target, glyph_);
}

}  // namespace ui
