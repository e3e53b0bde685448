/*
 * Runs the options dialog: it builds every control at fixed places, loads the choices from
 * Config.dat (or from the last OK whose save failed) into member arrays and list widgets, and
 * writes them back on OK. The chosen-lights list mirrors stdLightIds and stdLightLux slot by slot,
 * and the chart check list mirrors cieLineFlags; the handlers keep each pair in step. The four
 * image buttons sit at design coordinates scaled to the client size, and their handlers are
 * matched by index to the Button enum. LoadAndApplyTexts must run after the language layer fills
 * the text arrays, because it copies them onto the labels and button titles and then calls
 * LoadConfig.
 */
#include "app/dialogs/Option.h"

#include <QColorDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>
#include <vector>

#include "app/art/choice_glyphs.h"
#include "app/art/dialog_parts.h"
#include "app/art/glyphs.h"
#include "app/core/program_paths.h"
#include "app/core/settings_file_read.h"
#include "app/dialogs/InputLuxForm.h"
#include "app/dialogs/settings_save_failure.h"
#include "app/forms/forms.h"
#include "colour/illuminants.h"
#include "components/TCustBtn.h"
#include "dataset/atomic_file.h"
#include "dataset/vocabulary.h"
#include "platform/ui/click_label.h"
#include "platform/ui/colour.h"
#include "platform/ui/dialog_runner.h"
#include "platform/ui/fixed_window.h"
#include "platform/ui/image.h"
#include "platform/ui/window_helpers.h"

namespace {

// The fixed client size; the design coordinates below are scaled to it.
constexpr int kClientWidth = 1039;
constexpr int kClientHeight = 405;
// The design size the buttons' places are given in.
constexpr float kDesignWidth = 1008.0f;
// The design height equals the client height, so the vertical scale is 1 and only the horizontal
// scale (1039 / 1008, about 1.0308) moves the buttons: the OK button's left of 920 becomes
// lround(948.3) = 948.
constexpr float kDesignHeight = 405.0f;
// Each colour row is drawn 24 pixels high, whatever the default item height would be.
constexpr int kColourItemHeight = 24;
constexpr int kButtonFontSize = 12;
// One check item per entry, in this order, followed by the locus item; an item's row is its index
// in cieLineFlags.
constexpr std::array<int, 11> kIsoLineKelvin = {2000, 3000, 3200, 4000, 5000, 6000,
                                                6500, 7000, 8000, 9000, 10000};
// Config.dat never holds more than this; a longer file is cut here.
constexpr std::size_t kMaxConfigBytes = kConfigFixedBytes + 2 * kMaxExportFolderUnits;

// Hands the painting of each row colour item to the form.
class ColourItemDelegate : public QStyledItemDelegate {
 public:
  // The form is not owned: the delegate is a child of the colour list, which is a child of the
  // form, so the form outlives it.
  ColourItemDelegate(const TOptionForm* form, QObject* parent)
      : QStyledItemDelegate(parent), form_(form) {}

  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override {
    // Only the item rectangle and row go to the form, so selection and hover states are not drawn.
    form_->lstColorSetDrawItem(*painter, option.rect, index.row());
  }

  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    // Keeps the default width and fixes the height, so every row gets the same 24-pixel band.
    return {QStyledItemDelegate::sizeHint(option, index).width(), kColourItemHeight};
  }

 private:
  const TOptionForm* form_;
};

}  // namespace

// The id is the row of the standard-light list, which spbt_UseClick passes straight through.
QString ChosenLightText(int id, int lux) {
  return QStringLiteral("Source: ") + QString::fromUtf8(GetStandardLightId(id)) +
         QStringLiteral("   lux:") + QString::number(lux);
}

