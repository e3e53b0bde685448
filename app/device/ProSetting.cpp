/*
 * Builds and runs the device settings dialog: four dark panels, each holding one choice as two
 * radio pictures, plus the integration time edit and an Ok button. The constructor starts from the
 * default settings, lays what ReadProConfig reads from the config file over them, and paints the
 * result with ShowSettings. Radio clicks and edit changes then write straight into settings_, and
 * the pictures are repainted from it. Ok saves settings_ whole and closes the dialog even when the
 * save fails; unsaved_ then stops LoadSettings from reading the older file back over the choices
 * in force.
 */
#include "app/device/ProSetting.h"

#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QValidator>

#include <algorithm>

#include "app/art/glyphs.h"
#include "app/core/pro_config.h"
#include "app/core/program_paths.h"
#include "app/dialogs/settings_save_failure.h"
#include "platform/ui/click_label.h"
#include "platform/ui/colour.h"
#include "platform/ui/fixed_window.h"
#include "platform/ui/image.h"
#include "platform/ui/theme_colour.h"

namespace {

constexpr int kClientWidth = 855;
constexpr int kClientHeight = 244;
constexpr int kPanelWidth = 177;
constexpr int kPanelHeight = 153;
constexpr int kPanelTop = 8;
// Left edges of the four panels in the design; LayOut pulls panel i left by i times the share each
// gap gives up.
constexpr std::array<int, 4> kPanelLeft = {16, 224, 432, 640};
// The space between two panels in the design.
constexpr int kPanelGap = kPanelLeft[1] - kPanelLeft[0] - kPanelWidth;
constexpr QRect kOkRect(730, 164, 105, 37);
constexpr int kRadioSize = 16;
constexpr int kFirstRadioY = 48;
constexpr int kSecondRadioY = 80;

// The radio pictures on the panels' colour: an empty ring, and the ring with its dot.
std::array<QPixmap, 2> RadioPictures() {
  std::array<QPixmap, 2> list;
  for (int selected = 0; selected < 2; ++selected) {
    QPixmap pm(kRadioSize, kRadioSize);
    pm.fill(ui::ToQColor(kThemeDark));
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(selected != 0 ? QColor(0x4D, 0x9F, 0xF2) : QColor(0xB0, 0xB0, 0xB0), 1.5));
    p.setBrush(Qt::NoBrush);
    // A 13 pixel circle inset 1.5 pixels, so the 1.5 pixel pen stays inside the 16 pixel picture.
    p.drawEllipse(QRectF(1.5, 1.5, 13, 13));
    if (selected != 0) {
      p.setPen(Qt::NoPen);
      p.setBrush(QColor(0x4D, 0x9F, 0xF2));
      p.drawEllipse(QRectF(4.5, 4.5, 7, 7));
    }
    p.end();
    list[static_cast<size_t>(selected)] = pm;
  }
  return list;
}

// White plain-text label sized to its own text by adjustSize, so callers give only its position;
// markup in the text is shown as written.
QLabel* Text(QWidget* parent, const QString& text, int x, int y, int pixelSize = 14) {
  auto* label = new QLabel(text, parent);
  label->setTextFormat(Qt::PlainText);
  label->move(x, y);
  QPalette palette = label->palette();
  palette.setColor(QPalette::WindowText, Qt::white);
  label->setPalette(palette);
  QFont font = label->font();
  font.setPixelSize(pixelSize);
  label->setFont(font);
  label->adjustSize();
  return label;
}

// Whole numbers within the offered range: digits only, never above the top, and below the bottom
// only on the way to a number in range.
class IntegrationTimeValidator : public QValidator {
 public:
  using QValidator::QValidator;
  State validate(QString& input, int&) const override {
    if (input.isEmpty()) return Intermediate;
    for (const QChar c : input) {
      // isDigit also accepts digits of other scripts, whose code points all lie above '9', so only
      // 0 to 9 pass.
      if (!c.isDigit() || c.unicode() > '9') return Invalid;
    }
    bool ok = false;
    const int value = input.toInt(&ok, 10);
    // A number too long for an int fails toInt and is refused like one above the top.
    if (!ok || value > kMaxIntegrationMs) return Invalid;
    // Below the bottom stays Intermediate so a user can type "1" on the way to "16"; the edit then
    // simply does not accept it as finished.
    return value < kMinIntegrationMs ? Intermediate : Acceptable;
  }
};

}  // namespace

