/*
 * A 64-pixel panel aligned to the top, with three stretched background images, a white title and
 * three speed buttons. Clicks on googleBtn_ and baiduBtn_ set mapMode_ to 1 and 2, which
 * GetMapMode reports. SetSpeedBtnPos places the buttons from the width at the time of the call, so
 * they keep that offset until it runs again.
 */
#include "components/TMapBar.h"

#include <QLabel>

#include "platform/ui/image.h"
#include "platform/ui/speed_button.h"

TMapBar::TMapBar(QWidget* owner) : ui::TPanel(owner) {
  leftImage_ = new ui::TImage(this);
  middleImage_ = new ui::TImage(this);
  rightImage_ = new ui::TImage(this);
  title_ = new QLabel(this);
  title_->setTextFormat(Qt::PlainText);
  googleBtn_ = new ui::TSpeedButton(this);
  zoomBtn_ = new ui::TSpeedButton(this);
  baiduBtn_ = new ui::TSpeedButton(this);
  googleBtn_->onClick = [this](QObject* sender) { googleMapClick(sender); };
  baiduBtn_->onClick = [this](QObject* sender) { baiduMapClick(sender); };
  mapMode_ = 0;
  SetChartForm();
}

void TMapBar::googleMapClick(QObject*) { mapMode_ = 1; }

void TMapBar::baiduMapClick(QObject*) { mapMode_ = 2; }

void TMapBar::SetChartForm() {
  ui::SetHeight(this, 64);
  ui::SetAlign(this, ui::Align::Top);
  QFont font = title_->font();
  font.setPointSize(11);
  title_->setFont(font);
  QPalette palette = title_->palette();
  palette.setColor(QPalette::WindowText, Qt::white);
  title_->setPalette(palette);
  title_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  for (ui::TImage* image : {leftImage_, middleImage_, rightImage_}) image->SetStretch(true);
  leftImage_->setGeometry(0, 0, 1, 64);
  // These starting widths are replaced by the alignments set below: the edge images keep 1 pixel
  // each at the sides and the middle one fills the rest.
  middleImage_->setGeometry(1, 0, 298, 64);
  rightImage_->setGeometry(299, 0, 1, 64);
  ui::SetAlign(leftImage_, ui::Align::Left);
  ui::SetAlign(rightImage_, ui::Align::Right);
  ui::SetAlign(middleImage_, ui::Align::Client);
  // The title also fills the client area, lying over the middle image.
  ui::SetAlign(title_, ui::Align::Client);
  googleBtn_->resize(58, 36);
  baiduBtn_->resize(58, 36);
  zoomBtn_->resize(38, 36);
  zoomBtn_->SetFlat(true);
  for (ui::TSpeedButton* b : {googleBtn_, zoomBtn_, baiduBtn_}) {
    b->SetMargin(-1);
    // Raising keeps each button above the aligned images and the title, which would otherwise
    // cover the buttons' area.
    b->raise();
  }
  googleBtn_->SetGlyphBelowCaption(true);
  baiduBtn_->SetGlyphBelowCaption(true);
  SetSpeedBtnPos();
}

void TMapBar::SetSpeedBtnPos() {
  const int w = width();
  // The buttons are anchored to the right edge. With a width of 300, googleBtn_ starts at 146,
  // baiduBtn_ at 204 and zoomBtn_ at 261, all 6 pixels from the top.
  baiduBtn_->move(w - 96, 6);
  googleBtn_->move(w - 154, 6);
  zoomBtn_->move(w - 39, 6);
}
