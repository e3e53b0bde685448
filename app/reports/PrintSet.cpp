/*
 * Print-settings dialog: an editable two-column grid holds a report's header values, two panels
 * preview a product photo and a customer logo, and clickable check pictures hold one choice per
 * option group. Pictures go to the report and time-report forms as soon as they are loaded or
 * cleared; header values go only on Print or Preview, through Confirm, which sets confirmed_ and
 * print_ and accepts the dialog. Each check and button carries an integer tag that indexes its
 * text list, and OptionGroup and FirstOption map an option's tag to its group and its slot in
 * selection_. The constructor builds the widgets, then ApplyTexts fills in their texts and
 * RefreshChecks draws the checks from selection_.
 */
#include "app/reports/PrintSet.h"

#include <QLabel>
#include <QPainter>
#include <cmath>
#include <string>

#include "app/art/choice_glyphs.h"
#include "app/art/dialog_parts.h"
#include "app/art/glyphs.h"
#include "app/art/picture_file.h"
#include "app/forms/forms.h"
#include "app/reports/ReportForm.h"
#include "app/reports/TimeReport.h"
#include "components/TCustBtn.h"
#include "dataset/data_helpers.h"
#include "dataset/meta_columns.h"
#include "dataset/number_text.h"
#include "dataset/vocabulary.h"
#include "platform/report/report.h"
#include "platform/ui/click_label.h"
#include "platform/ui/colour.h"
#include "platform/ui/decimal_separator.h"
#include "platform/ui/dialog_runner.h"
#include "platform/ui/fixed_window.h"
#include "platform/ui/fonts.h"
#include "platform/ui/image.h"
#include "platform/ui/theme_colour.h"

namespace {

// Design size of the dialog; sx and sy are the real size divided by these, and every design
// coordinate of checks, labels and buttons is multiplied by them.
constexpr int kClientWidth = 601;
constexpr int kClientHeight = 576;
constexpr int kGridRowHeight = 26;
constexpr int kColumnWidth = 170;
// Grid rows above this one are fixed, so the Date, Manufacturer, Tester, Temperature and RH rows
// (0 to 4) take their values from SetInfoText, while Product, Sample No. and Reviewed can also be
// typed.
constexpr int kEditableFirstRow = 5;
// The grid's left edge 16 plus its width 337 gives 353; the word-limit caption is right-aligned
// against it.
constexpr int kGridRight = 16 + 337;

// Grid rows of the header values.
constexpr int kRowDate = 0;
// Row numbers index rowNames and the grid's second column; HeaderValues reads them in a different
// order.
constexpr int kRowManufacturer = 1;
constexpr int kRowTester = 2;
constexpr int kRowTemperature = 3;
constexpr int kRowHumidity = 4;
constexpr int kRowProduct = 5;
constexpr int kRowSample = 6;
constexpr int kRowReviewer = 7;

// Top-left corners of the pictures' boxes on the reports; the dialog's previews sit at 2, 2 in
// panels of the box size.
constexpr QPoint kPhotoOrigin{16, 9};
// kPreviewOffset insets each preview image inside its panel, leaving a border around it.
constexpr QPoint kLogoOrigin{208, 3};
constexpr int kPreviewOffset = 2;

// kNameGrey paints the first-column names, kCellLine the cell borders, and kOptionGrey the labels
// of the report-kind options, which cannot be clicked.
constexpr std::uint32_t kNameGrey = 0xB0B0B0;
constexpr std::uint32_t kCellLine = 0x6E6764;
constexpr std::uint32_t kOptionGrey = 0x808080;

// A button's position in design units and whether it gets the blue face or the black one.
struct ButtonPlace {
  int left, top;
  bool blue;
};
// Exit, Print and Preview stand in a row at the bottom right, eight units apart (the form
// file's 372, 442 and 514 had them overlap and touch).
constexpr ButtonPlace kButtons[TPrintForm::kButtonCount] = {
    {23, 532, false},  {112, 532, true}, {220, 448, false}, {304, 448, true},
    {364, 536, false}, {444, 536, true}, {524, 536, true}};

// The option of group g that stands for choice 0 in its slot.
int FirstOption(int g) { return 2 * g; }
// The group of option p, a slot of ReportOptions: the first three groups hold two options each,
// the rendering group the last four.
int OptionGroup(int p) {
  // Example: p = 3 gives 3 / 2 = group 1, whose slot counts 3 - FirstOption(1) = 1; any p from
  // FirstOption(kRendering) upward falls in the rendering group.
  return p < FirstOption(report_option::kRendering) ? p / 2 : report_option::kRendering;
}

}  // namespace

