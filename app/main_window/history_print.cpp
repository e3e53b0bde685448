// The report command of tool button 5 and the chart images of the printed reports: fresh charts
// in print colours, drawn by the chart pages' own operations and rendered in memory.
#include <QImage>
#include <QSize>
#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "app/dialogs/Option.h"
#include "app/forms/forms.h"
#include "app/main_window/History.h"
#include "app/main_window/temporary_value.h"
#include "app/reports/PrintSet.h"
#include "app/reports/ReportForm.h"
#include "app/reports/TimeReport.h"
#include "app/reports/report_options.h"
#include "components/TCIE.h"
#include "components/TColorCorTemp.h"
#include "components/THistogram.h"
#include "components/TRadar.h"
#include "components/TSpectrum.h"
#include "components/diagram_pictures.h"
#include "components/planckian_locus.h"
#include "dataset/measure_table.h"
#include "dataset/number_text.h"
#include "dataset/vocabulary.h"
#include "platform/ui/dialog_runner.h"

namespace {

// Every image is rendered at its one-page report field's size times this.
constexpr double kImageScale = 1.8;
// Row argument for PlotCIEPoints in the CIE image, used while multi-data mode is set to 1.
constexpr int kAllRows = -1;
// Row argument given to the CCT and spectrum images in place of a row index when the report covers
// several rows.
constexpr int kReportNormalised = -100;
// Number of consecutive parameter columns, starting at the R1 or Q1 column, copied as the
// rendering chart's samples.
constexpr int kSampleCount = 15;
// The options' line flags: 0 to 10 the iso-CCT lines, 11 the locus.
constexpr int kLocusFlag = kIsoLineCount;
// Size of the CIE diagram picture, made once per mode and then reused from Img1931W or Img1976W.
constexpr QSize kDiagramPictureSize{600, 660};
// Pages the time report lays out before QRCompRepAddReports gathers them.
constexpr int kReportPages = 5;

// Scales and truncates: a field of 300 x 201 gives an image of 540 x 361.
QSize ImageSize(const QRect& field) {
  return QSize(static_cast<int>(field.width() * kImageScale),
               static_cast<int>(field.height() * kImageScale));
}

}  // namespace

// Returns null without ReportForm; otherwise a chart the caller owns, with a white background and
// black text, showing all spectra and then the given row.
std::unique_ptr<TSpectrum> THistoryForm::MakeSpectrumImageChart(int row) {
  if (ReportForm == nullptr) return nullptr;
  auto chart = std::make_unique<TSpectrum>();
  chart->resize(ImageSize(ReportForm->Spectrum_QRImage.box));
  chart->ClearBackImage();
  chart->SetBGColor(kWhite);
  chart->SetFontColor(kBlack);
  PlotAllSpectra(*chart);
  PlotSpectrumRow(*chart, row);
  return chart;
}

// A cieOption of 1 selects mode 1 and the 1976 picture; any other value selects mode 0 and the
// 1931 picture.
std::unique_ptr<TCIE> THistoryForm::MakeCIEImageChart(int cieOption) {
  if (ReportForm == nullptr) return nullptr;
  const int mode = cieOption == 1 ? 1 : 0;
  // cieMode holds the report's mode while SetupCIEChart and the plotting read it, and gets its own
  // value back when the function returns.
  TemporaryValue<std::int32_t> cie(cieMode, mode);
  auto chart = std::make_unique<TCIE>();
  chart->resize(ImageSize(ReportForm->CIE_QRImage.box));
  SetupCIEChart(*chart);
  {
    // Multi-data mode is set only for the plotting in this block and is restored when the block
    // ends.
    TemporaryValue<std::uint8_t> multi(multiDataMode, 1);
    PlotCIEPoints(*chart, kAllRows);
  }
  QImage& diagram = mode == 0 ? Img1931W : Img1976W;
  if (diagram.isNull()) {
    // The picture is cached in the member, so later reports skip drawing it again.
    diagram = MakeCieDiagramPicture(mode, ChartLook::White, kDiagramPictureSize);
  }
  chart->SetBackImage(&diagram);
  chart->SetControlColour(kWhite);
  chart->SetFontColor(kBlack);

  // Locus and iso-CCT lines as the options dialog chose them; all of them without it.
  std::array<std::uint8_t, kIsoLineCount + 1> flags;
  flags.fill(1);
  if (OptionForm != nullptr) {
    // These buffers only receive the other outputs of GetStdLights; this function uses only the
    // flags.
    std::array<std::int32_t, 20> ids{};
    std::array<std::int32_t, 20> lux{};
    OptionForm->GetStdLights(ids.data(), lux.data(), flags.data());
  }
  std::array<bool, kIsoLineCount> isoLines{};
  for (int k = 0; k < kIsoLineCount; ++k) isoLines[static_cast<size_t>(k)] = flags[k] != 0;
  // The flag at kLocusFlag switches the locus; the flags before it switch the iso-CCT lines.
  chart->SetSeriesStatus(flags[kLocusFlag] != 0, isoLines.data());
  return chart;
}

