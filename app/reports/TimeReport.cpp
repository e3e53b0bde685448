#include "app/reports/TimeReport.h"

#include <QFontMetrics>
#include <algorithm>
#include <cmath>
#include <limits>

#include "app/art/grid_pictures.h"
#include "app/reports/report_art.h"
#include "app/reports/report_items.h"
#include "dataset/number_text.h"
#include "dataset/vocabulary.h"
#include "platform/ui/colour.h"
#include "platform/ui/fonts.h"

namespace {

using report::Align;
using report::LineStyle;
using report::TextItem;

const QStringList kDefaultLabelFont = ui::FamiliesWithCjkFallback({QStringLiteral("Arial")});
constexpr int kLabelHeight = 17;
constexpr int kPages = 5;
// First and last parameter column of each table page.
constexpr int kPageColumns[kPages][2] = {{0, 9}, {10, 24}, {25, 39}, {40, 48}, {49, 56}};
constexpr int kTableWidth = 540;
constexpr int kTableLeft = 35;
constexpr int kTableValueTop = 12;
// The row marker: a circle 24 units across inside the record's 28, left of the first column,
// with the row's number on it; a longer number widens it up to the first column.
constexpr int kMarkerSide = 24;
constexpr QPoint kMarkerCentre(18, 16);
constexpr int kMarkerWidest = 2 * (kTableLeft - 1 - kMarkerCentre.x());
constexpr double kRowNumberPoints = 9;
// Header lines stand this far apart; their boxes are as high, so one line's white does not
// cover the descenders of the line above.
constexpr int kHeaderPitch = 14;
constexpr int kHeaderValueOrder[8] = {0, 5, 1, 2, 3, 4, 7, 6};
constexpr int kHeaderNameOrder[8] = {0, 6, 1, 2, 3, 4, 8, 7};

}  // namespace

QString ReportGrid::Cell(int column, int row) const {
  if (row < 0 || row >= RowCount()) return {};
  return rows[row].value(column);
}

QString FormatStatistic(float value, int decimals, int digits, char decimalSeparator) {
  return QString::fromLatin1(FormatValue(value, decimals, digits, decimalSeparator));
}

double ReportGrid::Number(int paramColumn, int row) const {
  // Read with the separator the grid wrote, whatever the process locale is. The grid shows
  // floats, so a text beyond their range is not one of its numbers.
  const double read = ReadNumberOr(Cell(kFirstParamColumn + paramColumn, row).toStdU16String(),
                                   decimalSeparator, kMissingValue);
  return std::fabs(read) <= std::numeric_limits<float>::max() ? read : kMissingValue;
}

TTimeReportForm::TTimeReportForm(QObject* owner) : QObject(owner) {
  setObjectName(QStringLiteral("TimeReportForm"));
  MainTitle_QRLabel = FixedText(134, 46, 291, 34, 18, Align::Center, {}, kDefaultLabelFont);
  QRLabel7 = FixedText(432, 8, 130, 14, 10, Align::Left, QStringLiteral("Tested by Photoria"),
                       kDefaultLabelFont);
  QRLabel18 = FixedText(8, 668, 561, 13, 8, Align::Center, ProgramFooterLine(), kDefaultLabelFont);
  QRLabel2 = FixedText(124, 44, 309, 28, 18, Align::Center, {}, kDefaultLabelFont);
  CustLogoQRImage.box = QRect(208, 3, 160, 40);
  Product_QRImage.box = QRect(16, 9, 160, 120);
  Spectrum_QRImage.box = QRect(64, 168, 433, 201);
  CIE_QRImage.box = QRect(64, 408, 200, 200);
  CCT_QRImage.box = QRect(296, 408, 200, 200);
  // The logo between the footer rule and the footer line, in its picture's proportions.
  QRImage1.box = QRect(218, 638, 131, 28);
  QRImage1.image = ProgramLogoImage(280, 60);
  QRImage2.box = QRect(429, 3, 140, 30);
  QRImage2.image = QRImage1.image;

  PlaceRecordTitle({});

  QuickRep1.topMargin = 30;
  QuickRep1.bottomMargin = 0;  // 0.02 mm
  QuickRep1.title.height = 98;
  QuickRep1.detail.height = 705;
  QuickRep2.topMargin = 30;
  QuickRep2.bottomMargin = 30;
  QuickRep2.title.height = 100;
  QuickRep2.detail.height = 28;
  QuickRep2.needData = [this](report::Report& table) { return QuickRep2NeedData(table); };
  QuickRep2.beforePrint = [this] {
    gridRow_ = 0;
    page_ = 0;
  };
  // A group that runs onto another page starts it with its column titles again.
  QuickRep2.continuationHeader = [this] {
    FillRecord(0);
    report::Band titles = QuickRep2.detail;
    titles.items = RecordItems();
    return titles;
  };

  gridTextWidth = [this](const QString& text) {
    return QFontMetrics(gridFont).horizontalAdvance(text);
  };
}

