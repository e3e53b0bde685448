/*
 * Edits one measurement's metadata, given as tab-separated fields. LoadFields splits the text into
 * fields_, shows them with numbers rounded and the file name stripped of folders, and records the
 * shown text in shown_. Save runs CollectFields, which writes back only the fields whose edit text
 * differs from shown_ and marks them in edited_; afterwards the caller reads GetField and
 * FieldEdited. The photo is set through a right-click menu and tracked by photoChanged_. The time
 * and the two yes/no pictures are display only.
 */
#include "app/dialogs/InfoEditForm.h"

#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <cmath>
#include <stdexcept>

#include "app/art/dialog_parts.h"
#include "app/art/glyphs.h"
#include "app/art/picture_file.h"
#include "dataset/data_helpers.h"
#include "dataset/number_text.h"
#include "platform/ui/click_label.h"
#include "platform/ui/decimal_separator.h"
#include "platform/ui/dialog_runner.h"
#include "platform/ui/fixed_window.h"
#include "platform/ui/image.h"

namespace {

QLineEdit* Edit(QWidget* parent, int x, int y, int width) {
  auto* edit = new QLineEdit(parent);
  edit->setGeometry(x, y, width, 21);
  return edit;
}

// QString's std::string conversions use UTF-8 both ways.
QString FromNarrow(const std::string& text) { return QString::fromStdString(text); }
std::string ToNarrow(const QString& text) { return text.toStdString(); }

}  // namespace

TInfoEdit::TInfoEdit(QWidget* owner) : QDialog(owner) {
  setWindowTitle(QStringLiteral("InfoEdit"));
  FixWindowSize(this, 342, 556);
  // The separator is read once here and used to read the temperature and humidity fields.
  decimalSeparator_ = ui::DecimalSeparator();
  auto* background = new ui::TImage(this);
  background->setGeometry(0, 0, 342, 556);
  background->SetStretch(true);
  background->SetPicture(glyphs::DialogBackground(342, 556));

  emptyProductImg = glyphs::EmptyProductPicture();
  imgList = glyphs::SwitchList();

  productImg = new ui::TImage(this);
  productImg->setGeometry(16, 16, 89, 89);
  productImg->SetStretch(true);
  productImg->SetPicture(emptyProductImg);
  picture_menu = new QMenu(this);
  clearImage =
      picture_menu->addAction(QStringLiteral("Clear"), this, [this] { clear_menuClick(); });
  clearImage->setObjectName(QStringLiteral("clearImage"));
  addImage = picture_menu->addAction(QStringLiteral("Add"), this, [this] { add_menuClick(); });
  addImage->setObjectName(QStringLiteral("addImage"));
  // Right-clicking the photo opens the Clear/Add menu at the pointer.
  productImg->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(productImg, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& at) { picture_menu->popup(productImg->mapToGlobal(at)); });

  productName_label = WhiteCaption(this, QStringLiteral("Product Name"), 112, 16);
  productName_edit = Edit(this, 128, 40, 193);
  manufacture_label = WhiteCaption(this, QStringLiteral("Manufacture"), 112, 64);
  manufacture_edit = Edit(this, 128, 88, 193);
  time_label = WhiteCaption(this, QStringLiteral("Time"), 16, 120);
  time_edit = Edit(this, 88, 120, 233);
  // Display only: CollectFields never reads the time edit.
  time_edit->setEnabled(false);
  fileName_label = WhiteCaption(this, QStringLiteral("File Name"), 16, 150);
  fileName_edit = Edit(this, 88, 150, 233);
  user_label = WhiteCaption(this, QStringLiteral("User"), 16, 180);
  user_edit = Edit(this, 136, 180, 185);
  temperature_label = WhiteCaption(this, QStringLiteral("Temperature( C)"), 16, 211);
  temperature_edit = Edit(this, 208, 211, 113);
  humidity_label = WhiteCaption(this, QStringLiteral("Humidity(%)"), 16, 241);
  humidity_edit = Edit(this, 208, 241, 113);
  distance_label = WhiteCaption(this, QStringLiteral("Distance(m)"), 16, 272);
  distance_edit = Edit(this, 208, 271, 113);
  warmingTime_label = WhiteCaption(this, QStringLiteral("Lamp warming time"), 16, 302);
  warmingTime_edit = Edit(this, 208, 302, 113);
  withBackground_label = WhiteCaption(this, QStringLiteral("With background"), 16, 332);
  withBackground_img = new ui::TImage(this);
  withBackground_img->setGeometry(252, 332, 70, 20);
  pcMeasure_label = WhiteCaption(this, QStringLiteral("PC measure"), 16, 363);
  pcMeasure_img = new ui::TImage(this);
  pcMeasure_img->setGeometry(252, 362, 70, 20);
  WhiteCaption(this, QStringLiteral("GPS"), 16, 393);
  gps1_edit = Edit(this, 176, 393, 65);
  gps2_edit = Edit(this, 256, 393, 65);
  note_label = WhiteCaption(this, QStringLiteral("Note"), 16, 424);
  note_Memo = new QPlainTextEdit(this);
  note_Memo->setGeometry(16, 448, 305, 65);

  auto* saveFace = new ui::TImage(this);
  saveFace->setGeometry(138, 517, 72, 33);
  saveFace->SetStretch(true);
  saveFace->SetPicture(glyphs::ButtonFace(72, 33, true));
  saveBtn = new ui::TClickLabel(this);
  saveBtn->setGeometry(136, 520, 73, 25);
  saveBtn->setAlignment(Qt::AlignCenter);
  saveBtn->setText(QStringLiteral("Save"));
  saveBtn->SetFontColor(0xFFFFFF);
  saveBtn->setCursor(Qt::PointingHandCursor);
  saveBtn->onClick = [this](QObject* sender) { saveBtnClick(sender); };
}