// Both options are reduced to 0 or 1, so any value other than 1 counts as 0. The chart's modes and
// colours are set before PlotChartInit, and the size is set after it.
std::unique_ptr<TColorCorTemp> THistoryForm::MakeCCTImageChart(int cieOption, int cctOption,
                                                               int row) {
  if (ReportForm == nullptr) return nullptr;
  const int mode = cieOption == 1 ? 1 : 0;
  const int chartMode = cctOption == 1 ? 1 : 0;
  auto chart = std::make_unique<TColorCorTemp>();
  chart->SetchartMode(mode);
  chart->SetMode(chartMode);
  chart->SetSeriesColor(kBlack);
  chart->SetFontColor(kBlack);
  chart->PlotChartInit();
  chart->resize(ImageSize(ReportForm->CCT_QRImage.box));
  // The three values are restored in reverse order after PlotCCTChart, when the function returns.
  TemporaryValue<std::int32_t> cct(cctChartMode, chartMode);
  TemporaryValue<std::int32_t> cie(cieMode, mode);
  TemporaryValue<std::uint8_t> multi(multiDataMode, 1);
  PlotCCTChart(*chart, row);
  return chart;
}

// Bit 1 of option picks the mode and bit 0 picks bars: 0 gives an R radar, 1 an R histogram, 2 a Q
// radar, 3 a Q histogram. A value of 4 gives 4 / 2 = 2, which is not 1, so it falls back to an R
// radar.
std::unique_ptr<chart::TChart> THistoryForm::MakeCRIImageChart(int option, int r) {
  if (ReportForm == nullptr) return nullptr;
  const QSize size = ImageSize(ReportForm->CRI_QRImage.box);
  const int mode = option / 2 == 1 ? 1 : 0;
  const bool bars = option % 2 != 0;
  // The parameter column that shows a ParamId, or -1.
  auto column = [this](int id) {
    for (int c = 0; c < paramCount && c < static_cast<int>(paramIds.size()); ++c) {
      if (paramIds[static_cast<size_t>(c)] == id) return c;
    }
    return -1;
  };
  // A row outside 0 to rowCount - 1 leaves values null, so every sample and caption value is
  // kMissingValue.
  const float* values = r >= 0 && r < rowCount ? paramTable.Row(r) : nullptr;
  const int width = paramTable.Width();
  auto value = [&](int id) {
    const int c = column(id);
    return values != nullptr && c >= 0 && c < width ? values[c] : kMissingValue;
  };
  std::array<float, kSampleCount> samples;
  samples.fill(kMissingValue);
  const int first = column(mode == 0 ? kParamR1 : kParamQ1);
  // Samples are copied only when all 15 columns lie within the table. For example, first = 40 and
  // width = 50 gives 55 > 50, so every sample stays missing.
  if (values != nullptr && first >= 0 && first + kSampleCount <= width) {
    std::copy(values + first, values + first + kSampleCount, samples.begin());
  }
  QString caption;
  if (mode == 0) {
    const QString ra = FormatValue(1, 3, value(kParamRa));
    const QString re = FormatValue(1, 3, value(kParamRe));
    // The histogram caption stays on one line; the radar caption puts Re on a second line.
    caption = QStringLiteral("Ra = ") + ra +
              (bars ? QStringLiteral("   Re = ") : QStringLiteral("\nRe = ")) + re;
  } else {
    caption = QStringLiteral("Qa = ") + FormatValue(1, 3, value(kParamCqs));
  }

  if (bars) {
    auto chart = std::make_unique<THistogram>();
    chart->resize(size);
    chart->SetMode(mode);
    chart->PlotHistogram(samples.data(), caption);
    return chart;
  }
  auto chart = std::make_unique<TRadar>();
  chart->resize(size);
  chart->SetMode(mode);
  chart->SetSeriesColor(kBlack, kBlack);
  chart->SetFontColor(kBlack);
  chart->RadarInit();
  chart->PlotRadar(samples.data(), caption);
  return chart;
}

