#include "components/TRadar.h"

#include <cmath>

#include "components/rendering_caption.h"
#include "dataset/data_helpers.h"
#include "platform/chart/number_format.h"

namespace {
constexpr double kStepRadians = 0.4188790204785333;  // 24 degrees
constexpr std::uint32_t kLabelColour = 0x646464;
constexpr double kPlotHalfSpan = 130;

// Labels stand further out toward the bottom, where they would touch the ring otherwise.
double LabelRadius(double base, int k) { return k <= 7 ? base + 2 * k : base + 2 * (15 - k); }
}  // namespace

void TRadar::DirectionPoint(int k, double r, double* x, double* y) {
  const double phi = k * kStepRadians;
  *x = r * std::sin(phi);
  *y = r * std::cos(phi);
}

TRadar::TRadar(QWidget* owner) : chart::TChart(owner) {
  for (chart::Series*& s : grid_) s = AddSeries(chart::SeriesKind::Line);
  for (int i = 0; i < kRadarValueCount; ++i) {
    polygon_[i] = AddSeries(chart::SeriesKind::Line);
    polygon_[i]->penWidth = 3;
    spokes_[i] = AddSeries(chart::SeriesKind::Line);
    spokes_[i]->penWidth = 4;
  }
  for (chart::Series** labels : {&spokeLabels_, &valueLabels_}) {
    chart::Series* s = AddSeries(chart::SeriesKind::Point);
    s->pointer = chart::PointerStyle::Hidden;
    s->marksVisible = true;
    s->marksColour = kLabelColour;
    s->marksFontPixels = 13;
    *labels = s;
  }
  caption_ = AddLabel();
  caption_->colour = rendering_caption::kOnPaper;
  caption_->fontPixels = rendering_caption::kFontPixels;
  polygonColour_ = 0xE1AB83;
  gridColour_ = 0x646464;
  mode_ = 0;
  SetChartForm();
}

TRadar::~TRadar() = default;

void TRadar::SetChartForm() {
  setGeometry(0, 64, 233, 135);
  SetControlColour(0xFFFFFF);
  SetBackColour(std::nullopt);
  SetMargins(3, 0, 3, 0);
  for (chart::Axis* axis : {&LeftAxis(), &BottomAxis()}) {
    axis->visible = false;
    axis->labelsVisible = false;
    axis->gridVisible = false;
    axis->lineVisible = false;
    axis->SetMinMax(-kPlotHalfSpan, kPlotHalfSpan);
  }
  rendering_caption::Place(*caption_, width());
  onResize = [this]() { OnResizeChart(); };
}

chart::Series* TRadar::GridSeries(int i) const {
  return i >= 0 && i < kRadarGridSeriesCount ? grid_[i] : nullptr;
}
chart::Series* TRadar::PolygonSeries(int i) const {
  return i >= 0 && i < kRadarValueCount ? polygon_[i] : nullptr;
}
chart::Series* TRadar::ValueSpoke(int i) const {
  return i >= 0 && i < kRadarValueCount ? spokes_[i] : nullptr;
}

void TRadar::SetMode(int mode) { mode_ = mode; }

void TRadar::RadarInit() {
  for (chart::Series* s : grid_) {
    s->Clear();
    s->colour = gridColour_;
  }
  spokeLabels_->Clear();
  // Each ring is a 15-sided polygon split into an upper and a lower half, so that each half
  // runs one way across.
  for (int ring = 0; ring < 5; ++ring) {
    const double r = 20.0 * (ring + 1);
    auto addVertex = [&](chart::Series* s, int j) {
      const double phi = (4 - j) * kStepRadians;
      for (int twice = 0; twice < 2; ++twice)
        s->Add(r * std::sin(phi), r * std::cos(phi), gridColour_);
    };
    for (int j = 0; j <= 8; ++j) addVertex(grid_[ring], j);
    for (int j = 8; j <= 15; ++j) addVertex(grid_[ring + 5], j);
  }
  double x = 0, y = 0;
  for (int h = 0; h <= 6; ++h) {
    chart::Series* s = grid_[10 + h];
    DirectionPoint(14 - h, 100, &x, &y);
    s->Add(x, y, gridColour_);
    s->Add(0, 0, gridColour_);
    DirectionPoint(h, 100, &x, &y);
    s->Add(x, y, gridColour_);
  }
  DirectionPoint(7, 100, &x, &y);
  grid_[17]->Add(x, y, gridColour_);
  grid_[17]->Add(0, 0, gridColour_);
  PlotRadarLabel();
  update();
}

void TRadar::PlotRadarLabel() {
  spokeLabels_->Clear();
  const QString prefix = mode_ == 0 ? QStringLiteral("R") : QStringLiteral("Q");
  for (int k = 0; k < kRadarValueCount; ++k) {
    double x = 0, y = 0;
    DirectionPoint(k, LabelRadius(100, k), &x, &y);
    spokeLabels_->Add(x, y, kLabelColour, prefix + QString::number(k + 1));
  }
}

void TRadar::PlotRadar(const float* values, const QString& caption) {
  for (chart::Series* s : polygon_) s->Clear();
  for (chart::Series* s : spokes_) s->Clear();
  if (values == nullptr) return;
  double v[kRadarValueCount];
  for (int k = 0; k < kRadarValueCount; ++k) {
    // A value that cannot be drawn as a radius sits at the centre; its label still shows it.
    v[k] = values[k] >= 0 ? values[k] : 0.0;
  }
  double x = 0, y = 0;
  auto addPolygonPoint = [&](chart::Series* s, int k) {
    DirectionPoint(k, v[k], &x, &y);
    s->Add(x, y, polygonColour_);
  };
  polygon_[0]->colour = polygonColour_;
  addPolygonPoint(polygon_[0], 14);
  addPolygonPoint(polygon_[0], 0);
  addPolygonPoint(polygon_[0], 1);
  for (int k = 1; k <= 13; ++k) {
    polygon_[k]->colour = polygonColour_;
    addPolygonPoint(polygon_[k], k);
    addPolygonPoint(polygon_[k], k + 1);
  }
  for (int k = 0; k < kRadarValueCount; ++k) {
    const std::uint32_t colour = GetSampleColor(mode_, k);
    spokes_[k]->colour = colour;
    DirectionPoint(k, 10, &x, &y);
    spokes_[k]->Add(x, y, colour);
    DirectionPoint(k, v[k], &x, &y);
    spokes_[k]->Add(x, y, colour);
  }
  caption_->text = caption;
  rendering_caption::Place(*caption_, width());
  valueLabels_->Clear();
  for (int k = 0; k < kRadarValueCount; ++k) {
    DirectionPoint(k, LabelRadius(118, k), &x, &y);
    valueLabels_->Add(x, y, kLabelColour, chart::FormatFixed(values[k], 4, 1));
  }
  update();
}

void TRadar::SetSeriesColor(std::uint32_t polygon, std::uint32_t grid) {
  polygonColour_ = polygon;
  gridColour_ = grid;
}

void TRadar::SetFontColor(std::uint32_t colour) {
  SetAxisTextColour(colour);
  spokeLabels_->marksColour = colour;
}

void TRadar::SetBackImage(const QImage* image) {
  if (image == nullptr) {
    ClearBackImage();
  } else {
    TChart::SetBackImage(*image);
    caption_->colour = rendering_caption::kOverPicture;
  }
}

void TRadar::ClearBackImage() {
  TChart::ClearBackImage();
  caption_->colour = rendering_caption::kOnPaper;
}

void TRadar::SetVisible(bool visible) { setVisible(visible); }

void TRadar::OnResizeChart() { rendering_caption::Place(*caption_, width()); }