TOptionForm::TOptionForm(QWidget* owner) : QDialog(owner) {
  setWindowTitle(QStringLiteral("Option"));
  FixWindowSize(this, kClientWidth, kClientHeight);
  DialogBackdrop(this, kClientWidth, kClientHeight);

  // These hidden images only store pictures; buttons, boxes and radios copy their faces from them
  // with Picture().
  img_check = HiddenPicture(this, glyphs::CheckBoxPicture(true));
  img_uncheck = HiddenPicture(this, glyphs::CheckBoxPicture(false));
  img_SelectA = HiddenPicture(this, glyphs::RadioPicture(true));
  img_unSelect = HiddenPicture(this, glyphs::RadioPicture(false));
  img_Black = HiddenPicture(this, glyphs::ButtonFace(72, 33, false));
  img_Blue = HiddenPicture(this, glyphs::ButtonFace(72, 33, true));

  lstBox_StdIllumiant = new QListWidget(this);
  lstBox_StdIllumiant->setGeometry(16, 40, 281, 297);
  // Row i holds light id i, which spbt_UseClick relies on when it stores the current row as the
  // id.
  for (int i = 0; i < kStandardLightCount; ++i) {
    lstBox_StdIllumiant->addItem(QString::fromUtf8(GetStandardLightId(i)) + QStringLiteral("---") +
                                 QString::fromUtf8(GetStandardLightDescription(i)));
  }
  spbt_Use = new QPushButton(QStringLiteral(">>"), this);
  spbt_Use->setGeometry(304, 136, 41, 33);
  connect(spbt_Use, &QPushButton::clicked, this, [this] { spbt_UseClick(); });
  spbt_Unuse = new QPushButton(QStringLiteral("<<"), this);
  spbt_Unuse->setGeometry(304, 184, 41, 33);
  connect(spbt_Unuse, &QPushButton::clicked, this, [this] { spbt_UnuseClick(); });
  lstBox_UseStdIllumiant = new QListWidget(this);
  lstBox_UseStdIllumiant->setGeometry(352, 40, 217, 297);

  cklstBox_CIEChartSet = new QListWidget(this);
  // Shorter than the design's 249, so the select-all box below it clears the export folder edit.
  cklstBox_CIEChartSet->setGeometry(584, 40, 217, 225);
  for (int kelvin : kIsoLineKelvin) {
    cklstBox_CIEChartSet->addItem(QStringLiteral("Color Temp. Line:") + QString::number(kelvin) +
                                  QStringLiteral("(K)"));
  }
  cklstBox_CIEChartSet->addItem(QStringLiteral("Block Body Locus"));
  // Made checkable only after all items exist; all start unchecked until LoadConfig applies the
  // saved flags.
  for (int i = 0; i < cklstBox_CIEChartSet->count(); ++i) {
    QListWidgetItem* item = cklstBox_CIEChartSet->item(i);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(Qt::Unchecked);
  }
  // Any check change copies every check into cieLineFlags; ShowChecksFromFlags blocks this signal
  // while it writes the checks itself.
  connect(cklstBox_CIEChartSet, &QListWidget::itemChanged, this,
          [this] { cklstBox_CIEChartSetClickCheck(); });
  // The box and its caption share one handler, so a click on either toggles the same state.
  btn_select_all = WhiteLabel(this, 584, 274);
  btn_select_all->setPixmap(img_uncheck->Picture());
  btn_select_all->onClick = [this](QObject* sender) { lab_select_allClick(sender); };
  lab_select_all = WhiteLabel(this, 604, 272);
  lab_select_all->onClick = [this](QObject* sender) { lab_select_allClick(sender); };

  lstColorSet = new QListWidget(this);
  lstColorSet->setGeometry(816, 40, 81, 177);
  lstColorSet->setUniformItemSizes(true);
  // Parented to the list, so the delegate is deleted with it.
  lstColorSet->setItemDelegate(new ColourItemDelegate(this, lstColorSet));
  connect(lstColorSet, &QListWidget::itemClicked, this, [this] { lstColorSetClick(); });
  ColorDialog = new QColorDialog(this);

  for (int i = 0; i < kLanguageCount; ++i) {
    // Radios are 28 pixels apart and their captions sit 2 pixels higher; the tag i names the
    // language to LanguageRadioClick.
    img_LangSelect[i] = WhiteLabel(this, 912, 40 + 28 * i);
    img_LangSelect[i]->setPixmap(img_unSelect->Picture());
    img_LangSelect[i]->SetTag(i);
    img_LangSelect[i]->onClick = [this](QObject* sender) { LanguageRadioClick(sender); };
    lab_LangSelect[i] = WhiteLabel(this, 936, 38 + 28 * i);
    lab_LangSelect[i]->setFont(QFont(QStringLiteral("微軟正黑體")));
  }
  // The name-column mode comes from Config.dat only: its selector stays hidden.
  for (int i = 0; i < kFileTitleModeCount; ++i) {
    // fileTitleMode is read and saved with the config, but these controls are never shown.
    img_FileTitle[i] = HiddenPicture(this, img_unSelect->Picture());
    img_FileTitle[i]->move(856, 224 + 28 * i);
    lab_FileTitle[i] = WhiteLabel(this, 888, 220 + 28 * i);
    lab_FileTitle[i]->setFont(QFont(QStringLiteral("微軟正黑體"), 12));
    lab_FileTitle[i]->hide();
  }
  FileTitle_lab = WhiteLabel(this, 856, 200);
  FileTitle_lab->hide();
  defaultPath_lab = WhiteLabel(this, 584, 336);
  addStdIllumiant_lab = WhiteLabel(this, 16, 16);
  cieChartSetitng_lab = WhiteLabel(this, 584, 16);
  dataColorSet_lab = WhiteLabel(this, 816, 16);
  langChoose_lab = WhiteLabel(this, 912, 16);
  path_edit = new QLineEdit(this);
  path_edit->setGeometry(584, 304, 289, 25);

  // Scales from the design size to the actual client size; see kDesignHeight for a worked value.
  const float sx = static_cast<float>(width()) / kDesignWidth;
  const float sy = static_cast<float>(height()) / kDesignHeight;
  const auto scaled = [](float value, float scale) {
    return static_cast<int>(std::lround(value * scale));
  };
  struct Place {
    float left, top, width;
    float height;
    ui::TImage* face;
  };
  // Same order as the Button enum and the handlers below: exit, OK, clear all lights, browse.
  const std::array<Place, 4> places = {{{844, 350, 72, 33, img_Black},
                                        {920, 350, 72, 33, img_Blue},
                                        {304, 350, 72, 33, img_Blue},
                                        {880, 300, 112, 33, img_Blue}}};
  const std::array<std::function<void(QObject*)>, 4> handlers = {
      [this](QObject* s) { lab_exitClick(s); }, [this](QObject* s) { lab_okClick(s); },
      [this](QObject* s) { DeleteAllStdLight_BtnClick(s); },
      [this](QObject* s) { BrowseFolderClick(s); }};
  // All three arrays have four entries; the index is also the title label's tag.
  for (std::size_t i = 0; i < buttons.size(); ++i) {
    const Place& place = places[i];
    buttons[i] = new TCustBtn(this);
    buttons[i]->Init(scaled(place.left, sx), scaled(place.top, sy), scaled(place.width, sx),
                     scaled(place.height, sy), place.face->Picture(), QString(), kButtonFontSize,
                     kWhite);
    buttons[i]->titleLabel()->SetTag(static_cast<int>(i));
    buttons[i]->titleLabel()->onClick = handlers[i];
  }

  selectAllState = 0;
  stdLightCount = 0;
  SetDefaultColors();
}