// Both report forms get the same image; nothing is rendered unless both forms exist.
void THistoryForm::RenderSpectrumImage(int row) {
  const std::unique_ptr<TSpectrum> chart = MakeSpectrumImageChart(row);
  if (chart == nullptr || TimeReportForm == nullptr) return;
  const QImage image = chart->RenderImage(chart->size());
  ReportForm->Spectrum_QRImage.image = image;
  TimeReportForm->Spectrum_QRImage.image = image;
}

void THistoryForm::RenderCIEImage(int cieOption) {
  const std::unique_ptr<TCIE> chart = MakeCIEImageChart(cieOption);
  if (chart == nullptr || TimeReportForm == nullptr) return;
  const QImage image = chart->RenderImage(chart->size());
  ReportForm->CIE_QRImage.image = image;
  TimeReportForm->CIE_QRImage.image = image;
}

void THistoryForm::RenderCCTImage(int cieOption, int cctOption, int row) {
  const std::unique_ptr<TColorCorTemp> chart = MakeCCTImageChart(cieOption, cctOption, row);
  if (chart == nullptr || TimeReportForm == nullptr) return;
  const QImage image = chart->RenderImage(chart->size());
  ReportForm->CCT_QRImage.image = image;
  TimeReportForm->CCT_QRImage.image = image;
}

// Only the one-page report receives the rendering chart image.
void THistoryForm::RenderCRIImage(int option, int r) {
  const std::unique_ptr<chart::TChart> chart = MakeCRIImageChart(option, r);
  if (chart == nullptr) return;
  ReportForm->CRI_QRImage.image = chart->RenderImage(chart->size());
}