TProSettingForm::TProSettingForm(QWidget* owner) : QDialog(owner) {
  setObjectName(QStringLiteral("ProSettingForm"));
  setWindowTitle(QStringLiteral("Setting"));
  FixWindowSize(this, kClientWidth, kClientHeight);
  // On a screen narrower than the design the panels close up rather than the dialog scrolling.
  KeepWidthOnFreeArea(this, [this](int room) {
    const int fitted = std::min(room, kClientWidth);
    if (fitted != width()) LayOut(fitted);
  });
  auto* background = new ui::TImage(this);
  background->setGeometry(0, 0, kClientWidth, kClientHeight);
  background->SetStretch(true);
  background->SetPicture(glyphs::DialogBackground(kClientWidth, kClientHeight));
  radio_imgList = RadioPictures();

  std::array<QWidget*, 4> panels{};
  for (size_t i = 0; i < panels.size(); ++i) {
    auto* panel = new QWidget(this);
    panel->setAutoFillBackground(true);
    QPalette palette = panel->palette();
    palette.setColor(QPalette::Window, ui::ToQColor(kThemeDark));
    panel->setPalette(palette);
    panels[i] = panel;
  }
  panels_ = panels;
  integrationTime_lab = Text(panels[0], QStringLiteral("Integration time"), 12, 12, 15);
  tempHumi_lab = Text(panels[1], QStringLiteral("Temp. and humidity"), 12, 12, 15);
  precisionMode_labl = Text(panels[2], QStringLiteral("Precision mode"), 12, 12, 15);
  flicker_lab = Text(panels[3], QStringLiteral("Flicker"), 12, 12, 15);

  // Eight radios, two per panel: radio n goes on panel n / 2, even n on the upper row and odd n on
  // the lower; the tag carries n to radioClick.
  for (int n = 0; n < 8; ++n) {
    auto* radio = new ui::TClickLabel(panels[static_cast<size_t>(n / 2)]);
    radio->setGeometry(12, n % 2 == 0 ? kFirstRadioY : kSecondRadioY, kRadioSize, kRadioSize);
    radio->SetTag(n);
    radio->setCursor(Qt::PointingHandCursor);
    radio->onClick = [this](QObject* sender) { radioClick(sender); };
    radio_img[static_cast<size_t>(n)] = radio;
  }
  // The captions sit one pixel above their radio's row and start just right of the 16 pixel radio
  // at x 12.
  auto_lab = Text(panels[0], QStringLiteral("Auto"), 34, kFirstRadioY - 1);
  manual_lab = Text(panels[0], QStringLiteral("Manual"), 34, kSecondRadioY - 1);
  onTemp_lab = Text(panels[1], QStringLiteral("On"), 34, kFirstRadioY - 1);
  offTemp_lab = Text(panels[1], QStringLiteral("Off"), 34, kSecondRadioY - 1);
  onPrecision_lab = Text(panels[2], QStringLiteral("On"), 34, kFirstRadioY - 1);
  offPrecision_lab = Text(panels[2], QStringLiteral("Off"), 34, kSecondRadioY - 1);
  onFlicker_lab = Text(panels[3], QStringLiteral("On"), 34, kFirstRadioY - 1);
  offFlicker_lab = Text(panels[3], QStringLiteral("Off"), 34, kSecondRadioY - 1);

  // Starts at "6" until ShowSettings puts in the stored time.
  intTime_edit = new QLineEdit(QStringLiteral("6"), panels[0]);
  intTime_edit->setGeometry(100, kSecondRadioY - 3, 50, 22);
  // Whole numbers within the range the label names; the edit refuses other keystrokes instead
  // of reporting each one.
  intTime_edit->setValidator(new IntegrationTimeValidator(intTime_edit));
  connect(intTime_edit, &QLineEdit::textChanged, this, [this] { intTime_editChange(); });
  range_lab = Text(panels[0], QStringLiteral("(6ms ~ 16s)"), 34, 104, 12);
  ms_lab = Text(panels[0], QStringLiteral("ms"), 154, kSecondRadioY - 1);
  msgIntegration_lab = Text(panels[0], QString(), 12, 124, 11);
  msgIntegration_lab->setWordWrap(true);
  // Messages wrap within the panel, leaving its margins free.
  msgIntegration_lab->setFixedWidth(kPanelWidth - 20);
  msgTempHumi_lab = Text(panels[1], QString(), 12, 110, 11);
  msgTempHumi_lab->setWordWrap(true);
  msgTempHumi_lab->setFixedWidth(kPanelWidth - 20);
  msgPrecision_lab = Text(panels[2], QString(), 12, 110, 11);
  msgPrecision_lab->setWordWrap(true);
  msgPrecision_lab->setFixedWidth(kPanelWidth - 20);

  okFace_ = new ui::TImage(this);
  okFace_->SetStretch(true);
  okFace_->SetPicture(glyphs::ButtonFace(kOkRect.width(), kOkRect.height(), true));
  ok_lab = new ui::TClickLabel(this);
  ok_lab->setText(QStringLiteral("Ok"));
  ok_lab->setAlignment(Qt::AlignCenter);
  ok_lab->SetFontColor(0xFFFFFF);
  ok_lab->setCursor(Qt::PointingHandCursor);
  ok_lab->onClick = [this](QObject* sender) { ok_labClick(sender); };

  // Must follow the creation of the panels, okFace_ and ok_lab, which LayOut places.
  LayOut(kClientWidth);

  // Defaults first, so any field the file does not supply keeps a sensible value.
  settings_ = DefaultProSettings();
  LoadSettings();
  ShowSettings();
}

