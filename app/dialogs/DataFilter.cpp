/*
 * Runs the limits dialog for the data table: a grid with one column per shown parameter and rows
 * for the upper and lower limits, group tabs that scroll it to the General, CRI, CQS or Special
 * columns, and Reset and Apply buttons. Callers are to hand over the shown-column mask with
 * SetShownColumns, then build the grid with BuildGrid and place the tabs with TabbedInit; Apply
 * reads the cells into the limit arrays, which GetLimits copies out. The dialog grows to the data
 * grid's width, but the screen's free area caps it, and the buttons then move in from the right.
 */
#include "app/dialogs/DataFilter.h"

#include <QPainter>
#include <algorithm>
#include <cfloat>
#include <cmath>

#include "app/art/dialog_parts.h"
#include "app/art/glyphs.h"
#include "app/art/grid_pictures.h"
#include "dataset/number_text.h"
#include "platform/ui/click_label.h"
#include "platform/ui/colour.h"
#include "platform/ui/decimal_separator.h"
#include "platform/ui/dialog_runner.h"
#include "platform/ui/fixed_window.h"
#include "platform/ui/image.h"
#include "platform/ui/screen.h"
#include "platform/ui/string_grid.h"
#include "platform/ui/theme_colour.h"

namespace {

constexpr int kClientWidth = 801;
constexpr int kClientHeight = 312;
constexpr int kLabelColumnWidth = 95;
constexpr std::uint32_t kHeaderText = 0xE1AB83;   // red 131, green 171, blue 225
constexpr std::uint32_t kBorder = 0x6E6764;       // red 100, green 103, blue 110
constexpr std::uint32_t kActiveGroup = 0xF29F4D;  // red 77, green 159, blue 242
// The limit grid's first column holds the row titles; parameter p stands in column p + 1 while
// every parameter before it is shown. The groups start at R1, Q1 and Duv.
constexpr int kFirstLimitColumn = 1;
constexpr int kCriFirst = kFirstLimitColumn + kParamR1;
constexpr int kCqsFirst = kFirstLimitColumn + kParamQ1;
constexpr int kSpecialFirst = kFirstLimitColumn + kParamDuv;

constexpr QRect kResetRect(587, 261, 73, 32);
constexpr QRect kApplyRect(685, 261, 100, 32);
// The limit grid keeps this much of the dialog's width for its margins.
constexpr int kGridMargins = 10;
// The data grid's width less this is the dialog's width.
constexpr int kDialogInset = 25;

// The face is stored through face so PlaceButtons can move it with its label; created first, it
// lies under the label.
ui::TClickLabel* ButtonLabel(QWidget* parent, const char* caption, QRect rect, bool blue,
                             ui::TImage** face) {
  *face = new ui::TImage(parent);
  (*face)->setGeometry(rect);
  (*face)->SetStretch(true);
  (*face)->SetPicture(glyphs::ButtonFace(rect.width(), rect.height(), blue));
  auto* label = new ui::TClickLabel(parent);
  label->setGeometry(rect);
  label->setText(QString::fromUtf8(caption));
  label->setAlignment(Qt::AlignCenter);
  label->SetFontColor(0xFFFFFF);
  label->setCursor(Qt::PointingHandCursor);
  return label;
}

}  // namespace

