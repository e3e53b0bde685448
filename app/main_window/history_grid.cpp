// The main window's data grid: one line per row with its formatted parameters, the statistics
// lines, the name column, the selection boxes and the limit marks.
#include <QFontMetrics>
#include <QLabel>
#include <QPainter>
#include <algorithm>
#include <cmath>

#include "app/art/grid_pictures.h"
#include "app/dialogs/DataFilter.h"
#include "app/dialogs/InfoEditForm.h"
#include "app/dialogs/Option.h"
#include "app/forms/forms.h"
#include "app/main_window/History.h"
#include "components/TSpectrum.h"
#include "dataset/column_statistics.h"
#include "dataset/data_helpers.h"
#include "dataset/limits.h"
#include "dataset/measure_table.h"
#include "dataset/number_text.h"
#include "dataset/vocabulary.h"
#include "foundation/utf16.h"
#include "platform/ui/colour.h"
#include "platform/ui/decimal_separator.h"
#include "platform/ui/dialog_runner.h"
#include "platform/ui/theme_colour.h"
#include "platform/ui/timer.h"

namespace {

constexpr int kFixedCols = 5;
constexpr int kHeaderHeight = 32;
constexpr int kRowHeight = 22;
constexpr int kFixedWidths[kFixedCols] = {25, 25, 25, 30, 150};
// Beyond this width of the grid's panel the parameter columns are stretched to fill it.
constexpr int kStretchFromWidth = 705;
constexpr int kTipX = 120;
// The tip shows at most this many pixels of a file name.
constexpr int kTipMaxWidth = 600;

constexpr std::uint32_t kAccent = 0xE1AB83;
constexpr std::uint32_t kLine = 0x6E6764;
constexpr std::uint32_t kMarkRed = 0x0000FF;
constexpr std::uint32_t kCircleGrey = 0x969696;
constexpr std::uint32_t kTipBackground = 0x969696;

// The device model codes in the order of the device icons.
constexpr int kIconCodes[4] = {kModelKvt, kModelKvq, kModelKvx, kModelKvz};

QString ToQ(const std::u16string& text) { return QString::fromStdU16String(text); }

// The part of a path after its last folder separator; project files written on Windows carry
// backslashes.
std::u16string WithoutFolders(const std::u16string& path) {
  const size_t slash = path.find_last_of(u"/\\");
  return slash == std::u16string::npos ? path : path.substr(slash + 1);
}

// The row number's marker in a cell of column 1: the ellipse (L + 5, T + 2, R - 5, B - 2),
// widened up to the cell's inner width (its right edge is a grid line) for a longer number.
grid_pictures::NumberMarker NumberMarkerInCell(const QString& number, const QFont& font,
                                               const QRect& cell, const QColor& fill,
                                               const QPaintDevice* device) {
  const QRectF preferred(QPointF(cell.left() + 5, cell.top() + 2),
                         QPointF(cell.right() - 5 + 1, cell.bottom() - 2 + 1));
  const QRectF widest(QPointF(cell.left() + 1, preferred.top()),
                      QPointF(cell.right(), preferred.bottom()));
  return grid_pictures::FitNumberMarker(number, font, preferred, widest, fill, device);
}

// The row number at (L + 6, T + 2). A four-digit number is wider than that leaves: it takes the
// cell's width up to its right grid line, smaller where it must, and is never cut.
void DrawRowNumber(QPainter& painter, const QString& number, const QRect& cell) {
  const QRectF inset(cell.left() + 6, cell.top() + 2, cell.width() - 6, cell.height() - 2);
  const QRectF whole(cell.left() + 1, inset.top(), cell.width() - 2, inset.height());
  const QFont font = painter.font();
  const grid_pictures::NumberText fitted =
      grid_pictures::FitNumberText(number, font, inset, whole, painter.device());
  painter.setFont(fitted.font);
  painter.drawText(fitted.box, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, number);
  painter.setFont(font);
}

void SetFontSize(QPainter& painter, int points) {
  QFont font = painter.font();
  font.setPointSize(points);
  painter.setFont(font);
}

}  // namespace