void TOptionForm::SetDefaultColors() { seriesColors = DefaultRowColors(); }

std::uint32_t TOptionForm::GetSeriesColor(int i) const {
  // An index outside the row colours gives 0 rather than reading past the array.
  if (i < 0 || i >= kRowColourCount) return 0;
  return seriesColors[static_cast<std::size_t>(i)];
}

void TOptionForm::LoadAndApplyTexts() {
  for (int i = 0; i < kLanguageCount; ++i) lab_LangSelect[i]->setText(languageNames[i]);
  for (int i = 0; i < kFileTitleModeCount; ++i) lab_FileTitle[i]->setText(titleModeTexts[i]);
  // The config is read after the radio and mode captions are set and before the colour list is
  // refilled; the list items hold only the numbers 1 to N, and the delegate paints each from
  // seriesColors.
  LoadConfig();
  lstColorSet->clear();
  QStringList numbers;
  numbers.reserve(kRowColourCount);
  for (int i = 1; i <= kRowColourCount; ++i) numbers.append(QString::number(i));
  lstColorSet->addItems(numbers);
  for (std::size_t i = 0; i < buttons.size(); ++i) {
    buttons[i]->SetTitle(buttonTitles[i], kButtonFontSize, kWhite);
  }
}

QString TOptionForm::DefaultFolderText() {
  return QFile::decodeName(QByteArray::fromStdString(DefaultExportFolder().native()));
}

// A snapshot of the members plus the folder edit's text; stdLightCount is the member, which
// SaveConfig replaces with the list's count.
OptionConfig TOptionForm::CurrentConfig() const {
  OptionConfig config;
  config.stdLightIds = stdLightIds;
  config.stdLightLux = stdLightLux;
  config.stdLightCount = stdLightCount;
  config.cieLineFlags = cieLineFlags;
  config.languageIndex = languageIndex;
  config.fileTitleMode = fileTitleMode;
  config.seriesColors = seriesColors;
  config.reservedValue = reservedValue;
  config.exportFolder = path_edit->text().toStdU16String();
  return config;
}

