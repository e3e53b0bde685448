#include "components/TRadar.h"

#include <QRectF>
#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <vector>

#include "components/rendering_caption.h"
#include "dataset/data_helpers.h"
#include "platform/chart/number_format.h"

namespace {
constexpr double kStepRadians = 0.4188790204785333;  // 24 degrees
constexpr std::uint32_t kLabelColour = 0x646464;
constexpr double kPlotHalfSpan = 130;
constexpr int kSideMarginPercent = 3;
constexpr double kNameRadius = 100;
constexpr double kValueRadius = 118;
// Where the labels do not fit, both axes widen by this factor at a time, which shrinks the
// diagram and leaves more of the chart to its labels, up to this span; where that is not enough,
// the labels' font is a pixel smaller at a time, down to the smallest that still reads.
constexpr double kSpanGrowth = 1.03;
constexpr double kMaxHalfSpan = 1.6 * kPlotHalfSpan;
constexpr int kLabelFontPixels = 13;
constexpr int kSmallestLabelFontPixels = 9;
// A value label's places, its own one first: out along its spoke this far at a time, and at each
// radius turned to either side of the spoke by these steps up to the limit, which keeps it nearer
// its own spoke than the next one.
constexpr double kRadiusStep = 1;
constexpr double kTurnStep = 0.03490658503988659;  // 2 degrees
constexpr int kTurnSteps = 5;
// Pixels kept free between two labels, and between a label and the caption or the chart's edge.
constexpr double kLabelGap = 2;

QRectF Padded(const QRectF& box) {
  return box.adjusted(-kLabelGap, -kLabelGap, kLabelGap, kLabelGap);
}

bool TouchesAny(const QRectF& box, const std::vector<QRectF>& others) {
  const QRectF padded = Padded(box);
  return std::any_of(others.begin(), others.end(),
                     [&padded](const QRectF& other) { return padded.intersects(other); });
}

// Labels stand further out toward the bottom, where they would touch the ring otherwise.
double LabelRadius(double base, int k) { return k <= 7 ? base + 2 * k : base + 2 * (15 - k); }

// The point at radius r at the angle phi clockwise from the top.
QPointF PolarPoint(double phi, double r) { return QPointF(r * std::sin(phi), r * std::cos(phi)); }
}  // namespace

void TRadar::DirectionPoint(int k, double r, double* x, double* y) {
  const QPointF p = PolarPoint(k * kStepRadians, r);
  *x = p.x();
  *y = p.y();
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
    s->marksFontPixels = kLabelFontPixels;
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
  SetMargins(kSideMarginPercent, 0, kSideMarginPercent, 0);
  for (chart::Axis* axis : {&LeftAxis(), &BottomAxis()}) {
    axis->visible = false;
    axis->labelsVisible = false;
    axis->gridVisible = false;
    axis->lineVisible = false;
  }
  SetHalfSpan(kPlotHalfSpan);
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
  PlaceLabels();
  update();
}

