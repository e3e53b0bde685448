// The chart pages: what the spectrum, CIE, CCT, rendering and TM-30 charts show for one row or
// for the selected rows, and the commands of the tool bars above them.
#include <QString>
#include <array>
#include <cmath>
#include <cstdio>
#include <span>
#include <vector>

#include "app/main_window/History.h"
#include "colour/tm30.h"
#include "components/TCIE.h"
#include "components/TColorCorTemp.h"
#include "components/THistogram.h"
#include "components/TRadar.h"
#include "components/TSpectrum.h"
#include "components/TTM30Histogram.h"
#include "dataset/limits.h"
#include "dataset/vocabulary.h"
#include "platform/ui/speed_button.h"

namespace {

// Row requests that are not row indexes.
constexpr int kAllRows = -1;
// Report requests lie far below kAllRows, so no row index and no kAllRows check can mistake them;
// PlotSpectrumRow takes both, PlotCCTChart only kReportNormalised, and the other plot methods
// return on them.
constexpr int kReportNormalised = -100;
constexpr int kReportAbsolute = -200;

// Parameter columns the charts read (column j shows ParamId j).
constexpr int kColX = 0;
// ChartPoints reads this column and the next one, so u', v' start here just as x, y start at
// kColX.
constexpr int kColUPrime = 7;
constexpr int kColCct = 2;
constexpr int kColRa = 3;
constexpr int kColRe = 4;
constexpr int kSampleCount = 15;
// These are positions in paramIds, not columns: PlotCRIChart looks up through them the column of
// the first of kSampleCount consecutive samples.
constexpr std::size_t kFirstRParam = 10;
constexpr std::size_t kFirstQParam = 25;
constexpr std::size_t kQaParam = 40;

// The chromaticity points of chosen rows, in the mode's columns (x, y or u', v'), with each row's
// colour; rows without parameters are left out.
struct ChartPoints {
  // Holds a reference to the table and a view of the colours, so it must not outlive either; Add
  // indexes rowColours by row without a check, so every row added must lie below its size.
  ChartPoints(const FloatRowTable& table, std::span<const std::uint32_t> rowColours,
              int firstColumn)
      : table_(table), rowColours_(rowColours), column_(firstColumn) {}

  void Add(int row) {
    const float* values = table_.Row(row);
    // A row with no parameters is skipped whole, so xs, ys and colours keep the same length and
    // Count is the number of points drawn.
    if (values == nullptr) return;
    xs.push_back(values[column_]);
    ys.push_back(values[column_ + 1]);
    colours.push_back(rowColours_[static_cast<std::size_t>(row)]);
  }
  int Count() const { return static_cast<int>(xs.size()); }

  std::vector<float> xs, ys;
  std::vector<std::uint32_t> colours;

 private:
  const FloatRowTable& table_;
  std::span<const std::uint32_t> rowColours_;
  int column_;
};

// round() of a CCT for the CCT chart; what cannot be a temperature counts as 0.
int RoundedCct(float cct) {
  // The bound keeps lround's result within int: 6504.6 gives 6505, while NaN or -3 gives 0.
  constexpr double kMaxCct = 1.0e6;
  if (!std::isfinite(cct) || cct < 0.0f || cct > kMaxCct) return 0;
  return static_cast<int>(std::lround(cct));
}

}  // namespace

void THistoryForm::ShowRowOnCharts(int r) {
  // The diagram always takes every measured row whatever r is; r only picks the row of the one-row
  // charts.
  PlotCIEPoints(kAllRows);
  // The row's own spectrum is drawn over the series of all rows, so the series come first.
  PlotAllSpectra();
  PlotSpectrumRow(r);
  PlotCRIChart(r);
  PlotCCTChart(r);
  PlotTM30Chart(r);
}

void THistoryForm::PlotAllSpectra() { PlotAllSpectra(*spectrumChart); }