void THistoryForm::ConnectDataGrid() {
  img_tabletitle = grid_pictures::TableTitle();
  check_imgList = grid_pictures::CheckBoxes();
  icon_imgList = grid_pictures::DeviceIcons();
  infoEdit_img = grid_pictures::InfoEdit();

  DataGrid->SetDefaultRowHeight(kRowHeight);
  DataGrid->SetColCount(kFixedCols + 1);
  DataGrid->SetRowCount(2);
  DataGrid->SetFixedCols(kFixedCols);
  DataGrid->SetFixedRows(1);
  DataGrid->SetRowHeight(0, kHeaderHeight);
  DataGrid->onDrawCell = [this](QPainter& painter, int col, int row, const QRect& rect,
                                const ui::TStringGrid::CellState& state) {
    OnDrawCell(painter, col, row, rect, state);
  };
  DataGrid->onSelectCell = [this](int col, int row, bool* canSelect) {
    OnSelect(col, row, canSelect);
  };
  DataGrid->onMouseDown = [this](Qt::MouseButton button, QPoint at) {
    DataGridMouseDown(button, at);
  };
  DataGrid->onMouseMove = [this](QPoint at) { DataGridMouseMove(at); };

  completeFileName_lab = new QLabel(DataGrid->viewport());
  completeFileName_lab->setTextFormat(Qt::PlainText);
  completeFileName_lab->setAutoFillBackground(true);
  QPalette tipPalette = completeFileName_lab->palette();
  tipPalette.setColor(QPalette::Window, ui::ToQColor(kTipBackground));
  tipPalette.setColor(QPalette::WindowText, Qt::black);
  completeFileName_lab->setPalette(tipPalette);
  completeFileName_lab->hide();
}

void THistoryForm::RefreshRows() {
  BuildGrid(rowCount);
  FillGridValues();
  ComputeStatistics();
  FillStatisticsRows();
  FillNameColumn();
  // Each producer of rows then shows its row with ShowRowOnCharts.
}

QString THistoryForm::FileRowName(const CMeasureTable& table, int file, int mode) {
  auto entry = [&](int column) {
    const CMeasureTable::Column* entries = table.GetColumn(column);
    return entries != nullptr && file < static_cast<int>(entries->size())
               ? (*entries)[static_cast<size_t>(file)]
               : std::u16string();
  };
  const std::u16string fileName = WithoutFolders(entry(kColFileName));
  std::u16string name = mode == 1   ? entry(kColProductName)
                        : mode == 2 ? entry(kColManufacturer)
                                    : fileName;
  if (name.empty() || name == u"N/A") name = fileName;
  for (const char16_t* suffix : {u".TXT", u".txt"}) {
    const std::u16string_view s(suffix);
    if (name.size() >= s.size() && std::u16string_view(name).substr(name.size() - s.size()) == s) {
      name.resize(name.size() - s.size());
      break;
    }
  }
  return ToQ(name);
}

QString THistoryForm::FormatValue(int decimals, int digits, float value) const {
  return QString::fromLatin1(
      ::FormatValue(value, decimals, digits, measureTable->DecimalSeparator()));
}

void THistoryForm::BuildGrid(int n) {
  n = std::clamp(n, 0, kMaxDataRows);
  DataGrid->SetRowCount(n + (statisticsOn != 0 ? 1 + kStatisticsRows : 1));
  DataGrid->SetColCount(paramCount + kFixedCols);
  DataGrid->SetFixedCols(kFixedCols);
  DataGrid->SetFixedRows(1);
  DataGrid->SetRowHeight(0, kHeaderHeight);
  for (int j = 0; j < paramCount; ++j) {
    const int id = paramIds[static_cast<size_t>(j)];
    DataGrid->SetCell(kFixedCols + j, 0,
                      id >= 0 && id < kParamCount ? uiTexts[static_cast<size_t>(id)] : QString());
  }
  for (int c = 0; c < kFixedCols; ++c) DataGrid->SetColWidth(c, kFixedWidths[c]);
  for (int group = 0; group < 4; ++group) FitGroupColumnWidths(group);
  DataGrid->Cells().ClearRows(1);
  DataGrid->SetCell(THistoryForm::kNameColumn, 0, uiTexts[kNameColumnText]);
  DataGrid->viewport()->update();
  // The chart-bar commands act on the current row: one left past the rows would make them do
  // nothing until a row is picked. The grid keeps its own current row within its new lines,
  // which may put the highlight on a statistics line: it goes back to the current row.
  if (gridRow > std::max(n, 1) || DataGrid->Row() != gridRow) SelectGridRow(std::min(gridRow, n));
}

