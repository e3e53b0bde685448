/*
 * A picture widget that also acts as a button. The constructor makes a hidden clickable label next
 * to the picture. Init sizes, places and paints the picture, then SetTitle moves the label onto
 * the button's parent, over the button's rectangle, and shows it. The label is held through a
 * QPointer, so the destructor deletes it only while it still exists.
 */
#include "components/TCustBtn.h"

#include <algorithm>

#include "platform/ui/fonts.h"

TCustBtn::TCustBtn(QWidget* owner) : ui::TImage(owner) {
  // The label is a sibling of the picture, not its child, and it stays hidden until SetTitle shows
  // it.
  titleLabel_ = new ui::TClickLabel(owner);
  titleLabel_->hide();
}

TCustBtn::~TCustBtn() {
  // The label lives beside the button, so the button takes it along.
  delete titleLabel_.data();
}

void TCustBtn::Init(int left, int top, int width, int height, const QPixmap& picture,
                    const QString& title, int fontSize, std::uint32_t fontColour) {
  SetSize(width, height);
  SetPos(left, top);
  SetPicture(picture);
  SetStretch(true);
  // SetTitle comes last because it copies the geometry that the lines above have just set.
  SetTitle(title, fontSize, fontColour);
}

void TCustBtn::SetTitle(const QString& title, int fontSize, std::uint32_t fontColour) {
  ui::TClickLabel* label = titleLabel_;
  if (label == nullptr) return;
  if (label->parentWidget() != parentWidget()) label->setParent(parentWidget());
  label->setText(title);
  QFont font = label->font();
  // A size of 0 or below becomes 1, because a QFont point size must be positive.
  font.setPointSize(fontSize > 0 ? fontSize : 1);
  label->SetFontColor(fontColour);
  label->setGeometry(geometry());
  label->SetTransparent(true);
  label->setAlignment(Qt::AlignCenter);
  // The pixel height set last decides the size.
  font.setPixelSize(std::max(1, static_cast<int>(1.5 * fontSize)));
  font.setFamily(QStringLiteral("Microsoft JhengHei"));
  label->setFont(ui::WithCjkFallback(font));
  label->show();
  // Raising the label puts it above the picture, so clicks on the button's area reach it.
  label->raise();
}

void TCustBtn::SetSize(int width, int height) { resize(width, height); }

void TCustBtn::SetPos(int left, int top) { move(left, top); }