void THistoryForm::PlotAllSpectra(TSpectrum& chart) {
  chart.SetxAxisInfo(wavelengths.data(), kSpectrumWidth);
  chart.SetSeriesNumber(rowCount);
  // std::max keeps the vector size non-negative if rowCount is negative; a row the table lacks is
  // passed on as whatever Row returns for it.
  std::vector<const float*> spectra(static_cast<std::size_t>(std::max(rowCount, 0)));
  for (int i = 0; i < rowCount; ++i) spectra[static_cast<std::size_t>(i)] = spectraTable.Row(i);
  chart.PlotSpectrumDataSeries(wavelengths.data(), spectra.data(), rowCount, rowColors.data());
}

void THistoryForm::PlotSpectrumRow(int r) { PlotSpectrumRow(*spectrumChart, r); }

void THistoryForm::PlotSpectrumRow(TSpectrum& chart, int r) {
  const bool report = r == kReportNormalised || r == kReportAbsolute;
  if (r >= rowCount) return;
  // Negative requests other than kAllRows and the two report values are ignored.
  if (r < 0 && r != kAllRows && !report) return;
  int mode = 0;
  // A single-row view uses mode 0; in multi mode the overlay switch picks 1 or 2; a report request
  // overrides both.
  if (multiDataMode != 0) mode = spectrumOverlay != 0 ? 1 : 2;
  if (r == kReportNormalised) mode = 1;
  if (r == kReportAbsolute) mode = 2;
  chart.SetMode(mode);
  std::array<bool, 1000> shown{};
  // One flag per row slot, copied as bool, tells the chart which series to show.
  for (std::size_t i = 0; i < shown.size(); ++i) shown[i] = rowSelected[i] != 0;
  chart.SetSpectrumDataMode(shown.data());
  // Only mode 0 with a real row draws that row's own coloured spectrum; other modes rely on the
  // series and the flags.
  if (mode == 0 && r >= 0) chart.PlotSpectrumColor(spectraTable.Row(r));
}

void THistoryForm::SetupCIEChart() { SetupCIEChart(*cieChart); }

void THistoryForm::SetupCIEChart(TCIE& chart) {
  chart.SetMode(cieMode);
  chart.SetChartAxis();
  if (cieMode == 0) {
    chart.SetBackImage(CieBackImage(0));
    chart.SetChartLabel(QStringLiteral("x"), QStringLiteral("y"));
  } else {
    chart.SetBackImage(CieBackImage(1));
    chart.SetChartLabel(QStringLiteral("u'"), QStringLiteral("v'"));
  }
  chart.PlotBlockBodySeries();
  chart.PlotColorTempSeries();
}

void THistoryForm::PlotCIEPoints(int r) { PlotCIEPoints(*cieChart, r); }

void THistoryForm::PlotCIEPoints(TCIE& chart, int r) {
  if (r >= rowCount || (r < 0 && r != kAllRows)) return;
  ChartPoints points(paramTable, rowColors, cieMode == 1 ? kColUPrime : kColX);
  // Clamping to rowCount keeps the loop inside the table, and rows from measuredCount on (the
  // standard lights) are never added.
  const int measured = std::min(measuredCount, rowCount);
  if (r < 0) {
    for (int row = 0; row < measured; ++row) {
      // In multi mode only selected rows are drawn; otherwise every measured row is.
      if (multiDataMode == 0 || rowSelected[static_cast<std::size_t>(row)] != 0) points.Add(row);
    }
  } else if (r < measured) {
    // Standard-light rows have no place in the diagram of measurements.
    points.Add(r);
  }
  chart.PlotDataSeries(points.xs.data(), points.ys.data(), points.Count(), points.colours.data());
}

void THistoryForm::PlotCCTChart(int r) { PlotCCTChart(*cctChart, r); }