void THistoryForm::PrintReportClick() {
  // The count of measured rows is bounded by measuredCount, rowCount and the size of the selection
  // flags. r becomes the first selected row, and selected counts the selected rows.
  const int measured =
      std::clamp(std::min(measuredCount, rowCount), 0, static_cast<int>(rowSelected.size()));
  int r = -1;
  int selected = 0;
  for (int row = 0; row < measured; ++row) {
    if (rowSelected[static_cast<size_t>(row)] == 0) continue;
    if (r < 0) r = row;
    ++selected;
  }
  if (selected == 0) {
    ShowNotice(uiTexts[kNoSelectionText], kDeleteButton);
    return;
  }
  if (dataPresent == 0) return;
  if (PrintForm == nullptr || ReportForm == nullptr || TimeReportForm == nullptr) return;

  // Report kind 0 is chosen when exactly one row is selected, and kind 1 when several are.
  PrintForm->SetReportKind(selected == 1 ? 0 : 1);
  PrintForm->SetInfoText(measureTable->GetRowInfoText(r));
  ReportForm->Layout();
  TimeReportForm->Layout();
  // The colour count is rowCount clamped to between 0 and 1000.
  const auto colourCount = static_cast<size_t>(std::clamp(rowCount, 0, 1000));
  TimeReportForm->SetRowColours(
      std::vector<std::uint32_t>(rowColors.begin(), rowColors.begin() + colourCount));
  ui::RunModal(*PrintForm);
  // If the dialog is not confirmed, the forms stay laid out but no images are rendered.
  if (!PrintForm->IsConfirmed()) return;

  using namespace report_option;
  const ReportOptions options = PrintForm->GetOptions();
  ReportForm->SetOptions(options[kKind], options[kCie], options[kCct], options[kRendering]);
  TimeReportForm->SetOptions(options[kKind], options[kCie], options[kCct], options[kRendering]);
  const bool several = options[kKind] != 0;
  RenderCIEImage(options[kCie]);
  // With several rows, the CCT and spectrum images use the multi-row argument; the rendering image
  // always uses the first selected row.
  RenderCCTImage(options[kCie], options[kCct], several ? kReportNormalised : r);
  RenderSpectrumImage(several ? kReportNormalised : r);
  RenderCRIImage(options[kRendering], r);

  constexpr int kFirstColumn = kFirstParamColumn;
  std::vector<QString> texts;
  std::vector<int> map;
  // Grid row r + 1 holds data row r, because grid row 0 is the title row. Columns beyond paramIds
  // map to -1.
  for (int c = kFirstColumn; c < DataGrid->ColCount(); ++c) {
    texts.push_back(DataGrid->Cell(c, r + 1));
    const int n = c - kFirstColumn;
    map.push_back(n < static_cast<int>(paramIds.size()) ? paramIds[static_cast<size_t>(n)] : -1);
  }
  ReportForm->SetValues(texts, map);

  report::CompositeReport reports;
  if (several) {
    // The grid as shown: the title row, one row per data row, then the statistics rows.
    ReportGrid grid;
    grid.decimalSeparator = measureTable->DecimalSeparator();
    // dataRows is capped at the grid's rows below the title. For example, 3 data rows give grid
    // rows 0 to 3 plus the statistics rows, and rows beyond the grid get empty cells.
    const int dataRows = std::min(rowCount, DataGrid->RowCount() - 1);
    for (int row = 0; row <= dataRows + kStatisticsRows; ++row) {
      QStringList cells;
      for (int c = 0; c < DataGrid->ColCount(); ++c) {
        cells << (row < DataGrid->RowCount() ? DataGrid->Cell(c, row) : QString());
      }
      grid.rows.push_back(std::move(cells));
    }
    // selection[row] holds the flag of data row row, which is shown in grid row row + 1.
    std::vector<bool> selection(static_cast<size_t>(std::max(dataRows, 0)));
    for (int row = 0; row < dataRows; ++row) {
      selection[static_cast<size_t>(row)] = rowSelected[static_cast<size_t>(row)] != 0;
    }
    std::array<int, kParamCount> decimals{};
    std::array<int, kParamCount> digits{};
    for (int n = 0; n < kParamCount; ++n) {
      const ValueFormat format = ParamValueFormat(paramIds[static_cast<size_t>(n)]);
      decimals[static_cast<size_t>(n)] = format.decimals;
      digits[static_cast<size_t>(n)] = format.digits;
    }
    TimeReportForm->ComputeStatistics(grid, selection, decimals, digits);
    // The pages must be laid out before QRCompRepAddReports collects them into QRCompRep.
    for (int page = 0; page < kReportPages; ++page) TimeReportForm->LayoutPage(page);
    TimeReportForm->QRCompRepAddReports();
    reports = TimeReportForm->QRCompRep;
  } else {
    // A single selected row prints only the one-page report.
    reports = {&ReportForm->QuickRep1()};
  }

  const bool print = PrintForm->IsPrint();
  // When the output hook is set, it receives the reports and the print flag in place of pagination
  // and the dialogs.
  if (reportOutput) {
    reportOutput(reports, print);
    return;
  }
  const std::vector<report::Page> pages = report::Paginate(reports);
  if (print) {
    report::RunPrintDialog(pages, this);
  } else {
    report::RunPreview(pages, this);
  }
}