void TRadar::PlotRadarLabel() {
  spokeLabels_->Clear();
  const QString prefix = mode_ == 0 ? QStringLiteral("R") : QStringLiteral("Q");
  for (int k = 0; k < kRadarValueCount; ++k) {
    double x = 0, y = 0;
    DirectionPoint(k, LabelRadius(kNameRadius, k), &x, &y);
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
  for (int k = 0; k < kRadarValueCount; ++k) valueTexts_[k] = chart::FormatFixed(values[k], 4, 1);
  PlaceLabels();
  update();
}

void TRadar::SetLabelFontPixels(int pixels) {
  spokeLabels_->marksFontPixels = pixels;
  valueLabels_->marksFontPixels = pixels;
}

void TRadar::SetHalfSpan(double halfSpan) {
  halfSpan_ = halfSpan;
  for (chart::Axis* axis : {&LeftAxis(), &BottomAxis()}) axis->SetMinMax(-halfSpan, halfSpan);
}

int TRadar::MisplacedLabels(QPointF* places) const {
  const QRectF chartBox =
      QRectF(QPointF(0, 0), QSizeF(size())).adjusted(kLabelGap, kLabelGap, -kLabelGap, -kLabelGap);
  const QRectF caption = caption_->text.isEmpty() ? QRectF() : Padded(QRectF(caption_->bounds));
  auto placeable = [&](const QRectF& box) {
    return chartBox.contains(box) && (caption.isNull() || !caption.intersects(box));
  };
  int misplaced = 0;
  // The names stand where the grid puts them; they only move with the diagram.
  std::vector<QRectF> taken;
  for (const chart::ChartPoint& p : spokeLabels_->Points()) {
    const QRectF box = MarkRect(*spokeLabels_, p.x, p.y, MarkTextSize(*spokeLabels_, p.label));
    if (!placeable(box) || TouchesAny(box, taken)) ++misplaced;
    taken.push_back(box);
  }
  for (int k = 0; k < kRadarValueCount; ++k) {
    const double own = LabelRadius(kValueRadius, k);
    places[k] = PolarPoint(k * kStepRadians, own);
    if (valueTexts_[k].isEmpty()) continue;
    const QSize text = MarkTextSize(*valueLabels_, valueTexts_[k]);
    auto boxAt = [&](const QPointF& p) { return MarkRect(*valueLabels_, p.x(), p.y(), text); };
    // Without a free place the label stays on its spoke, out of the other labels' way.
    bool found = false;
    bool fallback = false;
    for (double r = own; !found; r += kRadiusStep) {
      const QPointF onSpoke = PolarPoint(k * kStepRadians, r);
      // Further out it only leaves the chart more.
      if (!boxAt(onSpoke).intersects(chartBox)) break;
      for (int turn = 0; turn <= 2 * kTurnSteps && !found; ++turn) {
        const int side = turn % 2 == 0 ? turn / 2 : -(turn + 1) / 2;  // 0, -1, 1, -2, 2...
        const QPointF p = PolarPoint(k * kStepRadians + side * kTurnStep, r);
        const QRectF box = boxAt(p);
        if (TouchesAny(box, taken)) continue;
        if (!fallback) {
          places[k] = p;
          fallback = true;
        }
        if (placeable(box)) {
          places[k] = p;
          found = true;
        }
      }
    }
    if (!found) ++misplaced;
    taken.push_back(boxAt(places[k]));
  }
  return misplaced;
}

void TRadar::PlaceLabels() {
  std::array<QPointF, kRadarValueCount> places{};
  for (int k = 0; k < kRadarValueCount; ++k)
    places[static_cast<std::size_t>(k)] =
        PolarPoint(k * kStepRadians, LabelRadius(kValueRadius, k));
  SetHalfSpan(kPlotHalfSpan);
  SetLabelFontPixels(kLabelFontPixels);
  if (width() > 0 && height() > 0) {
    // Height the chart has beyond the diagram's width goes above the diagram, to the caption
    // first: a tall chart keeps its diagram rounder and out of the caption's way.
    const int plotWidth = width() - 2 * (width() * kSideMarginPercent / 100);
    const int captionBottom =
        caption_->text.isEmpty() ? 0 : caption_->bounds.top() + caption_->bounds.height();
    const int above = std::clamp(std::min(height() - plotWidth, captionBottom), 0, height());
    SetMargins(kSideMarginPercent, above * 100 / height(), kSideMarginPercent, 0);
    // The plot area does not depend on the span: the axes take no room.
    Layout(size());
    int fewest = std::numeric_limits<int>::max();
    double bestSpan = kPlotHalfSpan;
    int bestFont = kLabelFontPixels;
    for (int font = kLabelFontPixels; font >= kSmallestLabelFontPixels && fewest > 0; --font) {
      SetLabelFontPixels(font);
      for (double span = kPlotHalfSpan; span <= kMaxHalfSpan; span *= kSpanGrowth) {
        SetHalfSpan(span);
        std::array<QPointF, kRadarValueCount> tried{};
        const int misplaced = MisplacedLabels(tried.data());
        if (misplaced < fewest) {
          fewest = misplaced;
          bestSpan = span;
          bestFont = font;
          places = tried;
        }
        if (misplaced == 0) break;
      }
    }
    SetHalfSpan(bestSpan);
    SetLabelFontPixels(bestFont);
  }
  valueLabels_->Clear();
  for (int k = 0; k < kRadarValueCount; ++k) {
    const QPointF& p = places[static_cast<std::size_t>(k)];
    if (!valueTexts_[k].isEmpty()) valueLabels_->Add(p.x(), p.y(), kLabelColour, valueTexts_[k]);
  }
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

void TRadar::OnResizeChart() {
  rendering_caption::Place(*caption_, width());
  PlaceLabels();
}