TPrintForm::TPrintForm(QWidget* owner) : QDialog(owner) {
  setWindowTitle(QStringLiteral("PrintForm"));
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowStaysOnTopHint);
  setFixedSize(kClientWidth, kClientHeight);
  KeepFixedWindowReachable(this);
  // Computed after setFixedSize, so they reflect the size the window really got.
  sx = static_cast<double>(width()) / kClientWidth;
  sy = static_cast<double>(height()) / kClientHeight;
  decimalSeparator_ = ui::DecimalSeparator();
  // CreateForms makes ReportForm and TimeReportForm before PrintForm, so these pointers are
  // already set; every later use still checks them for null.
  reportForm = ReportForm;
  timeReportForm = TimeReportForm;

  // Indexed by option tag: the two report kinds, then the CIE pair, the CCT pair and the four
  // rendering views, matching OptionGroup's layout.
  optionTexts = {QStringLiteral("One measurement"),
                 QStringLiteral("Multi-measurement"),
                 QStringLiteral("CIE 1931"),
                 QStringLiteral("CIE 1976"),
                 QStringLiteral("ANSI"),
                 QStringLiteral("SDCM"),
                 QStringLiteral("CRI radar"),
                 QStringLiteral("CRI bars"),
                 QStringLiteral("CQS radar"),
                 QStringLiteral("CQS bars")};
  // Indexed by button tag: 0 and 1 clear and open the photo, 2 and 3 the logo, then 4 Exit, 5
  // Print and 6 Preview, as ButtonClick, lab_openClick and lab_clearClick expect.
  buttonTitles = {QStringLiteral("Clear"),  QStringLiteral("Open"), QStringLiteral("Clear"),
                  QStringLiteral("Open"),   QStringLiteral("Exit"), QStringLiteral("Print"),
                  QStringLiteral("Preview")};
  // Indexed by grid row, in the order of the kRow constants.
  rowNames = {QStringLiteral("Date"),       QStringLiteral("Manufacturer"),
              QStringLiteral("Tester"),     QStringLiteral("Temperature"),
              QStringLiteral("RH"),         QStringLiteral("Product"),
              QStringLiteral("Sample No."), QStringLiteral("Reviewed")};
  photoCaption = QStringLiteral("Product photo");
  logoCaption = QStringLiteral("Customer logo");
  wordLimitText = QStringLiteral("Up to 20 characters are shown");
  groupCaptions = {QStringLiteral("Report"), QStringLiteral("CIE diagram"),
                   QStringLiteral("CCT chart"), QStringLiteral("Colour rendering")};

  DialogBackdrop(this, kClientWidth, kClientHeight);

  img_check = glyphs::CheckBoxPicture(true);
  img_uncheck = glyphs::CheckBoxPicture(false);
  img_Black = glyphs::ButtonFace(72, 33, false);
  img_Blue = glyphs::ButtonFace(72, 33, true);

  PrintGrid = new ui::TStringGrid(this);
  PrintGrid->setGeometry(16, 112, 337, 217);
  PrintGrid->SetColCount(2);
  PrintGrid->SetRowCount(kGridRows);
  PrintGrid->SetDefaultRowHeight(kGridRowHeight);
  PrintGrid->SetFixedCols(1);
  PrintGrid->SetFixedRows(kEditableFirstRow);
  PrintGrid->SetEditable(true);
  PrintGrid->SetColor(kThemeDark);
  PrintGrid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  PrintGrid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  PrintGrid->onDrawCell = [this](QPainter& painter, int col, int row, const QRect& rect,
                                 const ui::TStringGrid::CellState& state) {
    OnDrawCell(painter, col, row, rect, state);
  };

  lab_ProductPhoto = WhiteCaption(this, QString(), 24, 376);
  ProductImage_Panel = new QWidget(this);
  // The photo panel is 4 units larger than the box, so the preview at offset 2 leaves a 2-unit
  // border; the logo panel is the box size and its preview 4 units smaller.
  ProductImage_Panel->setGeometry(24, 406, kPhotoBox.width() + 4, kPhotoBox.height() + 4);
  ImageProductPhoto = new ui::TImage(ProductImage_Panel);
  ImageProductPhoto->setGeometry(kPreviewOffset, kPreviewOffset, kPhotoBox.width(),
                                 kPhotoBox.height());
  ImageProductPhoto->SetStretch(true);

  lab_Logo = WhiteCaption(this, QString(), 216, 376);
  Panel1 = new QWidget(this);
  Panel1->setGeometry(220, 406, kLogoBox.width(), kLogoBox.height());
  CustomerLogoImage = new ui::TImage(Panel1);
  CustomerLogoImage->setGeometry(kPreviewOffset, kPreviewOffset, kLogoBox.width() - 4,
                                 kLogoBox.height() - 4);
  CustomerLogoImage->SetStretch(true);

  const int groupTops[kReportOptionCount] = {88, 192, 296, 400};
  for (int g = 0; g < kReportOptionCount; ++g)
    groupLabels[g] = WhiteCaption(this, QString(), 408, groupTops[g]);
  wordLimitLab = WhiteCaption(this, QString(), 272, 336);
  wordLimitLab->setAlignment(Qt::AlignRight);

  QFont optionFont = ui::FamilyFont(QStringLiteral("Microsoft JhengHei"), 16);
  // Each check sits 22 units below the previous one and each later group another 60, e.g. p = 2 in
  // group 1 gives y = 44 + 60 + 122 = 226; its label sits 2 units higher.
  for (int p = 0; p < kOptionCount; ++p) {
    const int q = OptionGroup(p);
    auto* check = new ui::TClickLabel(this);
    check->setGeometry(static_cast<int>(416 * sx), static_cast<int>((22 * p + 60 * q + 122) * sy),
                       16, 16);
    // The tag is the option's index, which OptionClick reads back to find its group and slot.
    check->SetTag(p);
    check->setPixmap(img_uncheck);
    check->setCursor(Qt::PointingHandCursor);
    check->onClick = [this](QObject* sender) { OptionClick(sender); };
    optionChecks[p] = check;

    auto* label = new QLabel(this);
    label->setTextFormat(Qt::PlainText);
    label->setGeometry(static_cast<int>(436 * sx), static_cast<int>((22 * p + 60 * q + 120) * sy),
                       // A little taller than the design's 14 so the font is not clipped.
                       static_cast<int>(160 * sx), static_cast<int>(14 * sy) + 6);
    label->setFont(optionFont);
    QPalette palette = label->palette();
    // The report-kind options are drawn grey because OptionClick ignores clicks on them.
    palette.setColor(QPalette::WindowText,
                     ui::ToQColor(q == report_option::kKind ? kOptionGrey : kWhite));
    label->setPalette(palette);
    optionLabels[p] = label;
  }

  for (int i = 0; i < kButtonCount; ++i) {
    const ButtonPlace& place = kButtons[i];
    auto* button = new TCustBtn(this);
    button->Init(static_cast<int>(place.left * sx), static_cast<int>(place.top * sy),
                 static_cast<int>(72 * sx), static_cast<int>(33 * sy),
                 place.blue ? img_Blue : img_Black, QString(), 12, kWhite);
    // Clicks land on the title label, so the tag goes there and ButtonClick receives that label as
    // sender.
    button->titleLabel()->SetTag(i);
    button->titleLabel()->setCursor(Qt::PointingHandCursor);
    button->titleLabel()->onClick = [this](QObject* sender) { ButtonClick(sender); };
    buttons[i] = button;
  }

  // Texts come before the checks; RefreshChecks only sets pictures.
  ApplyTexts();
  RefreshChecks();
}