void TTimeReportForm::PlaceLabel(TextItem& label, double size, int /*band*/, int alignment,
                                 int width, int top, int left, const QString& text) const {
  label.width = width;
  label.left = left;
  label.top = top;
  label.height = kLabelHeight;
  label.align = alignment == 2 ? Align::Center : alignment == 1 ? Align::Right : Align::Left;
  label.transparent = false;
  label.fill = Qt::white;
  label.wordWrap = true;
  label.families = kDefaultLabelFont;
  label.colour = Qt::black;
  label.points = size;
  label.text = text;
}

void TTimeReportForm::SetChartTitles(double size) {
  // The spectrum's title, as on the one-page report: the title after it belongs to the CIE
  // diagram.
  using namespace report_option;
  PlaceLabel(chartTitleLabels[0], size, 2, 2, 433, 384, 64, titles.value(report_title::kSpectrum));
  PlaceLabel(chartTitleLabels[1], size, 2, 2, 200, 610, 64,
             titles.value(report_title::kFirstCie + options[kCie]));
  PlaceLabel(chartTitleLabels[2], size, 2, 2, 200, 610, 296,
             titles.value(report_title::kFirstCct + options[kCct]));
}

void TTimeReportForm::Layout() {
  options = {};
  PlaceLabel(titleLabel, 12, 2, 0, 150, 8, 200, titles.value(report_title::kHeaderLine));
  SetChartTitles(12);
  for (int k = 0; k < 8; ++k) {
    const int top = 30 + kHeaderPitch * k;
    PlaceLabel(headerNameLabels[k], 9, 2, 0, 0, top, 208, headerNames.value(kHeaderNameOrder[k]));
    PlaceLabel(headerValueLabels[k], 9, 2, 0, 0, top, 340, {});
    headerNameLabels[k].height = headerValueLabels[k].height = kHeaderPitch;
  }
}

void TTimeReportForm::SetOptions(int kind, int cie, int cct, int rendering) {
  options = {kind, cie, cct, rendering};
  SetChartTitles(10);
}

void TTimeReportForm::SetHeaderValues(const QStringList& values) {
  for (int k = 0; k < 8; ++k) headerValueLabels[k].text = values.value(kHeaderValueOrder[k]);
}

void TTimeReportForm::SetRowColours(const std::vector<std::uint32_t>& colours) {
  rowColours = colours;
}

int TTimeReportForm::ParamColumns() const {
  int columns = 0;
  if (!grid_.rows.empty())
    columns = static_cast<int>(grid_.rows.front().size()) - kFirstParamColumn;
  return std::clamp(columns, 0, kParamCount);
}

bool TTimeReportForm::IsDataRow(int gridRow) const {
  return gridRow >= 1 && gridRow <= grid_.RowCount() - 1 - kStatisticsRows;
}