void THistoryForm::FitGroupColumnWidths(int group) {
  const bool cri = limitFlags[kCriShownFlag] != 0;
  const bool cqs = limitFlags[kCqsShownFlag] != 0;
  // Parameter columns a to b - 1, counted as where each group stands while every group before it
  // is shown: the groups start at R1, Q1 and Duv.
  int a = 0;
  int b = 0;
  switch (group) {
    case 0:
      a = 0, b = kParamR1;
      break;
    case 1:
      if (!cri) return;
      a = kParamR1, b = kParamQ1;
      break;
    case 2:
      if (!cqs) return;
      a = kParamQ1, b = kParamDuv;
      break;
    case 3:
      a = cri && cqs ? kParamDuv : cri || cqs ? kParamQ1 : kParamR1;
      b = paramCount;
      break;
    default:
      return;
  }
  b = std::min(b, paramCount);
  if (a >= b) return;
  const QFontMetrics metrics(DataGrid->font());
  std::vector<int> widths;
  int sum = 0;
  for (int j = a; j < b; ++j) {
    const QString& header = DataGrid->Cell(kFixedCols + j, 0);
    int w =
        (measureHeaderText ? measureHeaderText(header) : metrics.horizontalAdvance(header)) + 20;
    const ValueFormat format = ParamValueFormat(paramIds[static_cast<size_t>(j)]);
    w = std::max(w, (format.decimals + format.digits) * 10);
    widths.push_back(w);
    sum += w;
  }
  double f = 1;
  if (MainPanel->width() > kStretchFromWidth) {
    f = static_cast<double>(MainPanel->width() - 255) / (sum + 9);
    if (f < 1) f = 1;
  }
  for (int j = a; j < b; ++j) {
    DataGrid->SetColWidth(kFixedCols + j,
                          static_cast<int>(std::lround(widths[static_cast<size_t>(j - a)] * f)));
  }
}

void THistoryForm::FillGridValues() {
  ui::GridCells& cells = DataGrid->Cells();
  const int rows = std::min(rowCount, paramTable.Capacity());
  for (int r = 0; r < rows; ++r) {
    cells.SetCell(1, r + 1, QString::number(r + 1));
    const float* values = paramTable.Row(r);
    for (int j = 0; j < paramCount && j < paramTable.Width(); ++j) {
      const ValueFormat format = ParamValueFormat(paramIds[static_cast<size_t>(j)]);
      cells.SetCell(kFixedCols + j, r + 1, FormatValue(format.decimals, format.digits, values[j]));
    }
  }
  DataGrid->viewport()->update();
}

void THistoryForm::ComputeStatistics() {
  if (statisticsOn == 0) return;
  std::vector<float> stats(static_cast<size_t>(4 * paramCount), 0.0f);
  const int measured = std::min(measuredCount, paramTable.Capacity());
  if (measured > 0) {
    for (int i = 0; i < paramCount && i < paramTable.Width(); ++i) {
      const ColumnStatistics column =
          StatisticsOfColumn(measured, [&](int r) { return paramTable.Row(r)[i]; });
      // In the order of the statistics lines.
      float* out = &stats[static_cast<size_t>(4 * i)];
      out[0] = column.maximum;
      out[1] = column.minimum;
      out[2] = column.range;
      out[3] = column.average;
    }
  }
  if (statsTable.Width() != 4 * paramCount)
    statsTable.Init(-1, -1, -1, 4 * paramCount, 0, -1, true);
  // A refused row empties the table: the statistics rows then show missing values, not those of
  // an older data set.
  if (!statsTable.PutRow(stats, 0)) statsTable.Init(-1, -1, 0, -1, 0, -1, true);
}