void TOptionForm::LoadConfig() {
  // Starts from the dialog's current values, which DecodeConfig then overwrites from the file's
  // bytes.
  OptionConfig config = CurrentConfig();
  ConfigFolder folder = ConfigFolder::kRead;
  if (unsavedConfig_) {
    // The last choices confirmed with OK could not be written: they, not the older file, stay in
    // force for this run.
    config = *unsavedConfig_;
  } else {
    const std::optional<std::string> bytes =
        ReadSettingsFile(SettingsFilePath(kConfigFile), kMaxConfigBytes);
    // When no file could be read, the members and lists keep their values and only the folder is
    // reset to the default.
    if (!bytes) {
      path_edit->setText(DefaultFolderText());
      return;
    }
    folder = DecodeConfig({reinterpret_cast<const std::uint8_t*>(bytes->data()), bytes->size()},
                          &config);
  }
  stdLightIds = config.stdLightIds;
  stdLightLux = config.stdLightLux;
  stdLightCount = config.stdLightCount;
  cieLineFlags = config.cieLineFlags;
  languageIndex = config.languageIndex;
  fileTitleMode = config.fileTitleMode;
  seriesColors = config.seriesColors;
  reservedValue = config.reservedValue;
  // The folder comes from the file, or from the default when DecodeConfig asks for it; any text
  // that is not an existing directory, empty text included, falls back to the default.
  if (folder == ConfigFolder::kRead)
    path_edit->setText(QString::fromStdU16String(config.exportFolder));
  if (folder == ConfigFolder::kDefaultFolder) path_edit->setText(DefaultFolderText());
  if (!QFileInfo(path_edit->text()).isDir()) path_edit->setText(DefaultFolderText());
  RebuildChosenList();
  ShowChecksFromFlags();
  SetLanguageIndex(languageIndex);
}

WriteOutcome TOptionForm::SaveConfig() {
  OptionConfig config = CurrentConfig();
  // Adding, removing and clearing lights change the list, not stdLightCount, so the list's row
  // count is what gets stored.
  config.stdLightCount = lstBox_UseStdIllumiant->count();
  const WriteOutcome saved = WriteSettingsFile(kConfigFile, EncodeConfig(config));
  if (saved) {
    unsavedConfig_.reset();
  } else {
    // Kept so that the next LoadConfig, such as one run on a language change, shows these choices
    // instead of the older file's.
    unsavedConfig_ = config;
  }
  return saved;
}

void TOptionForm::RebuildChosenList() {
  lstBox_UseStdIllumiant->clear();
  for (int i = 0; i < stdLightCount; ++i) {
    lstBox_UseStdIllumiant->addItem(ChosenLightText(stdLightIds[i], stdLightLux[i]));
  }
}

void TOptionForm::ShowChecksFromFlags() {
  const QSignalBlocker blocker(cklstBox_CIEChartSet);
  for (int i = 0; i < kCieLineCount; ++i) {
    cklstBox_CIEChartSet->item(i)->setCheckState(cieLineFlags[i] != 0 ? Qt::Checked
                                                                      : Qt::Unchecked);
  }
}

int TOptionForm::GetStdLights(std::int32_t* ids, std::int32_t* lux, std::uint8_t* flags) const {
  // Capped at 20, so the callers' 20-slot arrays are never written past their end.
  const int count = std::min(lstBox_UseStdIllumiant->count(), kMaxChosenLights);
  for (int i = 0; i < count; ++i) {
    ids[i] = stdLightIds[i];
    lux[i] = stdLightLux[i];
  }
  for (int i = 0; i < kCieLineCount; ++i) {
    // Flags are taken from the check list as shown, not from cieLineFlags.
    flags[i] = cklstBox_CIEChartSet->item(i)->checkState() == Qt::Checked ? 1 : 0;
  }
  return count;
}

void TOptionForm::SetLanguageIndex(int index) {
  languageIndex = index;
  for (int i = 0; i < kLanguageCount; ++i) {
    img_LangSelect[i]->setPixmap(i == index ? img_SelectA->Picture() : img_unSelect->Picture());
  }
}

void TOptionForm::spbt_UseClick() {
  const int n = lstBox_UseStdIllumiant->count();
  // The store holds 20 chosen lights: a 21st is not offered.
  if (n >= kMaxChosenLights || InputLux == nullptr) return;
  InputLux->SetButtonTitles();
  ui::RunModal(*InputLux);
  const int k = lstBox_StdIllumiant->currentRow();
  // A cancelled lux dialog or no selected standard light adds nothing; the lux dialog is still
  // shown in the second case.
  if (InputLux->GetResult() != 1 || k < 0) return;
  const int v = InputLux->GetLux();
  lstBox_UseStdIllumiant->addItem(ChosenLightText(k, v));
  // Slot n matches the list row just added.
  stdLightIds[n] = k;
  stdLightLux[n] = v;
}