void TTimeReportForm::ComputeStatistics(const ReportGrid& grid, const std::vector<bool>& selection,
                                        const std::array<int, kParamCount>& decimals,
                                        const std::array<int, kParamCount>& digits) {
  grid_ = grid;
  selection_ = selection;
  decimals_ = decimals;
  digits_ = digits;
  statistics.assign(ParamColumns(), Statistics{});
  const int dataRows = grid_.RowCount() - 1 - kStatisticsRows;
  // Over the numbers the ticked rows print, not the unrounded values behind them: the statistics
  // under the table are those of the table's own rows.
  for (int c = 0; c < ParamColumns(); ++c) {
    statistics[c] = StatisticsOfColumn(dataRows, [&](int dataRow) {
      const auto row = static_cast<size_t>(dataRow);
      const bool ticked = row < selection_.size() && selection_[row];
      return ticked ? grid_.Number(c, dataRow + 1) : double{kMissingValue};
    });
  }
}

void TTimeReportForm::LayoutPage(int page) {
  if (page < 0 || page >= kPages) return;
  page_ = 0;
  gridRow_ = 0;
  const int first = kPageColumns[page][0];
  const int last = std::min(kPageColumns[page][1], ParamColumns() - 1);
  if (last < first) return;
  std::vector<long long> widths;
  long long total = 0;
  for (int c = first; c <= last; ++c) {
    const int column = kFirstParamColumn + c;
    const long long width =
        std::max(gridTextWidth(grid_.Cell(column, 0)), gridTextWidth(grid_.Cell(column, 1)));
    widths.push_back(std::max(0LL, width));
    total += widths.back();
  }
  const int size = total > kTableWidth ? 8 : 10;
  int left = kTableLeft;
  for (size_t i = 0; i < widths.size(); ++i) {
    // A page whose texts all measure 0 shares the table width evenly.
    const int width = total > 0 ? static_cast<int>(widths[i] * kTableWidth / total)
                                : kTableWidth / static_cast<int>(widths.size());
    PlaceLabel(columnLabels[first + static_cast<int>(i)], size, 4, 2, width, kTableValueTop, left,
               {});
    left += width;
  }
}

void TTimeReportForm::FillRecord(int gridRow) {
  const int rows = grid_.RowCount();
  const int first = kPageColumns[page_][0];
  const int last = std::min(kPageColumns[page_][1], ParamColumns() - 1);
  if (gridRow == 0) {
    for (TextItem& label : columnLabels) {
      label.text.clear();
      label.transparent = true;
    }
  }
  PlaceRecordTitle({});
  if (IsDataRow(gridRow)) {
    const size_t dataRow = static_cast<size_t>(gridRow - 1);
    const QColor colour =
        dataRow < rowColours.size() ? ui::ToQColor(rowColours[dataRow]) : Qt::black;
    PlaceRowNumber(QString::number(gridRow), colour);
    for (int c = first; c <= last; ++c)
      columnLabels[c].text = grid_.Cell(kFirstParamColumn + c, gridRow);
  } else if (gridRow == 0) {
    for (int c = first; c <= last; ++c) columnLabels[c].text = grid_.Cell(kFirstParamColumn + c, 0);
  } else {
    const int which = gridRow - (rows - kStatisticsRows);  // maximum, minimum, range, average
    PlaceRecordTitle(statisticsTitles[which]);
    for (int c = first; c <= last; ++c) {
      const Statistics& s = statistics[c];
      const float values[4] = {s.maximum, s.minimum, s.range, s.average};
      const float value = s.maximum == kMissingValue ? kMissingValue : values[which];
      columnLabels[c].text =
          FormatStatistic(value, decimals_[c], digits_[c], grid_.decimalSeparator);
    }
  }
}

void TTimeReportForm::Advance() {
  const int rows = grid_.RowCount();
  const int firstStatistics = rows - kStatisticsRows;
  if (gridRow_ < firstStatistics) {
    int next = gridRow_ + 1;
    while (IsDataRow(next)) {
      const size_t dataRow = static_cast<size_t>(next - 1);
      if (dataRow < selection_.size() && selection_[dataRow]) break;
      ++next;
    }
    gridRow_ = IsDataRow(next) ? next : std::max(firstStatistics, gridRow_ + 1);
  } else {
    ++gridRow_;
  }
}

