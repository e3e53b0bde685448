/*
 * Builds the widgets the dialogs are assembled from. Each is created as a child of the given
 * parent, so the parent's Qt object tree owns and deletes it, and the caller places the rest.
 */
#include "app/art/dialog_parts.h"

#include <QFont>
#include <QPalette>
#include <cstdint>

#include "app/art/glyphs.h"
#include "dataset/vocabulary.h"
#include "platform/ui/dialog_runner.h"

namespace {}  // namespace

// It sits under any sibling created after it, since Qt stacks siblings in creation order;
// stretched, the picture fills width x height.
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
  image->hide();
  return image;
}

ui::TClickLabel* WhiteLabel(QWidget* parent, int x, int y) {
  auto* label = new ui::TClickLabel(parent);
  // Plain text keeps a caption that contains markup from being read as rich text.
  label->setTextFormat(Qt::PlainText);
  label->SetFontColor(kWhite);
  label->move(x, y);
  return label;
}

QLabel* WhiteCaption(QWidget* parent, const QString& text, int x, int y) {
  auto* label = new QLabel(text, parent);
  label->setTextFormat(Qt::PlainText);
  label->move(x, y);
  QPalette p = label->palette();
  p.setColor(QPalette::WindowText, Qt::white);
  label->setPalette(p);
  return label;
}

ui::TClickLabel* GroupTabLabel(QWidget* parent, const char* caption, int tag, int x) {
  auto* label = new ui::TClickLabel(parent);
  label->setText(QString::fromUtf8(caption));
  label->SetTag(tag);
  // Each tab is 90 x 48 and sits on the top edge; the caller spaces the tabs through the x it
  // passes.
  label->setGeometry(x, 0, 90, 48);
  label->setAlignment(Qt::AlignCenter);
  QFont font(QStringLiteral("微軟正黑體"));
  font.setPixelSize(16);
  label->setFont(font);
  label->SetFontColor(kWhite);
  label->setCursor(Qt::PointingHandCursor);
  return label;
}

void ShowInputError(QWidget* owner) {
  // The same message is both the box's text and its caption.
  const QString error = QString::fromUtf8("數值輸入錯誤");
  ui::ShowErrorBox(owner, error, error);
}