// QStringList::value returns an empty string past the list's end, so a shorter text list leaves
// labels blank instead of failing.
void TPrintForm::ApplyTexts() {
  for (int p = 0; p < kOptionCount; ++p) optionLabels[p]->setText(optionTexts.value(p));
  for (int i = 0; i < kButtonCount; ++i) buttons[i]->SetTitle(buttonTitles.value(i), 12, kWhite);
  for (int row = 0; row < kGridRows; ++row) PrintGrid->SetCell(0, row, rowNames.value(row));
  PrintGrid->SetColWidth(0, kColumnWidth);
  PrintGrid->SetColWidth(1, kColumnWidth);
  lab_ProductPhoto->setText(photoCaption);
  lab_ProductPhoto->adjustSize();
  lab_Logo->setText(logoCaption);
  lab_Logo->adjustSize();
  for (int g = 0; g < kReportOptionCount; ++g) {
    groupLabels[g]->setText(groupCaptions[g]);
    groupLabels[g]->adjustSize();
  }
  // Right-aligned under the grid's right edge.
  wordLimitLab->setText(wordLimitText);
  wordLimitLab->adjustSize();
  // x = 353 minus the caption's width, clamped at 0 so a caption wider than the grid starts at the
  // left edge.
  wordLimitLab->move(std::max(0, kGridRight - wordLimitLab->width()), 336);
}