void TOptionForm::spbt_UnuseClick() {
  const int i = lstBox_UseStdIllumiant->currentRow();
  const int n = lstBox_UseStdIllumiant->count();
  if (i < 0 || i >= n) return;
  delete lstBox_UseStdIllumiant->takeItem(i);
  // Shifts the later slots down by one: with n = 3 and i = 0, slot 1 goes to 0 and slot 2 to 1,
  // while slot 2 keeps its value past the new count.
  for (int j = i; j + 1 < std::min(n, kMaxChosenLights); ++j) {
    stdLightIds[j] = stdLightIds[j + 1];
    stdLightLux[j] = stdLightLux[j + 1];
  }
}

// Only the list is cleared; SaveConfig takes the count from the list, so the array slots are not
// needed.
void TOptionForm::DeleteAllStdLight_BtnClick(QObject*) { lstBox_UseStdIllumiant->clear(); }

void TOptionForm::cklstBox_CIEChartSetClickCheck() {
  for (int i = 0; i < kCieLineCount; ++i) {
    cieLineFlags[i] = cklstBox_CIEChartSet->item(i)->checkState() == Qt::Checked ? 1 : 0;
  }
}

void TOptionForm::lab_select_allClick(QObject*) {
  // The toggle ignores the current checks: with some lines checked and the state at 0, a click
  // checks all of them.
  selectAllState = selectAllState == 0 ? 1 : 0;
  const bool all = selectAllState == 1;
  btn_select_all->setPixmap(all ? img_check->Picture() : img_uncheck->Picture());
  cieLineFlags.fill(all ? 1 : 0);
  ShowChecksFromFlags();
}

void TOptionForm::lstColorSetDrawItem(QPainter& painter, const QRect& rect, int i) const {
  // The background is the row's colour, with its 1-based number drawn in white at the top left.
  painter.fillRect(rect, ui::ToQColor(GetSeriesColor(i)));
  painter.setPen(Qt::white);
  painter.drawText(rect.adjusted(1, 0, 0, 0), Qt::AlignLeft | Qt::AlignTop, QString::number(i + 1));
}

void TOptionForm::lstColorSetClick() {
  const int i = lstColorSet->currentRow();
  if (i < 0 || i >= kRowColourCount) return;
  ColorDialog->setCurrentColor(ui::ToQColor(seriesColors[i]));
  // A cancelled colour dialog keeps the old colour; the list is repainted in either case.
  if (ui::RunModal(*ColorDialog) == QDialog::Accepted) {
    seriesColors[i] = ui::FromQColor(ColorDialog->selectedColor());
  }
  lstColorSet->viewport()->update();
}

void TOptionForm::LanguageRadioClick(QObject* sender) {
  // The sender is the clicked radio label, and its tag is the language index.
  const auto* radio = dynamic_cast<ui::TClickLabel*>(sender);
  if (radio == nullptr) return;
  const int t = radio->Tag();
  if (t < 0 || t >= kLanguageCount) return;
  // The old radio is cleared only when the old index points at a radio and differs from the
  // clicked one.
  if (languageIndex >= 0 && languageIndex < kLanguageCount && languageIndex != t) {
    img_LangSelect[languageIndex]->setPixmap(img_unSelect->Picture());
  }
  // Also after an index that selected no radio, the clicked one shows the choice.
  img_LangSelect[t]->setPixmap(img_SelectA->Picture());
  languageIndex = t;
}

void TOptionForm::BrowseFolderClick(QObject*) {
  std::u16string chosen;
  if (BrowseForFolder("Select Directory", this, &chosen)) {
    // A longer path would not fit the units Config.dat keeps for the folder.
    if (chosen.size() > kMaxExportFolderUnits) {
      // Config.dat keeps at most 512 units; the old folder stays.
      ui::ShowErrorBox(this, windowTitle(),
                       QStringLiteral("The folder path is longer than %1 characters.")
                           .arg(kMaxExportFolderUnits));
      return;
    }
    path_edit->setText(QString::fromStdU16String(chosen));
  } else if (path_edit->text().isEmpty()) {
    path_edit->setText(DefaultFolderText());
  }
}

void TOptionForm::lab_okClick(QObject*) {
  // A failed save keeps the old file whole; the choices still apply until the program ends.
  if (const WriteOutcome saved = SaveConfig(); !saved) {
    ShowSettingsSaveFailure(saveFailureTexts, windowTitle(), buttonTitles[kOkButton],
                            SettingsFilePath(kConfigFile), saved.error);
  }
  accept();
}

// Closes without saving; members already changed by the handlers keep their values until the next
// LoadConfig.
void TOptionForm::lab_exitClick(QObject*) { reject(); }