void THistoryForm::PlotCCTChart(TColorCorTemp& chart, int r) {
  // kReportNormalised is accepted here; kAllRows is not.
  if (r >= rowCount || (r < 0 && r != kReportNormalised)) return;
  int cct = 0;
  if (r >= 0) {
    const float* values = paramTable.Row(r);
    cct = values != nullptr ? RoundedCct(values[kColCct]) : 0;
    chart.PlotChart(cct, multiDataMode);
  } else {
    // A report draws the chart with CCT 0 and the multi flag set, then plots the selected rows
    // below.
    chart.PlotChart(0, 1);
  }
  ChartPoints points(paramTable, rowColors, cieMode == 1 ? kColUPrime : kColX);
  const int measured = std::min(measuredCount, rowCount);
  const bool selectedRows =
      r == kReportNormalised || (multiDataMode != 0 && !(measured == 1 && r >= 0));
  if (selectedRows) {
    for (int row = 0; row < measured; ++row) {
      if (rowSelected[static_cast<std::size_t>(row)] != 0) points.Add(row);
    }
  } else {
    // Not bounded by measured, so a standard-light row can be drawn here.
    points.Add(r);
  }
  chart.PlotCCTSampleCenterP(cct, points.xs.data(), points.ys.data(), points.colours.data(),
                             points.Count());
  // New points change the automatic ranges, so the axes are equalised again after each plot.
  EqualizeCCTAxes(chart);
}

void THistoryForm::EqualizeCCTAxes() { EqualizeCCTAxes(*cctChart); }

void THistoryForm::EqualizeCCTAxes(TColorCorTemp& chart) {
  if (chart.width() <= 0 || chart.height() <= 0) return;
  chart::Axis& bottom = chart.BottomAxis();
  chart::Axis& left = chart.LeftAxis();
  // Going back to automatic first makes each call start from the data's range, so repeated calls
  // do not keep widening the axes.
  bottom.SetAutomatic(true);
  left.SetAutomatic(true);
  // The layout fixes the automatic ranges without painting, so a hidden chart is equalised too.
  chart.Layout(chart.size());
  const QRect plot = chart.PlotRect();
  if (plot.width() <= 0 || plot.height() <= 0) return;
  const double xr = bottom.maximum - bottom.minimum;
  const double yr = left.maximum - left.minimum;
  const double sx = xr / plot.width();
  const double sy = yr / plot.height();
  // The axis with fewer units per pixel is widened about its centre until both match; for example
  // xr 1000, yr 0.1 and a plot of 500 by 250 give sx 2 and sy 0.0004, so d is (500 - 0.1) / 2 =
  // 249.95 and the y range becomes 500, or 2 per pixel.
  if (sx > sy && sy != 0) {
    const double d = (yr * sx / sy - yr) * 0.5;
    left.SetMinMax(left.minimum - d, left.maximum + d);
  } else if (sx != 0) {
    const double d = (xr * sy / sx - xr) * 0.5;
    bottom.SetMinMax(bottom.minimum - d, bottom.maximum + d);
  } else {
    // Ranges stay as laid out, no longer automatic.
    bottom.SetMinMax(bottom.minimum, bottom.maximum);
    left.SetMinMax(left.minimum, left.maximum);
  }
  chart.update();
}

void THistoryForm::PlotCRIChart(int r) {
  if (r < 0 || r >= rowCount) return;
  const float* values = paramTable.Row(r);
  if (values == nullptr) return;
  const int width = paramTable.Width();
  const std::size_t firstParam = criMode == 0 ? kFirstRParam : kFirstQParam;
  const int first = paramIds[firstParam];
  // The kSampleCount samples must all lie inside the row: with width 60, first 45 passes (45 + 15
  // = 60) but first 46 returns.
  if (first < 0 || first + kSampleCount > width) return;
  const float* samples = values + first;
  if (criMode == 0) {
    const QString ra = FormatValue(0, 3, values[kColRa]);
    const QString re = FormatValue(0, 3, values[kColRe]);
    radar->PlotRadar(samples, QStringLiteral("Ra = ") + ra + QStringLiteral("\nRe = ") + re);
    histogram->PlotHistogram(samples,
                             QStringLiteral("Ra = ") + ra + QStringLiteral("   Re = ") + re);
  } else {
    const int qaColumn = paramIds[kQaParam];
    // A Qa column outside the row shows as kMissingValue, not a value read past its end.
    const float qa = qaColumn >= 0 && qaColumn < width ? values[qaColumn] : kMissingValue;
    const QString caption = QStringLiteral("CQS-Qa = ") + FormatValue(0, 3, qa);
    radar->PlotRadar(samples, caption);
    histogram->PlotHistogram(samples, caption);
  }
}

