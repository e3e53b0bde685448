/*
 * Puts language texts and colours on Qt controls. Every setter returns at once on a null target,
 * so callers need not check the pointer. SetAutoSizeText and SetColours build on SetLabelText and
 * SetBackground, adding the resize or the text colours after them.
 */
#include "language/text_targets.h"

#include <QAction>
#include <QLabel>
#include <QTextDocument>

#include "platform/ui/colour.h"

namespace texts {

void SetLabelText(QLabel* label, const QString& text) {
  if (label == nullptr) return;
  // The format is fixed before the text is set, so a text that looks like markup is never parsed
  // as markup.
  label->setTextFormat(Qt::PlainText);
  label->setText(text);
}

void SetAutoSizeText(QLabel* label, const QString& text) {
  if (label == nullptr) return;
  SetLabelText(label, text);
  // The resize follows the text, so the label's size fits the new text and not the old one.
  label->adjustSize();
}

void SetHint(QWidget* widget, const QString& text) {
  if (widget == nullptr) return;
  // convertFromPlainText escapes the markup and keeps line breaks. A text that does not look like
  // markup is already shown plainly, so it is passed on unchanged.
  widget->setToolTip(
      Qt::mightBeRichText(text) ? Qt::convertFromPlainText(text, Qt::WhiteSpaceNormal) : text);
}

void SetMenuText(QAction* action, const QString& text) {
  if (action == nullptr) return;
  QString shown = text;
  // The replace works on a copy. For example, "Save & Exit" becomes "Save && Exit", which the menu
  // shows as "Save & Exit".
  action->setText(shown.replace(QLatin1Char('&'), QLatin1String("&&")));
}

void SetBackground(QWidget* widget, std::uint32_t background) {
  if (widget == nullptr) return;
  QPalette palette = widget->palette();
  palette.setColor(QPalette::Window, ui::ToQColor(background));
  // Base is set as well, so the item area of lists and edits takes the same background as the
  // window area.
  palette.setColor(QPalette::Base, ui::ToQColor(background));
  widget->setPalette(palette);
  widget->setAutoFillBackground(true);
}

void SetColours(QWidget* widget, std::uint32_t background, std::uint32_t font) {
  if (widget == nullptr) return;
  SetBackground(widget, background);
  // The palette is read again after SetBackground has stored its colours, so writing it back keeps
  // them.
  QPalette palette = widget->palette();
  palette.setColor(QPalette::WindowText, ui::ToQColor(font));
  palette.setColor(QPalette::Text, ui::ToQColor(font));
  widget->setPalette(palette);
}

}  // namespace texts
