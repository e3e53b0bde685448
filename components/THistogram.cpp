/*
 * A chart with one horizontal bar series and a caption label. PlotHistogram fills the bars from a
 * 15-value array in mode 0 or 1, and PlotChartInit empties them. Each path that changes the
 * caption text or the width calls rendering_caption::Place again. The background image setters
 * here switch the caption between its paper colour and its over-picture colour as well as changing
 * the image.
 */
#include "components/THistogram.h"

#include "components/rendering_caption.h"
#include "dataset/data_helpers.h"

namespace {
constexpr int kBarCount = 15;
}  // namespace

THistogram::THistogram(QWidget* owner) : chart::TChart(owner) {
  bars_ = AddSeries(chart::SeriesKind::HorizontalBar);
  bars_->marksVisible = false;
  caption_ = AddLabel();
  caption_->colour = rendering_caption::kOnPaper;
  caption_->fontPixels = rendering_caption::kFontPixels;
  mode_ = 0;
  SetChartForm();
}

THistogram::~THistogram() = default;

void THistogram::SetChartForm() {
  setGeometry(0, 64, 233, 135);
  SetControlColour(0xFFFFFF);
  SetBackColour(std::nullopt);
  SetMargins(6, 5, 5, 3);
  chart::Axis& bottom = BottomAxis();
  bottom.SetMinMax(0, 100);
  chart::Axis& left = LeftAxis();
  // The range 0..16 leaves a free slot below bar position 1 and above position 15.
  left.SetMinMax(0, 16);
  left.increment = 1;
  // The left axis shows the bars' own texts, such as R1, rather than numbers.
  left.labelsFromBars = true;
  left.gridVisible = false;
  left.roundFirstLabel = false;
  rendering_caption::Place(*caption_, width());
  onResize = [this]() { OnResizeChart(); };
}

void THistogram::SetMode(int mode) { mode_ = mode; }

void THistogram::PlotHistogram(const float* values, const QString& caption) {
  bars_->Clear();
  // A null array or any other mode leaves no bars, but the caption is still updated.
  if (values != nullptr && (mode_ == 0 || mode_ == 1)) {
    const QString prefix = mode_ == 0 ? QStringLiteral("R") : QStringLiteral("Q");
    for (int n = 0; n < kBarCount; ++n) {
      // Indices are walked backward so that index 14 sits at position 1, the bottom, and index 0,
      // labelled R1 or Q1, sits at position 15, the top. For example, n = 0 gives k = 14 and the
      // label R15.
      const int k = kBarCount - 1 - n;
      bars_->Add(values[k], n + 1, GetSampleColor(mode_, k), prefix + QString::number(k + 1));
    }
  }
  caption_->text = caption;
  rendering_caption::Place(*caption_, width());
  update();
}

void THistogram::PlotChartInit() {
  bars_->Clear();
  caption_->text.clear();
  rendering_caption::Place(*caption_, width());
  update();
}

void THistogram::SetFontColor(std::uint32_t colour) { SetAxisTextColour(colour); }

void THistogram::SetBackImage(const QImage* image) {
  if (image == nullptr) {
    ClearBackImage();
  } else {
    TChart::SetBackImage(*image);
    // The caption takes the colour meant for text drawn over a picture; ClearBackImage sets it
    // back.
    caption_->colour = rendering_caption::kOverPicture;
  }
}

void THistogram::ClearBackImage() {
  TChart::ClearBackImage();
  caption_->colour = rendering_caption::kOnPaper;
}

void THistogram::SetVisible(bool visible) { setVisible(visible); }

void THistogram::OnResizeChart() { rendering_caption::Place(*caption_, width()); }
