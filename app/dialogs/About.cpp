/*
 * Builds the about box: a dark banner with the logo and a painted product name, a dialog
 * background below it, three text lines, a read-only change log and an OK button. OK and Enter
 * both close the box through accept, and Escape is left to QDialog.
 */
#include "app/dialogs/About.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPlainTextEdit>

#include "app/art/glyphs.h"
#include "platform/ui/align_panel.h"
#include "platform/ui/click_label.h"
#include "platform/ui/colour.h"
#include "platform/ui/dialog_keys.h"
#include "platform/ui/fixed_window.h"
#include "platform/ui/image.h"
#include "platform/ui/theme_colour.h"

namespace {

// Newest first.
constexpr char kChangeLog[] =
    "Version " DOVO_VERSION_TEXT
    " change log\n"
    "New Functions:\n"
    "1. Runs natively on Linux desktops.\n"
    "2. Meters on USB and through the BLE dongle are found without drivers.\n"
    "3. The main window and the charts follow the screen size.\n";

// A white plain-text label of fixed 440 by 24 pixels with the given pixel font size.
QLabel* TextLabel(QWidget* parent, int x, int y, int pixels) {
  auto* label = new QLabel(parent);
  label->setTextFormat(Qt::PlainText);
  label->setGeometry(x, y, 440, 24);
  QFont font = label->font();
  font.setPixelSize(pixels);
  label->setFont(font);
  QPalette p = label->palette();
  p.setColor(QPalette::WindowText, Qt::white);
  label->setPalette(p);
  return label;
}

}  // namespace

QString TAboutForm::VersionText() { return QStringLiteral(DOVO_VERSION_TEXT); }

TAboutForm::TAboutForm(QWidget* owner) : QDialog(owner) {
  setWindowTitle(QStringLiteral("About"));
  FixWindowSize(this, 535, 379);
  auto* background = new ui::TImage(this);
  // Starts below the 64 pixel banner: 64 plus 315 makes the 379 pixel height.
  background->setGeometry(0, 64, 535, 315);
  background->SetStretch(true);
  background->SetPicture(glyphs::DialogBackground(535, 315));
  auto* banner = new ui::TPanel(this);
  banner->setGeometry(0, 0, 535, 64);
  banner->SetColor(0x3C3C3C);
  auto* logo = new ui::TImage(banner);
  logo->setGeometry(12, 8, 48, 48);
  logo->SetPicture(glyphs::Logo(48));
  auto* name = new ui::TImage(banner);
  name->setGeometry(72, 12, 300, 40);
  QPixmap title(300, 40);
  // Transparent so the banner colour shows around the drawn letters.
  title.fill(Qt::transparent);
  {
    // The painter lives in this block so it finishes drawing before the picture is handed to the
    // image.
    QPainter p(&title);
    QFont f;
    f.setPixelSize(26);
    f.setBold(true);
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(title.rect(), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Orvilux"));
  }
  name->SetPicture(title);

  // The constructor leaves the first two lines without text.
  lab_about1 = TextLabel(this, 72, 88, 18);
  lab_about2 = TextLabel(this, 72, 120, 14);
  lab_about3 = TextLabel(this, 72, 144, 14);
  lab_about3->setText(QStringLiteral("Spectral light measurement and analysis"));

  changelogMemo = new QPlainTextEdit(this);
  changelogMemo->setGeometry(24, 184, 497, 145);
  changelogMemo->setReadOnly(true);
  changelogMemo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  QPalette memo = changelogMemo->palette();
  memo.setColor(QPalette::Base, ui::ToQColor(kThemeDark));
  memo.setColor(QPalette::Text, Qt::white);
  changelogMemo->setPalette(memo);
  changelogMemo->setPlainText(QString::fromUtf8(kChangeLog));

  // The face is created before the label with the same rectangle, so the label sits on top and
  // takes the clicks.
  auto* okFace = new ui::TImage(this);
  okFace->setGeometry(416, 336, 100, 33);
  okFace->SetStretch(true);
  okFace->SetPicture(glyphs::ButtonFace(100, 33, true));
  lab_ok = new ui::TClickLabel(this);
  lab_ok->setGeometry(416, 336, 100, 33);
  lab_ok->setAlignment(Qt::AlignCenter);
  lab_ok->setText(QStringLiteral("OK"));
  lab_ok->SetFontColor(0xFFFFFF);
  lab_ok->setCursor(Qt::PointingHandCursor);
  lab_ok->onClick = [this](QObject* sender) { lab_okClick(sender); };
}

void TAboutForm::lab_okClick(QObject*) { accept(); }

void TAboutForm::keyPressEvent(QKeyEvent* event) {
  // Enter closes the box as its one button does; Escape is the dialog's own.
  if (ui::IsEnterKey(*event)) {
    accept();
    return;
  }
  QDialog::keyPressEvent(event);
}