void THistoryForm::FillStatisticsRows() {
  if (statisticsOn == 0) return;
  const float* stats = statsTable.Row(0);
  const int first = DataGrid->RowCount() - kStatisticsRows;
  for (int k = 0; k < kStatisticsRows; ++k) {
    const int s = first + k;
    DataGrid->SetCell(THistoryForm::kNameColumn, s, statisticsTitles[static_cast<size_t>(k)]);
    DataGrid->SetCell(0, s, QString());
    for (int j = 0; j < paramCount; ++j) {
      const ValueFormat format = ParamValueFormat(paramIds[static_cast<size_t>(j)]);
      const float v =
          stats != nullptr && 4 * j + k < statsTable.Width() ? stats[4 * j + k] : kMissingValue;
      DataGrid->SetCell(kFixedCols + j, s, FormatValue(format.decimals, format.digits, v));
    }
  }
}

void THistoryForm::FillNameColumn() {
  const int mode = OptionForm != nullptr ? OptionForm->GetFileTitleMode() : 0;
  int gridRowOfFile = 1;
  for (int file = 0; file < measureTable->GetFileCount(); ++file) {
    const QString name = FileRowName(*measureTable, file, mode);
    for (int k = 0; k < measureTable->GetFileRowCount(file); ++k)
      DataGrid->SetCell(THistoryForm::kNameColumn, gridRowOfFile++, name);
  }
  // The standard-light rows follow the measured ones, named after the lights they were computed
  // from: the options dialog may list others by now (its saved choice after an Exit).
  for (int i = 0; i < stdLightCount && measuredCount + i < rowCount; ++i)
    DataGrid->SetCell(THistoryForm::kNameColumn, measuredCount + 1 + i, stdLightNames.value(i));
  DataGrid->viewport()->update();
}

bool THistoryForm::IsOutOfLimits(int column, int row) const {
  if (column < 0 || column >= kParamCount || limitFlags[static_cast<size_t>(column)] == 0)
    return false;
  const float* values = paramTable.Row(row);
  if (values == nullptr || column >= paramTable.Width()) return false;
  const float v = values[column];
  // "Not at least the lower limit" also catches a missing -999 and not-a-number.
  return v > upperLimits[static_cast<size_t>(column)] ||
         !(v >= lowerLimits[static_cast<size_t>(column)]);
}