// Returns empty for an empty field and the field unchanged when it does not read as a number;
// otherwise rounds half up. For example, 23.5 gives "24", 23.4 gives "23", and -2.5 gives "-2".
QString TInfoEdit::WholeNumberText(const std::string& field) const {
  if (field.empty()) return QString();
  double value = 0;
  if (!ReadNumber(NormalizeDecimal(field, decimalSeparator_), decimalSeparator_, &value)) {
    return FromNarrow(field);
  }
  // Adding 0.0 turns a negative zero (from -0.7, say) into "0".
  return QString::number(std::trunc(value + 0.5) + 0.0, 'f', 0);
}

void TInfoEdit::LoadFields(const std::string& text) {
  saved_ = false;
  std::array<std::string, kMetaColumnCount> split;
  SplitTabFields(text, &split);
  // Both numbers are read before anything is shown, so a bad one leaves the dialog as it was.
  const QString temperature = WholeNumberText(split[kColTemperature]);
  const QString humidity = WholeNumberText(split[kColHumidity]);
  fields_ = split;

  productName_edit->setText(FromNarrow(fields_[kColProductName]));
  manufacture_edit->setText(FromNarrow(fields_[kColManufacturer]));
  time_edit->setText(FromNarrow(fields_[kColTimestamp]));
  const std::string& file = fields_[kColFileName];
  // Keeps the part after the last separator of either kind: "C:\data\a.csv" shows as "a.csv".
  const size_t slash = file.find_last_of("\\/");
  fileName_edit->setText(FromNarrow(slash == std::string::npos ? file : file.substr(slash + 1)));
  user_edit->setText(FromNarrow(fields_[kColUser]));
  temperature_edit->setText(temperature);
  humidity_edit->setText(humidity);
  distance_edit->setText(FromNarrow(fields_[kColDistance]));
  warmingTime_edit->setText(FromNarrow(fields_[kColLampWarmUp]));
  gps1_edit->setText(FromNarrow(fields_[kColLatitude]));
  gps2_edit->setText(FromNarrow(fields_[kColLongitude]));
  note_Memo->setPlainText(FromNarrow(fields_[kColNotes]));

  // Only an exact "YES" counts; any other text shows the first picture of imgList.
  withBackground_ = fields_[kColWithBackground] == "YES";
  pcMeasure_ = fields_[kColPcMeasurement] == "YES";
  withBackground_img->SetPicture(imgList[withBackground_ ? 1 : 0]);
  pcMeasure_img->SetPicture(imgList[pcMeasure_ ? 1 : 0]);
  // Disabled so the two switches only show the recorded state.
  withBackground_img->setEnabled(false);
  pcMeasure_img->setEnabled(false);

  edited_.fill(false);
  photoChanged_ = false;
  // shown_ holds the text as displayed, with rounded numbers and a bare file name, as the baseline
  // CollectFields compares against.
  shown_[kColProductName] = productName_edit->text();
  shown_[kColManufacturer] = manufacture_edit->text();
  shown_[kColFileName] = fileName_edit->text();
  shown_[kColUser] = user_edit->text();
  shown_[kColTemperature] = temperature_edit->text();
  shown_[kColHumidity] = humidity_edit->text();
  shown_[kColDistance] = distance_edit->text();
  shown_[kColLampWarmUp] = warmingTime_edit->text();
  shown_[kColLatitude] = gps1_edit->text();
  shown_[kColLongitude] = gps2_edit->text();
  shown_[kColNotes] = note_Memo->toPlainText();

  const QString photo = FromNarrow(fields_[kColProductPhoto]);
  // A photo path that is not a file here shows the empty picture and leaves photoPath_ empty,
  // while the field itself is kept in fields_.
  if (IsRegularFile(photo)) {
    LoadPhoto(photo);
    // Set only after LoadPhoto returns, so a throwing load does not record the path.
    photoPath_ = fields_[kColProductPhoto];
  } else {
    productImg->SetPicture(emptyProductImg);
    photoPath_.clear();
  }
}

