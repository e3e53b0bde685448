/*
 * Builds the shared dialog pieces: a stretched background picture over the given area, a hidden
 * image that only holds a picture, and a white plain-text click label at a position.
 */
#include "app/dialog_parts.h"

#include <cstdint>

#include "app/glyphs.h"

namespace {

constexpr std::uint32_t kWhite = 0xFFFFFF;

}  // namespace

ui::TImage* DialogBackdrop(QWidget* dialog, int width, int height) {
  auto* background = new ui::TImage(dialog);
  background->setGeometry(0, 0, width, height);
  background->SetStretch(true);
  background->SetPicture(glyphs::DialogBackground(width, height));
  return background;
}

ui::TImage* HiddenPicture(QWidget* parent, const QPixmap& picture) {
  auto* image = new ui::TImage(parent);
  image->SetPicture(picture);
  // Hidden because it is never shown itself; others take its picture.
  image->hide();
  return image;
}

ui::TClickLabel* WhiteLabel(QWidget* parent, int x, int y) {
  auto* label = new ui::TClickLabel(parent);
  label->setTextFormat(Qt::PlainText);
  label->SetFontColor(kWhite);
  label->move(x, y);
  return label;
}