// Sets the report-kind group directly, bypassing OptionClick's refusal to change it.
void TPrintForm::SetReportKind(int kind) {
  // Only the two kinds: any other value would check a picture outside the group.
  if (kind != 0 && kind != 1) return;
  selection_[report_option::kKind] = kind;
  RefreshChecks();
}

// Rounds half up: 23.5 becomes trunc(24.0) = 24, and -2.5 becomes trunc(-2.0) = -2; an unparsable,
// infinite or larger-than-1e15 value is returned unchanged.
QString TPrintForm::WholeNumberText(const QString& field) const {
  if (field.isEmpty()) return QString();
  const std::string narrow = field.toStdString();
  double value = 0;
  constexpr double kLargest = 1e15;
  if (!ReadNumber(NormalizeDecimal(narrow, decimalSeparator_), decimalSeparator_, &value) ||
      !std::isfinite(value) || std::fabs(value) > kLargest) {
    // The info editor keeps what was typed; the report shows it as it stands.
    return field;
  }
  // Adding 0.0 turns a negative zero (from -0.7, say) into "0".
  return QString::number(std::trunc(value + 0.5) + 0.0, 'f', 0);
}

// Fills only the rows that come from the info fields; Sample No. and Reviewed keep what was typed
// across rows.
void TPrintForm::SetInfoText(const std::u16string& text) {
  // Split as UTF-8: a tab byte never occurs inside a multi-byte character.
  std::array<std::string, kMetaColumnCount> fields;
  // toStdString yields UTF-8, so a non-ASCII field survives the split and the round trip back.
  SplitTabFields(QString::fromStdU16String(text).toStdString(), &fields);
  auto field = [&fields](int i) { return QString::fromStdString(fields[static_cast<size_t>(i)]); };
  PrintGrid->SetCell(1, kRowProduct, field(kColProductName));
  PrintGrid->SetCell(1, kRowManufacturer, field(kColManufacturer));
  PrintGrid->SetCell(1, kRowTester, field(kColUser));
  PrintGrid->SetCell(1, kRowDate, field(kColTimestamp));
  PrintGrid->SetCell(1, kRowTemperature, WholeNumberText(field(kColTemperature)));
  PrintGrid->SetCell(1, kRowHumidity, WholeNumberText(field(kColHumidity)));
  PrintGrid->viewport()->update();

  // An empty or missing photo path fails IsRegularFile and clears the photo, so a row without a
  // photo does not inherit the previous one.
  const QString photo = field(kColProductPhoto);
  if (!IsRegularFile(photo)) {
    ClearPicture(Picture::Photo);
    return;
  }
  QString error;
  if (!LoadPicture(photo, Picture::Photo, &error)) {
    // The photo shown so far belongs to another row: it must not print under this row's header.
    ClearPicture(Picture::Photo);
    ui::ShowErrorBox(this, QString(), error);
  }
}