TDataFilterForm::TDataFilterForm(QWidget* owner) : QDialog(owner) {
  setWindowTitle(QStringLiteral("DataFileterForm"));
  FixWindowSize(this, kClientWidth, kClientHeight);
  wantedWidth_ = kClientWidth;
  // wantedWidth_ is the width before the screen's cap, so a larger free area can widen the dialog
  // back to it.
  KeepWidthOnFreeArea(this, [this](int room) {
    const int fitted = std::min(wantedWidth_, room);
    if (fitted != width()) LayOut(fitted);
  });
  decimalSeparator_ = ui::DecimalSeparator();
  auto* background = new ui::TImage(this);
  // 4000 pixels wide so a dialog widened by BuildGrid stays covered; the design-sized picture is
  // stretched over it.
  background->setGeometry(0, 0, 4000, kClientHeight);
  background->SetStretch(true);
  background->SetPicture(glyphs::DialogBackground(kClientWidth, kClientHeight));

  lab_general = GroupTabLabel(this, "General", 0, 10);
  lab_cri = GroupTabLabel(this, "CRI", 1, 110);
  lab_cqs = GroupTabLabel(this, "CQS", 2, 210);
  lab_special = GroupTabLabel(this, "Special", 3, 310);
  for (ui::TClickLabel* label : {lab_general, lab_cri, lab_cqs, lab_special}) {
    label->onClick = [this](QObject* sender) { GroupLabelClick(sender); };
  }
  for (int i = 0; i < 4; ++i) {
    auto* separator = new QWidget(this);
    separator->setAutoFillBackground(true);
    QPalette p = separator->palette();
    p.setColor(QPalette::Window, QColor(0x5A, 0x5A, 0x5A));
    separator->setPalette(p);
    // Thin separators at x 100, 200, 300 and 400, between the group tabs.
    separator->setGeometry(100 * (i + 1), 12, 1, 24);
    title_spilter[static_cast<size_t>(i)] = separator;
  }

  headerPicture_ = grid_pictures::TableTitle();
  FilterGrid = new ui::TStringGrid(this);
  // Height for the 32 pixel header, two 30 pixel limit rows and 18 pixels more.
  FilterGrid->setGeometry(5, 112, kClientWidth - 10, 32 + 30 + 30 + 18);
  FilterGrid->SetColCount(kParamCount + 1);
  FilterGrid->SetRowCount(3);
  FilterGrid->SetFixedCols(1);
  FilterGrid->SetFixedRows(1);  // the header is not a limit
  FilterGrid->SetDefaultRowHeight(30);
  FilterGrid->SetRowHeight(0, 32);
  FilterGrid->SetColWidth(0, kLabelColumnWidth);
  FilterGrid->SetColor(kThemeDark);
  FilterGrid->SetEditable(true);
  QPalette gridPalette = FilterGrid->palette();
  gridPalette.setColor(QPalette::WindowText, Qt::white);
  FilterGrid->setPalette(gridPalette);
  FilterGrid->onDrawCell = [this](QPainter& painter, int col, int row, const QRect& rect,
                                  const ui::TStringGrid::CellState&) {
    DrawCell(painter, col, row, rect);
  };

  lab_reset = ButtonLabel(this, "Reset", kResetRect, false, &resetFace_);
  lab_reset->onClick = [this](QObject* sender) { CondiReset_BtClick(sender); };
  lab_apply = ButtonLabel(this, "Apply", kApplyRect, true, &applyFace_);
  lab_apply->onClick = [this](QObject* sender) { CondiApply_BtClick(sender); };
}

void TDataFilterForm::TabbedInit() {
  for (int i = 0; i < 3; ++i) title_spilter[static_cast<size_t>(i)]->show();
  // Tabs follow in steps of the first separator's x, skipping hidden groups. Example, x0 100 with
  // CRI shown and CQS hidden: CRI moves to 110 and Special to 100 * 2 + 10 = 210.
  const int x0 = title_spilter[0]->x();
  // The flags come from project files too, where a shown group may be any non-zero byte.
  const int cri = criShown != 0 ? 1 : 0;
  const int cqs = cqsShown != 0 ? 1 : 0;
  lab_cri->setVisible(cri != 0);
  if (cri != 0) lab_cri->move(x0 + 10, 0);
  lab_cqs->setVisible(cqs != 0);
  if (cqs != 0) lab_cqs->move(x0 * (1 + cri) + 10, 0);
  lab_special->setVisible(specialShown != 0);
  if (specialShown != 0) lab_special->move(x0 * (1 + cri + cqs) + 10, 0);
  title_spilter[3]->setVisible(specialShown != 0);
}

