#include "app/dialogs/TCustMessageBox.h"

#include <QKeyEvent>
#include <QLabel>

#include "app/art/glyphs.h"
#include "components/TCustBtn.h"
#include "platform/ui/dialog_keys.h"
#include "platform/ui/fixed_window.h"
#include "platform/ui/fonts.h"
#include "platform/ui/image.h"
#include "platform/ui/message_fit.h"

TMessageForm::TMessageForm(QWidget* owner) : QDialog(owner) {
  setWindowTitle(QStringLiteral("MessageForm"));
  FixWindowSize(this, 275, 125);
  auto* background = new ui::TImage(this);
  background->setGeometry(-45, -50, 320, 175);
  background->SetStretch(true);
  background->SetPicture(glyphs::DialogBackground(320, 175));

  messageLabel = new QLabel(this);
  messageLabel->setGeometry(16, 16, 241, 57);
  messageLabel->setTextFormat(Qt::PlainText);
  messageLabel->setWordWrap(false);
  messageLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  messageLabel->setFont(ui::FamilyFont(QStringLiteral("MS Sans Serif"), 13));
  QPalette palette = messageLabel->palette();
  palette.setColor(QPalette::WindowText, Qt::white);
  messageLabel->setPalette(palette);

  img_Blue = new ui::TImage(this);
  img_Blue->setGeometry(0, 0, 72, 33);
  img_Blue->SetPicture(glyphs::ButtonFace(72, 33, true));
  img_Blue->hide();

  button0 = new TCustBtn(this);
  button0->Init(44, 80, 72, 33, img_Blue->Picture(), QString(), 12, 0xFFFFFF);
  button0->titleLabel()->SetTag(0);
  button1 = new TCustBtn(this);
  button1->Init(164, 80, 72, 33, img_Blue->Picture(), QString(), 12, 0xFFFFFF);
  button1->titleLabel()->SetTag(1);
  for (TCustBtn* b : {button0, button1}) {
    b->titleLabel()->onClick = [this](QObject* sender) { ButtonClick(sender); };
    b->titleLabel()->setCursor(Qt::PointingHandCursor);
  }
  result_ = -1;
}

void TMessageForm::SetMessage(const QString& body, const QString& caption, const QString& title1,
                              const QString& title0) {
  // The box keeps its size: a line naming a file keeps the file's name and shortens its folder to
  // the label's width, and a body longer than the label ends in a count of the lines left out
  // rather than running past its lower edge unseen.
  const QFont& font = messageLabel->font();
  const int width = messageLabel->width();
  messageLabel->setText(ui::TextWithinHeight(ui::PathLinesWithinWidth(body, font, width), font,
                                             width, messageLabel->wordWrap(),
                                             messageLabel->height()));
  // The window caption goes through the narrow system text, as every caption of the box did.
  setWindowTitle(QString::fromUtf8(caption.toUtf8()));
  button1->SetTitle(title1, 12, 0xFFFFFF);
  button0->SetTitle(title0, 12, 0xFFFFFF);
  const bool second = !title0.isEmpty();
  button0->setVisible(second);
  button0->titleLabel()->setVisible(second);
  result_ = -1;
}

void TMessageForm::ButtonClick(QObject* titleLabel) {
  auto* label = dynamic_cast<ui::TClickLabel*>(titleLabel);
  if (label == nullptr) return;
  result_ = label->Tag();
  accept();
}

void TMessageForm::keyPressEvent(QKeyEvent* event) {
  // The image buttons are no push buttons, so the dialog finds no default button of its own.
  // Enter presses button 1, the first button of every message and the only one some show.
  if (ui::IsEnterKey(*event)) {
    ButtonClick(button1->titleLabel());
    return;
  }
  QDialog::keyPressEvent(event);
}