void THistoryForm::OnDrawCell(QPainter& painter, int col, int row, const QRect& rect,
                              const ui::TStringGrid::CellState&) {
  const QString& text = DataGrid->Cell(col, row);
  const int r = row - 1;
  const int L = rect.left();
  const int T = rect.top();
  const bool measured = r >= 0 && r < measuredCount;
  const bool marks = limitFlags[kLimitMarksFlag] != 0;

  if (row == 0) {
    painter.fillRect(rect, ui::ToQColor(kThemeDark));
    painter.drawTiledPixmap(rect, img_tabletitle);
    SetFontSize(painter, 10);
    painter.setPen(ui::ToQColor(kAccent));
    painter.drawText(rect, Qt::AlignCenter | Qt::TextSingleLine, text);
    if (col == 0 && dataPresent != 0) {
      bool all = measuredCount > 0;
      for (int i = 0; i < measuredCount && all; ++i) all = rowSelected[static_cast<size_t>(i)] != 0;
      painter.drawPixmap(L + 3, T + 4, check_imgList[all ? 1 : 0]);
    }
    return;
  }

  if (col >= kFixedCols) {
    if (marks && measured && IsOutOfLimits(col - kFixedCols, r)) {
      painter.fillRect(rect, ui::ToQColor(kMarkRed));
      painter.setPen(Qt::white);
    } else if (dataPresent == 0) {
      // The empty grid's one blank row holds nothing to select: no highlight on it.
      painter.fillRect(rect, ui::ToQColor(DataGrid->Color()));
    } else {
      painter.fillRect(rect, painter.brush());
    }
    painter.drawText(rect, Qt::AlignCenter | Qt::TextSingleLine, text);
  } else {
    painter.fillRect(rect, ui::ToQColor(kThemeDark));
    SetFontSize(painter, 8);
    switch (col) {
      case 4:
        painter.drawText(rect.adjusted(2, 0, 0, 0),
                         Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text);
        break;
      case 1:
        if (multiDataMode != 0 && r < rowCount) {
          const bool selected = rowSelected[static_cast<size_t>(r)] != 0;
          const QColor circle =
              ui::ToQColor(selected ? rowColors[static_cast<size_t>(r)] : kCircleGrey);
          const grid_pictures::NumberMarker marker =
              NumberMarkerInCell(text, painter.font(), rect, circle, painter.device());
          painter.setRenderHint(QPainter::Antialiasing);
          painter.setPen(circle);
          painter.setBrush(circle);
          painter.drawEllipse(marker.ellipse);
          painter.setFont(marker.font);
          painter.setPen(marker.textColour);
          painter.drawText(marker.baseline, text);
          painter.setRenderHint(QPainter::Antialiasing, false);
          break;
        }
        if (marks && measured) {
          bool any = false;
          for (int j = 0; j < kParamCount && !any; ++j) any = IsOutOfLimits(j, r);
          if (any) {
            painter.fillRect(rect, ui::ToQColor(kMarkRed));
            painter.setPen(Qt::white);
          }
        }
        DrawRowNumber(painter, text, rect);
        break;
      case 3:
        if (r < rowCount) {
          const int code = r < measuredCount ? measureTable->GetRowDeviceCode(r) : kModelUnknown;
          for (int i = 0; i < 4; ++i) {
            if (kIconCodes[i] == code)
              painter.drawPixmap(L + 6, T + 1, icon_imgList[static_cast<size_t>(i)]);
          }
        }
        break;
      case 2:
        if (measured) painter.drawPixmap(L + 3, T, infoEdit_img);
        break;
      case 0:
        if (measured)
          painter.drawPixmap(L + 3, T,
                             check_imgList[rowSelected[static_cast<size_t>(r)] != 0 ? 1 : 0]);
        break;
      default:
        break;
    }
  }

  // The lines of data rows; the last row of a source file closes its block with the accent.
  if (r < rowCount) {
    const QColor line = ui::ToQColor(kLine);
    const QColor accent = ui::ToQColor(kAccent);
    const bool lastColumn = col == DataGrid->ColCount() - 1;
    painter.fillRect(
        QRect(rect.right() - (lastColumn ? 1 : 0), T, lastColumn ? 2 : 1, rect.height()),
        lastColumn ? accent : line);
    if (col == 0) painter.fillRect(QRect(L, T, 2, rect.height()), accent);
    if (measured && measureTable->IsLastRowOfFile(r)) {
      painter.fillRect(QRect(L, rect.bottom() - 1, rect.width(), 2), accent);
    } else {
      painter.fillRect(QRect(L, rect.bottom(), rect.width(), 1), line);
    }
  }
}

void THistoryForm::DataGridMouseDown(Qt::MouseButton button, QPoint at) {
  int col = -1;
  int row = -1;
  DataGrid->MouseToCell(at, &col, &row);
  if (col < 0 || col > 2) return;
  const int r = row - 1;
  if (col == 0 && row == 0) {
    bool all = true;
    for (int i = 0; i < measuredCount && all; ++i) all = rowSelected[static_cast<size_t>(i)] != 0;
    for (int i = 0; i < measuredCount; ++i) rowSelected[static_cast<size_t>(i)] = all ? 0 : 1;
  } else if (col == 0 && r >= 0 && r < measuredCount && button == Qt::LeftButton) {
    // Standard-light rows have no box: a flag there would later follow a measured row.
    rowSelected[static_cast<size_t>(r)] ^= 1;
  } else if (col == 2 && r >= 0 && r < measuredCount && InfoEdit != nullptr) {
    InfoEdit->LoadFields(Utf16ToUtf8(measureTable->GetRowInfoText(r)));
    ui::RunModal(*InfoEdit);
    if (InfoEdit->WasSaved()) {
      for (int i = 0; i < kMetaColumnCount; ++i) {
        if (InfoEdit->FieldEdited(i))
          measureTable->SetFileValue(i, r, Utf8ToUtf16(InfoEdit->GetField(i)));
      }
      FillNameColumn();
      if (mapShown != 0) Scan_Timer->SetEnabled(true);
    }
  }
  if (rowCount > 0) {
    // The charts stay on the current row, where the rendering chart and the grid's highlight
    // are; the first row would leave them showing two different lights.
    const int current = gridRow >= 1 && gridRow <= rowCount ? gridRow - 1 : 0;
    PlotCIEPoints(-1);
    PlotCCTChart(current);
    PlotSpectrumRow(current);
    PlotTM30Chart(current);
  }
  DataGrid->viewport()->update();
}