void THistoryForm::PlotTM30Chart(int r) {
  if (r < 0 || r >= rowCount) return;
  const float* spectrum = spectraTable.Row(r);
  const float* values = paramTable.Row(r);
  if (spectrum == nullptr || values == nullptr) return;
  std::array<double, kSpectrumWidth> power{};
  // The TM-30 computation takes doubles, so the row's floats are widened into a local array.
  for (int i = 0; i < kSpectrumWidth; ++i) power[static_cast<std::size_t>(i)] = spectrum[i];
  float cct = values[kColCct];
  // A non-finite CCT is passed as 0 rather than NaN.
  if (!std::isfinite(cct)) cct = 0.0f;
  Tm30Result result{};
  ComputeTm30(wavelengthsDouble.data(), power.data(), kSpectrumWidth, cct, &result);
  std::array<float, kTm30ResultCount> bars{};
  for (int i = 0; i < kTm30ResultCount; ++i) {
    bars[static_cast<std::size_t>(i)] = static_cast<float>(result.values[i]);
  }
  // The mode only picks where in the results the bars start; the chart reads on from that offset.
  const int first = tm30Mode == 0 ? kTm30RfHue : kTm30RfCes;
  tm30Chart->PlotHistogram(bars.data() + first, QString());
}

void THistoryForm::SetCIEMode(int m) {
  // gridRow counts from 1. Without data or a current row the setter returns before storing m, so
  // the mode stays as it was.
  const int r = gridRow - 1;
  if (dataPresent == 0 || rowCount <= 0 || r < 0 || r >= rowCount) return;
  cieMode = m;
  cieChart->SetMode(m);
  SetupCIEChart();
  PlotCIEPoints(kAllRows);
  chartBars[0]->SetShowBtnStatus(m == 0, m == 1, false, false);
  cctChart->SetchartMode(m);
  cctChart->PlotChartInit();
  // The CCT chart places its points in the CIE mode's columns, so it is redrawn with the diagram.
  PlotCCTChart(r);
  PlotTM30Chart(r);
}

void THistoryForm::SetCCTChartMode(int m) {
  const int r = gridRow - 1;
  if (dataPresent == 0 || rowCount <= 0 || r < 0 || r >= rowCount) return;
  cctChartMode = m;
  cctChart->SetMode(m);
  chartBars[1]->SetShowBtnStatus(m == 0, m == 1, false, false);
  PlotCCTChart(r);
}

void THistoryForm::SetCRIMode(int m) {
  const int r = gridRow - 1;
  if (dataPresent == 0 || rowCount <= 0 || r < 0 || r >= rowCount) return;
  criMode = m;
  radar->SetMode(m);
  radar->RadarInit();
  histogram->SetMode(m);
  chartBars[2]->SetShowBtnStatus(m == 0, m == 1, radarMode == 1, radarMode == 0);
  PlotCRIChart(r);
}

void THistoryForm::SetTM30Mode(int m) {
  const int r = gridRow - 1;
  if (dataPresent == 0 || rowCount <= 0 || r < 0 || r >= rowCount) return;
  tm30Mode = m;
  tm30Chart->SetMode(m);
  chartBars[4]->SetShowBtnStatus(m == 0, m == 1, false, false);
  PlotTM30Chart(r);
}

void THistoryForm::SetRadarOrHistogram(int m) {
  radarMode = m;
  // Mode 0 shows the radar and 1 the histogram; exactly one of the two is visible.
  radar->SetVisible(m < 1);
  histogram->SetVisible(m > 0);
  TCommonBar* bar = chartBars[2];
  bar->SetShowBtnStatus(criMode == 0, criMode == 1, radarMode == 1, radarMode == 0);
  chart::TChart* shown = m > 0 ? static_cast<chart::TChart*>(histogram) : radar;
  // The bar is given whichever chart is now visible, so that zoom acts on it.
  bar->SetPanel(CRIPanelInside, zoomPanel, FrontPanel, CRIPanel, shown);
  bar->zoomChartAction();
}