bool TTimeReportForm::QuickRep2NeedData(report::Report& table) {
  // A grid without its title and statistics rows has nothing to print.
  if (grid_.RowCount() < 1 + kStatisticsRows || ParamColumns() == 0) return false;
  if (gridRow_ >= grid_.RowCount()) {
    if (page_ >= kPages - 1) return false;
    ++page_;
    gridRow_ = 0;
    table.NewPage();
  }
  FillRecord(gridRow_);
  Advance();
  table.detail.items = RecordItems();
  return true;
}

std::vector<report::Item> TTimeReportForm::RecordItems() const {
  std::vector<report::Item> items = {rowMarker, rowNumberLabel};
  for (int c = kPageColumns[page_][0]; c <= std::min(kPageColumns[page_][1], ParamColumns() - 1);
       ++c)
    items.push_back(columnLabels[c]);
  return items;
}

void TTimeReportForm::PlaceRecordTitle(const QString& text) {
  rowMarker.box = QRect(kMarkerCentre.x() - kMarkerSide / 2, kMarkerCentre.y() - kMarkerSide / 2,
                        kMarkerSide, kMarkerSide);
  rowMarker.fill = rowMarker.outline = Qt::white;
  // A statistics title ends just before the first column.
  PlaceLabel(rowNumberLabel, kRowNumberPoints, 4, 1, 0, kTableValueTop, kTableLeft - 2, text);
  rowNumberLabel.transparent = true;
}

void TTimeReportForm::PlaceRowNumber(const QString& number, const QColor& colour) {
  TextItem& label = rowNumberLabel;
  label.text = number;
  label.align = Align::Center;
  label.left = kMarkerCentre.x();
  label.height = static_cast<int>(std::ceil(report::TextLineHeight(label.families, label.points)));
  label.top = kMarkerCentre.y() - label.height / 2;
  label.colour = grid_pictures::NumberColourOn(colour);
  rowMarker.fill = rowMarker.outline = colour;
  // The circle, or the marker of its height around the number's box, by the grid's rule.
  const QRect box = report::TextBox(label);
  const int halfWidth =
      std::max(kMarkerCentre.x() - box.left(), box.right() + 1 - kMarkerCentre.x());
  const int halfHeight =
      std::max(kMarkerCentre.y() - box.top(), box.bottom() + 1 - kMarkerCentre.y());
  // Infinite when the box is as high as the marker: the widest then.
  const double needed = std::clamp(
      grid_pictures::MarkerWidthAround(QSizeF(2 * halfWidth, 2 * halfHeight), kMarkerSide),
      double{kMarkerSide}, double{kMarkerWidest});
  // An even width keeps the marker centred on a whole unit (both bounds are even).
  const int width = 2 * static_cast<int>(std::ceil(needed / 2));
  rowMarker.box.setLeft(kMarkerCentre.x() - width / 2);
  rowMarker.box.setWidth(width);
}

void TTimeReportForm::QRCompRepAddReports() {
  QuickRep1.title.items = {MainTitle_QRLabel, CustLogoQRImage, QRLabel7,
                           Rule(24, 86, 528, 2, 2, LineStyle::Solid),
                           Rule(24, 90, 528, 1, 1, LineStyle::Solid)};
  std::vector<report::Item>& summary = QuickRep1.detail.items;
  summary = {Product_QRImage,
             Rule(22, 151, 531, 6, 1, LineStyle::Dot),
             Spectrum_QRImage,
             CIE_QRImage,
             CCT_QRImage,
             Rule(14, 630, 528, 1, 1, LineStyle::Solid),
             Rule(14, 635, 528, 2, 2, LineStyle::Solid),
             QRImage1,
             QRLabel18,
             titleLabel};
  for (const TextItem& label : chartTitleLabels) summary.push_back(label);
  for (int k = 0; k < 8; ++k) {
    summary.push_back(headerNameLabels[k]);
    summary.push_back(headerValueLabels[k]);
  }
  QuickRep2.title.items = {QRLabel2, QRImage2, Rule(24, 90, 528, 2, 2, LineStyle::Dot)};
  QRCompRep = {&QuickRep1, &QuickRep2};
}
