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
// The outer ring, which no text reaches into, and the labels' own radii.
constexpr double kRingRadius = 100;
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

QString TRadar::NameText(int k) const {
  return (mode_ == 0 ? QStringLiteral("R") : QStringLiteral("Q")) + QString::number(k + 1);
}

void TRadar::PlotRadarLabel() { PlaceLabels(); }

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

double TRadar::DistanceFromCentre(const QRectF& box) const {
  const double left = XValue(box.left());
  const double right = XValue(box.right());
  const double top = YValue(box.top());
  const double bottom = YValue(box.bottom());
  const double x = std::clamp(0.0, std::min(left, right), std::max(left, right));
  const double y = std::clamp(0.0, std::min(top, bottom), std::max(top, bottom));
  return std::hypot(x, y);
}

bool TRadar::ClearOfRing(const QRectF& box) const {
  // A text beside the ring keeps the gap from it too; one above or below it may stand on it, as
  // the top name does, its letters clear of the line.
  return DistanceFromCentre(box.adjusted(-kLabelGap, 0, kLabelGap, 0)) >= kRingRadius;
}

int TRadar::MisplacedLabels(QPointF* names, QPointF* values) const {
  const QRectF chartBox =
      QRectF(QPointF(0, 0), QSizeF(size())).adjusted(kLabelGap, kLabelGap, -kLabelGap, -kLabelGap);
  const QRectF caption = caption_->text.isEmpty() ? QRectF() : Padded(QRectF(LabelRect(*caption_)));
  auto placeable = [&](const QRectF& box) {
    return chartBox.contains(box) && (caption.isNull() || !caption.intersects(box));
  };
  int misplaced = 0;
  std::vector<QRectF> taken;
  // A name stands where the grid puts it, or further out along its spoke where the outer ring
  // would run through its text.
  for (int k = 0; k < kRadarValueCount; ++k) {
    const QSize text = MarkTextSize(*spokeLabels_, NameText(k));
    double r = LabelRadius(kNameRadius, k);
    QRectF box;
    for (;; r += kRadiusStep) {
      names[k] = PolarPoint(k * kStepRadians, r);
      box = MarkRect(*spokeLabels_, names[k].x(), names[k].y(), text);
      if (ClearOfRing(box) || !box.intersects(chartBox)) break;
    }
    if (!placeable(box) || TouchesAny(box, taken)) ++misplaced;
    taken.push_back(box);
  }
  for (int k = 0; k < kRadarValueCount; ++k) {
    values[k] = PolarPoint(k * kStepRadians, LabelRadius(kValueRadius, k));
    if (valueTexts_[k].isEmpty()) continue;
    const QSize text = MarkTextSize(*valueLabels_, valueTexts_[k]);
    auto boxAt = [&](const QPointF& p) { return MarkRect(*valueLabels_, p.x(), p.y(), text); };
    // Out along the spoke, and at each radius turned a little to either side of it, clear of the
    // ring; without a free place the label stays on its spoke, out of the other labels' way.
    const double nameRadius = std::hypot(names[k].x(), names[k].y());
    bool found = false;
    bool fallback = false;
    for (double r = std::max(LabelRadius(kValueRadius, k), nameRadius + kRadiusStep); !found;
         r += kRadiusStep) {
      // Further out it only leaves the chart more.
      if (!boxAt(PolarPoint(k * kStepRadians, r)).intersects(chartBox)) break;
      for (int turn = 0; turn <= 2 * kTurnSteps && !found; ++turn) {
        const int side = turn % 2 == 0 ? turn / 2 : -(turn + 1) / 2;  // 0, -1, 1, -2, 2...
        const QPointF p = PolarPoint(k * kStepRadians + side * kTurnStep, r);
        const QRectF box = boxAt(p);
        if (TouchesAny(box, taken) || !ClearOfRing(box)) continue;
        if (!fallback) {
          values[k] = p;
          fallback = true;
        }
        if (placeable(box)) {
          values[k] = p;
          found = true;
        }
      }
    }
    if (!found) ++misplaced;
    taken.push_back(boxAt(values[k]));
  }
  return misplaced;
}

void TRadar::PlaceLabels() {
  std::array<QPointF, kRadarValueCount> names{};
  std::array<QPointF, kRadarValueCount> values{};
  for (std::size_t k = 0; k < names.size(); ++k) {
    const int direction = static_cast<int>(k);
    names[k] = PolarPoint(direction * kStepRadians, LabelRadius(kNameRadius, direction));
    values[k] = PolarPoint(direction * kStepRadians, LabelRadius(kValueRadius, direction));
  }
  SetHalfSpan(kPlotHalfSpan);
  SetLabelFontPixels(kLabelFontPixels);
  if (width() > 0 && height() > 0) {
    // Height the chart has beyond the diagram's width goes above the diagram, to the caption
    // first: a tall chart keeps its diagram rounder and out of the caption's way.
    const int plotWidth = width() - 2 * (width() * kSideMarginPercent / 100);
    const int captionBottom = caption_->text.isEmpty() ? 0 : LabelRect(*caption_).bottom() + 1;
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
        std::array<QPointF, kRadarValueCount> triedNames{};
        std::array<QPointF, kRadarValueCount> triedValues{};
        const int misplaced = MisplacedLabels(triedNames.data(), triedValues.data());
        if (misplaced < fewest) {
          fewest = misplaced;
          bestSpan = span;
          bestFont = font;
          names = triedNames;
          values = triedValues;
        }
        if (misplaced == 0) break;
      }
    }
    SetHalfSpan(bestSpan);
    SetLabelFontPixels(bestFont);
  }
  spokeLabels_->Clear();
  valueLabels_->Clear();
  for (std::size_t k = 0; k < names.size(); ++k) {
    const int direction = static_cast<int>(k);
    spokeLabels_->Add(names[k].x(), names[k].y(), kLabelColour, NameText(direction));
    if (!valueTexts_[k].isEmpty())
      valueLabels_->Add(values[k].x(), values[k].y(), kLabelColour, valueTexts_[k]);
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
