#include "app/dialogs/InputLuxForm.h"

#include <QLabel>
#include <QLineEdit>

#include <algorithm>

#include "app/art/dialog_parts.h"
#include "app/art/glyphs.h"
#include "components/TCustBtn.h"
#include "platform/ui/dialog_keys.h"
#include "platform/ui/image.h"

namespace {
// What a text that is no whole number stands for.
constexpr int kLuxWhenNoNumber = 1000;
}  // namespace

TInputLux::TInputLux(QWidget* owner) : QDialog(owner) {
  setWindowTitle(QStringLiteral("InputLux"));
  setWindowFlag(Qt::WindowStaysOnTopHint);
  // The client area of the 408 x 127 window.
  resize(392, 89);
  auto* background = new ui::TImage(this);
  background->setGeometry(0, 0, 393, 89);
  background->SetStretch(true);
  background->SetPicture(glyphs::DialogBackground(393, 89));
  TntLabel1 = new QLabel(this);
  TntLabel1->setTextFormat(Qt::PlainText);
  TntLabel1->move(16, 32);
  QPalette palette = TntLabel1->palette();
  palette.setColor(QPalette::WindowText, Qt::white);
  TntLabel1->setPalette(palette);
  luxValue_Edit = new QLineEdit(this);
  luxValue_Edit->setGeometry(112, 32, 81, 21);
  img_Black = new ui::TImage(this);
  img_Black->SetPicture(glyphs::ButtonFace(72, 33, false));
  img_Black->hide();
  img_Blue = new ui::TImage(this);
  img_Blue->SetPicture(glyphs::ButtonFace(72, 33, true));
  img_Blue->hide();

  sx_ = static_cast<float>(width()) / 392.0f;
  sy_ = static_cast<float>(height()) / 89.0f;
  auto scaled = [](float v, float s) { return static_cast<int>(v * s); };
  button0 = new TCustBtn(this);
  button0->Init(scaled(240, sx_), scaled(48, sy_), scaled(72, sx_), scaled(33, sy_),
                img_Black->Picture(), QString(), 10, 0xFFFFFF);
  button0->titleLabel()->SetTag(0);
  button0->titleLabel()->onClick = [this](QObject* sender) { lab_exitClick(sender); };
  button1 = new TCustBtn(this);
  button1->Init(scaled(312, sx_), scaled(48, sy_), scaled(72, sx_), scaled(33, sy_),
                img_Blue->Picture(), QString(), 10, 0xFFFFFF);
  button1->titleLabel()->SetTag(1);
  button1->titleLabel()->onClick = [this](QObject* sender) { lab_okClick(sender); };
}

void TInputLux::SetButtonTitles() {
  button0->SetTitle(cancelTitle, 11, 0xFFFFFF);
  button1->SetTitle(confirmTitle, 11, 0xFFFFFF);
}

void TInputLux::showEvent(QShowEvent* event) {
  result_ = 0;
  // The caption comes in the interface language: the edit starts after its last letter.
  TntLabel1->adjustSize();
  constexpr int kEditLeft = 112, kGap = 6;
  luxValue_Edit->move(std::max(kEditLeft, TntLabel1->geometry().right() + 1 + kGap),
                      luxValue_Edit->y());
  QDialog::showEvent(event);
}

void TInputLux::keyPressEvent(QKeyEvent* event) {
  // The buttons are image labels, so Enter in the value's edit would find no default button:
  // it confirms, as the confirm button does.
  if (ui::IsEnterKey(*event)) {
    lab_okClick(button1->titleLabel());
    return;
  }
  QDialog::keyPressEvent(event);
}

void TInputLux::lab_exitClick(QObject*) {
  result_ = 0;
  reject();
}

void TInputLux::lab_okClick(QObject*) {
  bool ok = false;
  const int value = luxValue_Edit->text().toInt(&ok, 10);
  // No light is computed at no or negative illuminance: the dialog stays open to be corrected.
  if (ok && value <= 0) {
    ShowInputError(this);
    return;
  }
  result_ = 1;
  lux_ = ok ? value : kLuxWhenNoNumber;
  accept();
}
