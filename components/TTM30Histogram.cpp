/*
 * Draws the TM-30 histogram as one vertical-bar series whose look depends on the mode.
 * SetChartForm sets the axes for the 16 hue-angle bins or for the 0..100 CES range, and
 * PlotHistogram refills the bars from the caller's array. The constructor creates the series
 * before calling SetChartForm, because that method writes the bar width and offset on it. SetMode
 * reapplies the form but keeps the old bars, so the bars match the new axes only after the next
 * PlotHistogram.
 */
#include "components/TTM30Histogram.h"

#include "colour/tables.h"
#include "platform/chart/number_format.h"

namespace {
constexpr int kHueBins = 16;
constexpr int kSamples = 99;
}  // namespace

TTM30Histogram::TTM30Histogram(QWidget* owner) : chart::TChart(owner) {
  bars_ = AddSeries(chart::SeriesKind::VerticalBar);
  bars_->marksVisible = false;
  bars_->barOutline = false;
  bars_->colour = 0x008000;
  mode_ = 0;
  SetChartForm();
}

TTM30Histogram::~TTM30Histogram() = default;

void TTM30Histogram::SetChartForm() {
  move(0, 0);
  SetControlColour(0xFFFFFF);
  SetBackColour(std::nullopt);
  SetMargins(3, 4, 3, 4);
  chart::Axis& bottom = BottomAxis();
  bottom.title = mode_ == 0 ? QStringLiteral("Hue-Angle Bin") : QStringLiteral("CES");
  // Mode 0 spans 0..17, so bins 1..16 each stand one unit in from an edge. Any mode other than 0
  // gets the CES axes, 0..100 in steps of 10.
  bottom.SetMinMax(0, mode_ == 0 ? 17 : 100);
  bottom.increment = mode_ == 0 ? 1 : 10;
  bottom.roundFirstLabel = false;
  bottom.format = QString::fromLatin1(chart::kFormatInteger);
  chart::Axis& left = LeftAxis();
  left.SetMinMax(0, 100);
  left.format = QString::fromLatin1(chart::kFormatInteger);
  left.increment = 10;
  left.title.clear();
  // Full-width bars with no offset leave no gaps between neighbouring bins.
  bars_->barWidthPercent = 100;
  bars_->barOffsetPercent = 0;
}

void TTM30Histogram::SetMode(int mode) {
  mode_ = mode;
  SetChartForm();
  update();
}

void TTM30Histogram::PlotHistogram(const float* values, const QString&) {
  bars_->Clear();
  if (values != nullptr) {
    // Bars stand at x = i + 1, so bin 0 is drawn at 1. values must hold at least 16 floats in mode
    // 0 and 99 in mode 1. A mode other than 0 or 1 leaves the series empty.
    if (mode_ == 0) {
      for (int i = 0; i < kHueBins; ++i)
        bars_->Add(i + 1, values[i], GetHueBinColor(i), QString::number(i + 1));
    } else if (mode_ == 1) {
      for (int i = 0; i < kSamples; ++i) bars_->Add(i + 1, values[i], GetCesColor(i));
    }
  }
  update();
}

void TTM30Histogram::PlotChartInit() {
  bars_->Clear();
  update();
}

void TTM30Histogram::SetFontColor(std::uint32_t colour) { SetAxisTextColour(colour); }

// A null image clears the background picture instead of setting one.
void TTM30Histogram::SetBackImage(const QImage* image) {
  if (image == nullptr) {
    TChart::ClearBackImage();
  } else {
    TChart::SetBackImage(*image);
  }
}

void TTM30Histogram::ClearBackImage() { TChart::ClearBackImage(); }