// shown must hold kParamCount bytes; a group counts as shown when its first parameter (R1 or Q1)
// is shown.
void TDataFilterForm::SetShownColumns(const std::uint8_t* shown) {
  shownCount = 0;
  for (int i = 0; i < kParamCount; ++i) {
    shownMask[static_cast<size_t>(i)] = shown[i];
    if (shown[i] != 0) ++shownCount;
  }
  criShown = shownMask[kParamR1];
  cqsShown = shownMask[kParamQ1];
}

// paramIds and widths must hold shownCount entries, in column order; an id outside the parameters
// leaves its header empty.
void TDataFilterForm::BuildGrid(const std::int32_t* paramIds, const int* widths, int gridWidth) {
  FilterGrid->SetColCount(shownCount + 1);
  FilterGrid->SetRowCount(3);
  for (int c = 0; c < shownCount; ++c) {
    const int id = paramIds[c];
    FilterGrid->SetCell(
        c + 1, 0, id >= 0 && id < kParamCount ? paramNames[static_cast<size_t>(id)] : QString());
    FilterGrid->SetColWidth(c + 1, widths[c]);
  }
  FilterGrid->SetColWidth(0, kLabelColumnWidth);
  FilterGrid->SetCell(0, 1, upperLabel);
  FilterGrid->SetCell(0, 2, lowerLabel);
  // Kept uncapped, so the free-area callback can widen the dialog again when the screen has more
  // room.
  wantedWidth_ = std::max(gridWidth - kDialogInset, kClientWidth);
  LayOut(DialogWidth(gridWidth));
}

int TDataFilterForm::DialogWidth(int gridWidth) const {
  // As wide as the data grid, but at least as wide as the design, which shows the group labels,
  // the first columns and both buttons (a narrow grid on a small screen would leave a dialog too
  // narrow for them); never wider than the screen holds, the limit grid scrolling sideways.
  return std::min(std::max(gridWidth - kDialogInset, kClientWidth), ui::ClientRoom(*this).width());
}

void TDataFilterForm::LayOut(int width) {
  FilterGrid->resize(width - kGridMargins, FilterGrid->height());
  setFixedSize(width, kClientHeight);
  PlaceButtons(width);
}

void TDataFilterForm::PlaceButtons(int width) {
  // The buttons keep their design places where the dialog has the design width or more; in a
  // narrower one they keep their distance from its right edge.
  const int shift = std::min(0, width - kClientWidth);
  resetFace_->setGeometry(kResetRect.translated(shift, 0));
  lab_reset->setGeometry(kResetRect.translated(shift, 0));
  applyFace_->setGeometry(kApplyRect.translated(shift, 0));
  lab_apply->setGeometry(kApplyRect.translated(shift, 0));
}

void TDataFilterForm::GroupLabelClick(QObject* sender) {
  auto* clicked = dynamic_cast<ui::TClickLabel*>(sender);
  if (clicked == nullptr) return;
  for (ui::TClickLabel* label : {lab_general, lab_cri, lab_cqs, lab_special}) {
    label->SetFontColor(label == clicked ? kActiveGroup : 0xFFFFFF);
  }
  // Where the clicked group starts depends on which groups before it are hidden, since a hidden
  // group's columns drop out and later ones slide left into its place: CQS with CRI hidden starts
  // at kCriFirst.
  int first = kFirstLimitColumn;
  switch (clicked->Tag()) {
    case 1:
      first = kCriFirst;
      break;
    case 2:
      first = criShown != 0 ? kCqsFirst : kCriFirst;
      break;
    case 3:
      first = criShown != 0 && cqsShown != 0 ? kSpecialFirst
              : criShown != 0                ? kCqsFirst
                                             : kCriFirst;
      break;
    default:
      break;
  }
  FilterGrid->SetLeftCol(first);
  // Moves the current cell to the group's first column in the same row.
  FilterGrid->SetCurrent(first, FilterGrid->Row());
}