void THistoryForm::SetChartBarHints() {
  // The bar takes two hints per button: save (twice), zoom while not zoomed and while zoomed,
  // pointer (both states), special (both states).
  // clang-format off
  const std::array<QString, 8> hints = {
      barHintTexts[kSaveHint],    barHintTexts[kSaveHint],    barHintTexts[kZoomInHint],
      barHintTexts[kZoomOutHint], barHintTexts[kPointerHint], barHintTexts[kPointerHint],
      barHintTexts[kNormalizedHint], barHintTexts[kNormalizedHint]};
  // clang-format on
  for (int i = 0; i < 4; ++i) chartBars[static_cast<std::size_t>(i)]->SetBtnHint(hints);
}

void THistoryForm::ResetChartBars() {
  // The hints are set again with the modes, so each button's hint is that of its first state
  // (zoom in, pointer and normalised off) whatever state it was left in. The language applier sets
  // them too, so a new language shows on the bars before any row is loaded.
  SetChartBarHints();
  // The mode setters return while no current row exists, so before any row is loaded only the
  // hints and the radar-or-histogram choice take effect.
  SetCIEMode(0);
  SetCCTChartMode(0);
  SetCRIMode(0);
  SetRadarOrHistogram(1);
}

void THistoryForm::CIE1931_BtClick() { SetCIEMode(0); }
void THistoryForm::CIE1976_BtClick() { SetCIEMode(1); }
void THistoryForm::ANSI_BtClick() { SetCCTChartMode(0); }
void THistoryForm::IEC_BtClick() { SetCCTChartMode(1); }
void THistoryForm::CRI_BtClick() { SetCRIMode(0); }
void THistoryForm::CQS_BtClick() { SetCRIMode(1); }
void THistoryForm::Histogram_BtClick() { SetRadarOrHistogram(1); }
void THistoryForm::Radar_BtClick() { SetRadarOrHistogram(0); }

void THistoryForm::HUE_BtClick() { SetTM30Mode(0); }
void THistoryForm::CES_BtClick() { SetTM30Mode(1); }

void THistoryForm::PointerBtnClick(QObject* sender) {
  auto* bar = dynamic_cast<TCommonBar*>(sender);
  if (bar == nullptr) return;
  // Tags 0, 1 and 3 toggle the labels of their chart; any other tag does nothing.
  switch (bar->Tag()) {
    case 0:
      bar->pointerSeriesClick(bar);
      cieChart->ChangeShowXYLabel();
      break;
    case 1:
      bar->pointerSeriesClick(bar);
      cctChart->ChangeShowXYLabel();
      break;
    case 3:
      bar->pointerSeriesClick(bar);
      spectrumChart->ChangeShowXYLabel();
      break;
    default:
      break;
  }
}

void THistoryForm::SpectrumSpecialBtnClick(QObject*) {
  TCommonBar* bar = chartBars[3];
  // The overlay is switched only in multi mode, but the current row is drawn again in every case.
  if (multiDataMode != 0) {
    bar->specialFunctionClick(bar);
    spectrumOverlay = static_cast<std::uint8_t>(bar->GetSpecialMode());
  }
  PlotSpectrumRow(gridRow - 1);
}

void THistoryForm::InstallChartBarCommands() {
  // The ten commands come in pairs, the two modes of the CIE, CCT, CRI, radar-or-histogram and
  // TM-30 views.
  viewCommands = {[this] { CIE1931_BtClick(); },   [this] { CIE1976_BtClick(); },
                  [this] { ANSI_BtClick(); },      [this] { IEC_BtClick(); },
                  [this] { CRI_BtClick(); },       [this] { CQS_BtClick(); },
                  [this] { Histogram_BtClick(); }, [this] { Radar_BtClick(); },
                  [this] { HUE_BtClick(); },       [this] { CES_BtClick(); }};
  for (int i = 0; i < 4; ++i) {
    TCommonBar* bar = chartBars[static_cast<std::size_t>(i)];
    // The bar itself is passed as sender, so PointerBtnClick finds the chart from the bar's tag,
    // not from the button.
    bar->PointerButton()->onClick = [this, bar](QObject*) { PointerBtnClick(bar); };
  }
  chartBars[3]->SpecialButton()->onClick = [this](QObject* sender) {
    SpectrumSpecialBtnClick(sender);
  };
}