std::string TInfoEdit::GetField(int index) const {
  // An index outside the field range gives an empty string; FieldEdited gives false for one.
  return index >= 0 && index < kMetaColumnCount ? fields_[static_cast<size_t>(index)]
                                                : std::string();
}

bool TInfoEdit::FieldEdited(int index) const {
  return index >= 0 && index < kMetaColumnCount && edited_[static_cast<size_t>(index)];
}

void TInfoEdit::CollectFields() {
  // Only what the user changed replaces a field: the edits show rounded numbers and a bare
  // file name, and a photo that is not on this machine is not shown at all.
  auto take = [this](int index, const QString& text) {
    const auto i = static_cast<size_t>(index);
    // Worked example: temperature "23.46" shows as "23". Left alone, it compares equal and the
    // field keeps "23.46"; typing "24" replaces it and marks it edited.
    if (text == shown_[i]) return;
    fields_[i] = ToNarrow(text);
    edited_[i] = true;
  };
  take(kColProductName, productName_edit->text());
  take(kColManufacturer, manufacture_edit->text());
  take(kColFileName, fileName_edit->text());
  take(kColUser, user_edit->text());
  take(kColTemperature, temperature_edit->text());
  take(kColHumidity, humidity_edit->text());
  take(kColDistance, distance_edit->text());
  take(kColLampWarmUp, warmingTime_edit->text());
  take(kColLatitude, gps1_edit->text());
  take(kColLongitude, gps2_edit->text());
  take(kColNotes, note_Memo->toPlainText());
  // A cleared photo writes an empty path and still counts as edited.
  if (photoChanged_) {
    fields_[kColProductPhoto] = photoPath_;
    edited_[kColProductPhoto] = true;
  }
}

void TInfoEdit::saveBtnClick(QObject*) {
  CollectFields();
  // Set before accept() so the caller can read it once the modal run ends.
  saved_ = true;
  accept();
}

void TInfoEdit::LoadPhoto(const QString& path) {
  QString error;
  const QImage image = LoadPictureFile(path, &error);
  if (image.isNull()) {
    // An unreadable PNG leaves the buffer as it was; any other picture reports its error.
    if (path.contains(QStringLiteral(".PNG")) || path.contains(QStringLiteral(".png"))) return;
    throw std::runtime_error(error.toStdString());
  }
  // Image_Buf keeps the last picture loaded, which is the one shown.
  Image_Buf = QPixmap::fromImage(image);
  productImg->SetPicture(Image_Buf);
}

void TInfoEdit::add_menuClick() {
  const QString name = ui::RunOpenFileDialog(
      this, QString(),
      QStringLiteral("All Files(*.bmp, *.jpg, *.png)|*.bmp;*.jpg;*.png|*.bmp|*.jpg|*.png"));
  // An empty name means the chooser was cancelled; the photo stays as it was.
  if (name.isEmpty()) return;
  // Loaded before the path is stored, so a throw leaves photoPath_ and photoChanged_ unchanged.
  LoadPhoto(name);
  photoPath_ = ToNarrow(name);
  photoChanged_ = true;
}

void TInfoEdit::clear_menuClick() {
  productImg->SetPicture(emptyProductImg);
  photoPath_.clear();
  photoChanged_ = true;
}
