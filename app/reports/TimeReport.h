// The report of several measurements: a summary page (title, customer logo, header of the first
// selected row, product photo, spectrum, CIE and CCT images of all selected rows) followed by a
// table of every selected row's values and their statistics, one part per parameter group.
// The form is never shown; the report command previews or prints the two as one job.
#pragma once

#include <QFont>
#include <QObject>
#include <QStringList>
#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "app/reports/report_options.h"
#include "colour/color_result.h"
#include "dataset/column_statistics.h"
#include "dataset/vocabulary.h"
#include "platform/report/report.h"

inline constexpr int kFirstParamColumn = 5;

// The data grid's texts as shown: row 0 the column titles, then one row per data row, then the
// four statistics rows; parameter columns start at column 5. The decimal separator is the one
// the grid wrote its numbers with.
struct ReportGrid {
  std::vector<QStringList> rows;
  char decimalSeparator = '.';

  int RowCount() const { return static_cast<int>(rows.size()); }
  QString Cell(int column, int row) const;
  // The number a parameter cell's text shows; kMissingValue when the text is not a number.
  double Number(int paramColumn, int row) const;
};

class TTimeReportForm : public QObject {
 public:
  explicit TTimeReportForm(QObject* owner = nullptr);

  void Layout();
  void SetOptions(int kind, int cie, int cct, int rendering);
  // Product, date, manufacturer, tester, temperature, sample number, reviewer, humidity.
  void SetHeaderValues(const QStringList& values);
  // One colour (0x00BBGGRR) per data row.
  void SetRowColours(const std::vector<std::uint32_t>& colours);
  // Keeps the grid and the selection (one flag per data row) for the table and computes the
  // statistics of every parameter column over the selected rows, from the texts the table prints
  // for them.
  void ComputeStatistics(const ReportGrid& grid, const std::vector<bool>& selection,
                         const std::array<int, kParamCount>& decimals,
                         const std::array<int, kParamCount>& digits);
  // Places the value labels of the page's parameter group (page 0 to 4).
  void LayoutPage(int page);
  // The record iterator of the table: one title record per page, one record per selected row,
  // four statistics records; five pages. Returns whether there is another record.
  bool QuickRep2NeedData(report::Report& table);
  // The summary and the table as one job.
  void QRCompRepAddReports();

  // alignment 0 left, 2 centred; width 0 automatic; band 2 the summary, 4 the table record.
  void PlaceLabel(report::TextItem& label, double size, int band, int alignment, int width, int top,
                  int left, const QString& text) const;

  report::Report QuickRep1;  // summary
  report::Report QuickRep2;  // table
  report::CompositeReport QRCompRep;

  // Form-file items.
  report::TextItem MainTitle_QRLabel;
  report::TextItem QRLabel7;
  report::TextItem QRLabel18;
  report::TextItem QRLabel2;  // the table's title
  report::ImageItem CustLogoQRImage;
  report::ImageItem Product_QRImage;
  report::ImageItem Spectrum_QRImage;
  report::ImageItem CIE_QRImage;
  report::ImageItem CCT_QRImage;
  report::ImageItem QRImage1;
  report::ImageItem QRImage2;

  // Run-time labels: the title line; spectrum, CIE and CCT chart titles; the header.
  report::TextItem titleLabel;
  std::array<report::TextItem, 3> chartTitleLabels;
  std::array<report::TextItem, 8> headerNameLabels;
  std::array<report::TextItem, 8> headerValueLabels;
  // The table record. A selected row's number stands on its marker, in the row's colour; a
  // statistics record has a white marker and its title in the number's place.
  std::array<report::TextItem, kParamCount> columnLabels;
  report::CircleItem rowMarker;
  report::TextItem rowNumberLabel;

  ReportOptions options{};
  // Filled by the language layer (tags as for the one-page report).
  QStringList titles;
  QStringList headerNames;
  // The parameter names by ParamId.
  std::array<QString, kParamCount> parameterNames;
  // Maximum, minimum, range, average.
  std::array<QString, 4> statisticsTitles;

  std::vector<std::uint32_t> rowColours;
  // Per parameter column: maximum, minimum, average, range; kMissingValue when none.
  using Statistics = ColumnStatistics;
  std::vector<Statistics> statistics;

  // Width of a text in the grid's font, used by LayoutPage.
  std::function<int(const QString&)> gridTextWidth;
  QFont gridFont;

  int currentGridRow() const { return gridRow_; }
  int currentPage() const { return page_; }

 private:
  void SetChartTitles(double size);
  void FillRecord(int gridRow);
  // The current record's items: the marker, the number and the current page's columns.
  std::vector<report::Item> RecordItems() const;
  void PlaceRecordTitle(const QString& text);
  void PlaceRowNumber(const QString& number, const QColor& colour);
  void Advance();
  bool IsDataRow(int gridRow) const;
  int ParamColumns() const;

  ReportGrid grid_;
  std::vector<bool> selection_;
  std::array<int, kParamCount> decimals_{};
  std::array<int, kParamCount> digits_{};
  int gridRow_ = 0;
  int page_ = 0;
};

// A statistic of the table, written as the grid writes its statistics rows (FormatValue): rounded
// once, to `decimals` places; empty for a missing value.
QString FormatStatistic(float value, int decimals, int digits, char decimalSeparator);