void TProSettingForm::LayOut(int width) {
  // Narrower than the design, each space between the panels gives up its share of the difference
  // (down to none), and the Ok button keeps its distance from the right edge.
  const int narrower = std::max(kClientWidth - width, 0);
  // Three gaps share the lost width. Example, a width of 800: narrower is 55, each gap gives up 18
  // of its 31 pixels, so the panels start at 16, 206, 396 and 586, and Ok moves 55 left to 675.
  const int gapGivenUp = std::min(narrower / 3, kPanelGap);
  for (size_t i = 0; i < panels_.size(); ++i) {
    const int left = kPanelLeft[i] - static_cast<int>(i) * gapGivenUp;
    panels_[i]->setGeometry(left, kPanelTop, kPanelWidth, kPanelHeight);
  }
  const QRect ok = kOkRect.translated(-narrower, 0);
  okFace_->setGeometry(ok);
  ok_lab->setGeometry(ok);
  setFixedSize(width, kClientHeight);
}

// Maps pair 0 to 3 to its settings byte; any other pair falls to flicker.
std::uint8_t& TProSettingForm::Field(int pair) {
  switch (pair) {
    case 0:
      return settings_.automaticIntegration;
    case 1:
      return settings_.temperatureHumidity;
    case 2:
      return settings_.precision;
    default:
      return settings_.flicker;
  }
}

void TProSettingForm::ShowPair(int pair) {
  // Any non-zero byte counts as the first choice, so the even radio shows selected.
  const bool first = Field(pair) != 0;
  radio_img[static_cast<size_t>(2 * pair)]->setPixmap(radio_imgList[first ? 1 : 0]);
  radio_img[static_cast<size_t>(2 * pair + 1)]->setPixmap(radio_imgList[first ? 0 : 1]);
}

void TProSettingForm::ShowManualTime() {
  // Manual mode is automaticIntegration equal to zero; only then do the edit, its range, unit and
  // message show.
  const bool manual = settings_.automaticIntegration == 0;
  for (QWidget* w : {static_cast<QWidget*>(intTime_edit), static_cast<QWidget*>(range_lab),
                     static_cast<QWidget*>(ms_lab), static_cast<QWidget*>(msgIntegration_lab)}) {
    w->setVisible(manual);
  }
}

void TProSettingForm::ShowSettings() {
  for (int pair = 0; pair < 4; ++pair) ShowPair(pair);
  // The edit shows the time a measurement will use.
  const QSignalBlocker quiet(intTime_edit);
  intTime_edit->setText(
      QString::number(std::clamp(settings_.integrationTime, kMinIntegrationMs, kMaxIntegrationMs)));
  ShowManualTime();
}

void TProSettingForm::radioClick(QObject* sender) {
  const auto* radio = dynamic_cast<ui::TClickLabel*>(sender);
  if (radio == nullptr) return;
  const int n = radio->Tag();
  if (n < 0 || n > 7) return;
  // Even n (Auto, On) stores 1, odd n (Manual, Off) stores 0; ShowManualTime follows because pair
  // 0 decides whether the time edit shows.
  Field(n / 2) = n % 2 == 0 ? 1 : 0;
  ShowPair(n / 2);
  ShowManualTime();
}

void TProSettingForm::intTime_editChange() {
  bool ok = false;
  // Empty text fails toInt, so clearing the edit keeps the last time too.
  const int value = intTime_edit->text().toInt(&ok, 10);
  // A partly typed number ("1" on the way to "16") keeps the last whole one.
  if (ok && value >= kMinIntegrationMs && value <= kMaxIntegrationMs)
    settings_.integrationTime = value;
}

void TProSettingForm::ok_labClick(QObject*) {
  // A failed save keeps the old file whole; the choices still apply until the program ends.
  if (const WriteOutcome saved = SaveSettings(); !saved) {
    ShowSettingsSaveFailure(saveFailureTexts, windowTitle(), ok_lab->text(), ProConfigPath(),
                            saved.error);
  }
  // Closes with accept whether or not the save succeeded.
  accept();
}

void TProSettingForm::LoadSettings() {
  // After a failed save the file is older than the choices in force.
  if (unsaved_) return;
  ReadProConfig(ProConfigPath(), &settings_);
}

WriteOutcome TProSettingForm::SaveSettings() {
  const WriteOutcome saved = WriteSettingsFile(kProConfigFile, EncodeProSettings(settings_));
  // Remembers a failed save so LoadSettings will not read the older file over settings_.
  unsaved_ = !saved;
  return saved;
}