// The image is fitted into its box and centred by half the leftover space, e.g. a 400×400 picture
// in a 200×100 box is shown 100×100 with dx = 50 and dy = 0; the same rectangle goes to both
// report forms, and the preview uses it shifted by kPreviewOffset inside its panel.
bool TPrintForm::LoadPicture(const QString& path, Picture kind, QString* error) {
  QImage image = LoadPictureFile(path, error);
  if (image.isNull()) return false;
  // The last loaded picture stays in Image_Buf, and the preview pixmap is taken from it.
  Image_Buf = std::move(image);
  const bool photo = kind == Picture::Photo;
  const QSize box = photo ? kPhotoBox : kLogoBox;
  const QPoint origin = photo ? kPhotoOrigin : kLogoOrigin;
  const QSize shown = FitPictureSize(Image_Buf.size(), box);
  const int dx = (box.width() - shown.width()) / 2;
  const int dy = (box.height() - shown.height()) / 2;
  const QRect onReport(origin + QPoint(dx, dy), shown);
  const QImage printed = report::FitForReport(Image_Buf);
  if (reportForm != nullptr) {
    report::ImageItem& item = photo ? reportForm->Product_QRImage : reportForm->CustLogoQRImage;
    item.box = onReport;
    item.image = printed;
  }
  if (timeReportForm != nullptr) {
    report::ImageItem& item =
        photo ? timeReportForm->Product_QRImage : timeReportForm->CustLogoQRImage;
    item.box = onReport;
    item.image = printed;
  }
  ui::TImage* preview = photo ? ImageProductPhoto : CustomerLogoImage;
  preview->setGeometry(QRect(QPoint(dx + kPreviewOffset, dy + kPreviewOffset), shown));
  preview->SetPicture(QPixmap::fromImage(Image_Buf));
  return true;
}

// Only the images are emptied; each item's box and the preview's geometry keep the last fitted
// values.
void TPrintForm::ClearPicture(Picture kind) {
  const bool photo = kind == Picture::Photo;
  if (reportForm != nullptr) {
    (photo ? reportForm->Product_QRImage : reportForm->CustLogoQRImage).image = QImage();
  }
  if (timeReportForm != nullptr) {
    (photo ? timeReportForm->Product_QRImage : timeReportForm->CustLogoQRImage).image = QImage();
  }
  (photo ? ImageProductPhoto : CustomerLogoImage)->SetPicture(QPixmap());
}

// Unchecks every option, then checks one per group at FirstOption(g) + selection_[g], so each slot
// must stay within its group's option count.
void TPrintForm::RefreshChecks() {
  for (ui::TClickLabel* check : optionChecks) check->setPixmap(img_uncheck);
  for (int g = 0; g < kReportOptionCount; ++g)
    optionChecks[FirstOption(g) + selection_[g]]->setPixmap(img_check);
}

// Out-of-range options are never checked; otherwise an option is checked when its group's slot
// points at it.
bool TPrintForm::OptionChecked(int option) const {
  if (option < 0 || option >= kOptionCount) return false;
  const int g = OptionGroup(option);
  return FirstOption(g) + selection_[g] == option;
}

// Tags below the CIE group's first option belong to the report kind and are ignored, as are tags
// past the last option.
void TPrintForm::OptionClick(QObject* sender) {
  const auto* check = dynamic_cast<ui::TClickLabel*>(sender);
  if (check == nullptr) return;
  const int t = check->Tag();
  // The report kind follows from the rows the report command was given, not from a click.
  if (t < FirstOption(report_option::kCie) || t >= kOptionCount) return;
  const int g = OptionGroup(t);
  selection_[g] = t - FirstOption(g);
  RefreshChecks();
}

// Dispatches on the button tag; tags other than 0 to 6 do nothing.
void TPrintForm::ButtonClick(QObject* sender) {
  const auto* title = dynamic_cast<ui::TClickLabel*>(sender);
  if (title == nullptr) return;
  switch (title->Tag()) {
    case 0:
    case 2:
      lab_clearClick(sender);
      break;
    case 1:
    case 3:
      lab_openClick(sender);
      break;
    case 4:
      ExitClick(sender);
      break;
    case 5:
      lab_printClick(sender);
      break;
    case 6:
      Previre_BtClick(sender);
      break;
    default:
      break;
  }
}

