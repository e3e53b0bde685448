#include "components/THistogram.h"

#include "dataset/data_helpers.h"

namespace {
constexpr std::uint32_t kYellow = 0x00FFFF;
constexpr int kBarCount = 15;
}  // namespace

THistogram::THistogram(QWidget* owner) : chart::TChart(owner) {
  bars_ = AddSeries(chart::SeriesKind::HorizontalBar);
  bars_->marksVisible = false;
  caption_ = AddLabel();
  caption_->colour = kYellow;
  caption_->fontPixels = 15;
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
  left.SetMinMax(0, 16);
  left.increment = 1;
  left.labelsFromBars = true;
  left.gridVisible = false;
  left.roundFirstLabel = false;
  caption_->bounds = QRect(width() - 70, 4, 70, 20);
  onResize = [this]() { OnResizeChart(); };
}

void THistogram::SetMode(int mode) { mode_ = mode; }

void THistogram::PlotHistogram(const float* values, const QString& caption) {
  bars_->Clear();
  if (values != nullptr && (mode_ == 0 || mode_ == 1)) {
    const QString prefix = mode_ == 0 ? QStringLiteral("R") : QStringLiteral("Q");
    for (int n = 0; n < kBarCount; ++n) {
      const int k = kBarCount - 1 - n;
      bars_->Add(values[k], n + 1, GetSampleColor(mode_, k), prefix + QString::number(k + 1));
    }
  }
  // A size change not yet reported places the caption by its text first; the mode's place
  // below then holds until the next one.
  SyncResize();
  if (mode_ == 0) {
    caption_->bounds = QRect(width() - 140, caption_->bounds.top(), 150, caption_->bounds.height());
  } else if (mode_ == 1) {
    caption_->bounds = QRect(width() - 70, caption_->bounds.top(), 70, caption_->bounds.height());
  }
  caption_->text = caption;
  update();
}

void THistogram::PlotChartInit() {
  bars_->Clear();
  caption_->text.clear();
  update();
}

void THistogram::SetFontColor(std::uint32_t colour) {
  SetAxisTextColour(colour);
}

void THistogram::SetBackImage(const QImage* image) {
  if (image == nullptr) {
    TChart::ClearBackImage();
  } else {
    TChart::SetBackImage(*image);
  }
}

void THistogram::ClearBackImage() { TChart::ClearBackImage(); }

void THistogram::SetVisible(bool visible) { setVisible(visible); }

void THistogram::OnResizeChart() {
  caption_->bounds.moveLeft(caption_->text.contains(QStringLiteral("Re")) ? width() - 140 : width() - 70);
}