void TDataFilterForm::CondiReset_BtClick(QObject*) {
  // Ends any open edit first so its text is not written back into a cleared cell.
  FilterGrid->CommitEdit();
  for (int row = 1; row <= 2; ++row) {
    // Clears both limit rows across every parameter column, whatever the grid's current column
    // count.
    for (int col = 1; col <= kParamCount; ++col) FilterGrid->SetCell(col, row, QString());
  }
  FilterGrid->viewport()->update();
}

bool TDataFilterForm::ReadLimit(const QString& text, float* value) const {
  double number = 0;
  if (!ReadNumber(NormalizeDecimal(text.toStdString(), decimalSeparator_), decimalSeparator_,
                  &number)) {
    return false;
  }
  // The limits are kept as floats; a number beyond their range would become infinite.
  if (std::fabs(number) > FLT_MAX) return false;
  *value = static_cast<float>(number);
  return true;
}

void TDataFilterForm::CondiApply_BtClick(QObject*) {
  FilterGrid->CommitEdit();
  // Limits are stored at index c, the column's position among the shown columns.
  for (int c = 0; c < shownCount && c < kParamCount; ++c) {
    const auto i = static_cast<size_t>(c);
    limitEnabled[i] = 0;
    const QString upperText = FilterGrid->Cell(c + 1, 1);
    const QString lowerText = FilterGrid->Cell(c + 1, 2);
    // A column with either cell empty stays off without any message.
    if (upperText.isEmpty() || lowerText.isEmpty()) continue;
    float upper = 0;
    float lower = 0;
    if (ReadLimit(upperText, &upper) && ReadLimit(lowerText, &lower) && lower < upper &&
        lower > 0) {
      limitEnabled[i] = 1;
      upperLimits[i] = upper;
      lowerLimits[i] = lower;
    } else {
      ShowInputError(this);
    }
  }
  // Closes with accept even after an input error; columns that failed stay off.
  accept();
}

// Each array must hold kParamCount entries; any becomes 1 when at least one limit is on.
void TDataFilterForm::GetLimits(float* upper, float* lower, std::uint8_t* enabled,
                                std::uint8_t* any) const {
  *any = 0;
  for (size_t i = 0; i < static_cast<size_t>(kParamCount); ++i) {
    upper[i] = upperLimits[i];
    lower[i] = lowerLimits[i];
    enabled[i] = limitEnabled[i];
    if (limitEnabled[i] != 0) *any = 1;
  }
}

void TDataFilterForm::DrawCell(QPainter& painter, int col, int row, const QRect& rect) {
  const QString& text = FilterGrid->Cell(col, row);
  if (row == 0) {
    painter.fillRect(rect, ui::ToQColor(kThemeDark));
    // The header tile is drawn over the dark fill so any transparent parts show the theme colour.
    painter.drawTiledPixmap(rect, headerPicture_);
    QFont font = painter.font();
    font.setPointSize(10);
    painter.setFont(font);
    painter.setPen(ui::ToQColor(kHeaderText));
    painter.drawText(rect, Qt::AlignCenter | Qt::TextSingleLine, text);
  } else if (col == 0) {
    painter.fillRect(rect, ui::ToQColor(kThemeDark));
    painter.drawText(rect, Qt::AlignCenter | Qt::TextSingleLine, text);
  } else {
    // Value cells use whatever brush the grid has set on the painter, with the text right-aligned
    // 2 pixels from the left and 4 from the right.
    painter.fillRect(rect, painter.brush());
    painter.drawText(rect.adjusted(2, 0, -4, 0),
                     Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine, text);
  }
  // Each cell draws its own bottom and right edges, which together form the grid lines.
  painter.setPen(ui::ToQColor(kBorder));
  painter.drawLine(rect.left(), rect.bottom(), rect.right(), rect.bottom());
  painter.drawLine(rect.right(), rect.top(), rect.right(), rect.bottom());
}