// Tag 1 opens the photo; any other tag (3) opens the logo. A cancelled dialog returns an empty
// name and changes nothing.
void TPrintForm::lab_openClick(QObject* sender) {
  const auto* title = dynamic_cast<ui::TClickLabel*>(sender);
  if (title == nullptr) return;
  const QString name = ui::RunOpenFileDialog(
      this, QString(),
      QStringLiteral("All Files(*.bmp, *.jpg, *.png)|*.bmp;*.jpg;*.png|*.bmp|*.jpg|*.png"));
  if (name.isEmpty()) return;
  QString error;
  if (!LoadPicture(name, title->Tag() == 1 ? Picture::Photo : Picture::Logo, &error)) {
    ui::ShowErrorBox(this, QString(), error);
  }
}

void TPrintForm::lab_clearClick(QObject* sender) {
  const auto* title = dynamic_cast<ui::TClickLabel*>(sender);
  if (title == nullptr) return;
  ClearPicture(title->Tag() == 0 ? Picture::Photo : Picture::Logo);
}

// The order is product, date, manufacturer, tester, temperature, sample, reviewer, humidity, the
// sequence SetHeaderValues receives, which differs from the grid's row order.
QStringList TPrintForm::HeaderValues() const {
  QStringList values;
  for (int row : {kRowProduct, kRowDate, kRowManufacturer, kRowTester, kRowTemperature, kRowSample,
                  kRowReviewer, kRowHumidity}) {
    values << PrintGrid->Cell(1, row);
  }
  return values;
}

// Pushes the header values to both report forms, then records that the dialog was confirmed and
// whether to print or only preview.
void TPrintForm::Confirm(bool print) {
  // A cell still being edited counts with what was typed.
  if (PrintGrid->IsEditing()) PrintGrid->CommitEdit();
  const QStringList values = HeaderValues();
  if (reportForm != nullptr) reportForm->SetHeaderValues(values);
  if (timeReportForm != nullptr) timeReportForm->SetHeaderValues(values);
  confirmed_ = true;
  print_ = print;
  accept();
}

void TPrintForm::lab_printClick(QObject*) { Confirm(true); }
void TPrintForm::Previre_BtClick(QObject*) { Confirm(false); }

void TPrintForm::ExitClick(QObject*) { reject(); }

// Every way out other than Print or Preview ends here and clears confirmed_.
void TPrintForm::reject() {
  // Escape and a closed window count as exit, whatever an earlier showing chose.
  confirmed_ = false;
  QDialog::reject();
}

// Keeps at most kShownCharacters characters, counting a surrogate pair as one, and adds "..." only
// when text was cut, e.g. with a limit of 3, "abcdef" becomes "abc...".
QString TPrintForm::ShownCellText(const QString& text) {
  // Counted in characters, so a character outside the BMP is never cut in half.
  qsizetype end = 0;
  for (int count = 0; count < kShownCharacters && end < text.size(); ++count) {
    const bool pair =
        text[end].isHighSurrogate() && end + 1 < text.size() && text[end + 1].isLowSurrogate();
    end += pair ? 2 : 1;
  }
  if (end >= text.size()) return text;
  return text.left(end) + QStringLiteral("...");
}

// Name cells in column 0 are drawn grey and in full, value cells in column 1 white and shortened;
// each cell draws its own bottom and right lines.
void TPrintForm::OnDrawCell(QPainter& painter, int col, int row, const QRect& rect,
                            const ui::TStringGrid::CellState&) {
  // The brush holds the grid's cell colour, or the highlight for the current cell.
  painter.fillRect(rect, painter.brush());
  const QString& text = PrintGrid->Cell(col, row);
  painter.setPen(ui::ToQColor(col == 1 ? kWhite : kNameGrey));
  const QString shown = col == 1 ? ShownCellText(text) : text;
  painter.drawText(rect.adjusted(4, 0, -2, 0),
                   Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, shown);
  painter.setPen(ui::ToQColor(kCellLine));
  painter.drawLine(rect.bottomLeft(), rect.bottomRight());
  painter.drawLine(rect.topRight(), rect.bottomRight());
}