void THistoryForm::DataGridMouseMove(QPoint at) {
  if (measureTable->GetFileCount() == 0) {
    completeFileName_lab->hide();
    tipRow = -1;
    return;
  }
  int col = -1;
  int row = -1;
  DataGrid->MouseToCell(at, &col, &row);
  if (row > measureTable->GetRowCount()) return;
  const int r = row - 1;
  if (col == 4 && r >= 0) {
    const std::u16string path = measureTable->GetRowFileName(r);
    if (!path.empty()) {
      if (tipRow != r || completeFileName_lab->isHidden()) {
        const QString name = completeFileName_lab->fontMetrics().elidedText(
            ToQ(WithoutFolders(path)), Qt::ElideMiddle, kTipMaxWidth);
        completeFileName_lab->setText(QStringLiteral("  ") + name + QStringLiteral("  "));
        completeFileName_lab->adjustSize();
        completeFileName_lab->move(kTipX, at.y());
        completeFileName_lab->show();
        completeFileName_lab->raise();
        tipRow = r;
      }
      return;
    }
  }
  completeFileName_lab->hide();
  tipRow = -1;
}

void THistoryForm::OnSelect(int, int row, bool* canSelect) {
  // The header row is fixed, so the grid never makes it current.
  if (row < 1) {
    *canSelect = false;
    return;
  }
  gridRow = row;
  const int r = row - 1;
  if (r < 0 || r >= rowCount) return;
  PlotSpectrumRow(r);
  PlotCRIChart(r);
  PlotCCTChart(r);
  spectrumChart->SetCurrentDataNo(r);
  PlotTM30Chart(r);
}

void THistoryForm::SelectGridRow(int row) {
  gridRow = std::clamp(row, 1, std::max(rowCount, 1));
  DataGrid->SetCurrent(DataGrid->Col(), gridRow);
}

void THistoryForm::SetParamClick() {
  if (DataFilterForm == nullptr) return;
  // Without rows there is nothing to limit: the user is told so, as the export and the delete
  // tell that no row is selected, rather than the button doing nothing.
  if (dataPresent == 0 || rowCount <= 0) {
    ShowNotice(uiTexts[kNoSelectionText], kSetParamButton);
    return;
  }
  std::vector<int> widths(static_cast<size_t>(std::max(paramCount, 0)));
  for (int j = 0; j < paramCount; ++j)
    widths[static_cast<size_t>(j)] = DataGrid->ColWidth(kFixedCols + j);
  DataFilterForm->criShown = limitFlags[kCriShownFlag];
  DataFilterForm->cqsShown = limitFlags[kCqsShownFlag];
  DataFilterForm->specialShown = specialShown;
  DataFilterForm->TabbedInit();
  DataFilterForm->SetShownColumns(paramShown.data());
  // The filter spans the map's place too while the map is on.
  const int width =
      DataGrid->width() + (mapShown != 0 && WebPanel != nullptr ? WebPanel->width() : 0);
  DataFilterForm->BuildGrid(paramIds.data(), widths.data(), width);
  ui::RunModal(*DataFilterForm);
  DataFilterForm->GetLimits(upperLimits.data(), lowerLimits.data(), limitFlags.data(),
                            &limitFlags[kAnyLimitFlag]);
  limitFlags[kLimitMarksFlag] = 1;
  DataGrid->viewport()->update();
}
