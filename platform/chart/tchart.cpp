/*
 * TChart is a widget that lays out a plot rectangle inside percentage margins and axis label
 * space. It maps values to pixels through the left (y) and bottom (x) axes and paints the grid,
 * series, marks, axes and free labels. It also hit-tests pointer positions against series. Each
 * paint and mouse event first calls Layout, which fills automatic axis ranges from active series
 * and recomputes plot_; the pixel mappings and their inverses follow that rectangle. Series and
 * labels are owned through unique_ptr vectors. Series paint in vector order and hit-test in
 * reverse, so the series drawn on top is found first.
 */
#include "platform/chart/tchart.h"

#include <QFont>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QResizeEvent>
#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/chart/chart_colour.h"

namespace chart {
namespace {

// More labels than this on one axis would only be a smear; a tiny increment is widened.
constexpr int kMaxAxisLabels = 200;
// Pixels of slack around a line, point or area edge when hit-testing; half the pen width is added
// to it.
constexpr int kHitTolerance = 3;

// An empty family keeps the default font family; the pixel size is kept at least 1.
QFont PixelFont(const QString& family, int pixels) {
  QFont font;
  if (!family.isEmpty()) font.setFamily(family);
  font.setPixelSize(std::max(1, pixels));
  return font;
}

// Starts inverted (lo +inf, hi -inf), so Empty holds until a finite value arrives; NaN and
// infinities are ignored.
struct Range {
  double lo = std::numeric_limits<double>::infinity();
  double hi = -std::numeric_limits<double>::infinity();
  void Take(double v) {
    if (!std::isfinite(v)) return;
    lo = std::min(lo, v);
    hi = std::max(hi, v);
  }
  bool Empty() const { return lo > hi; }
};

// A single-value range is widened so the axis span is not zero: 0 gives -1..1, and 50 gives
// 45..55. Only ends marked automatic are overwritten.
void ApplyRange(Axis* axis, Range range) {
  if (range.Empty()) return;
  if (range.lo == range.hi) {
    const double pad = range.lo == 0 ? 1.0 : std::fabs(range.lo) * 0.1;
    range.lo -= pad;
    range.hi += pad;
  }
  if (axis->automaticMinimum) axis->minimum = range.lo;
  if (axis->automaticMaximum) axis->maximum = range.hi;
}

// Smallest distance between neighbouring positions; 1 for fewer than two.
double SmallestGap(const std::vector<ChartPoint>& points, bool byY) {
  // Only positive differences count, so repeated positions and backward steps are skipped; points
  // are expected in ascending order along that axis. For x values 1, 3 and 4 the gap is 1.
  double gap = std::numeric_limits<double>::infinity();
  for (size_t i = 1; i < points.size(); ++i) {
    const double d = byY ? points[i].y - points[i - 1].y : points[i].x - points[i - 1].x;
    if (d > 0) gap = std::min(gap, d);
  }
  return std::isfinite(gap) ? gap : 1.0;
}

// The next label step after the given one: 1, 2 and 5 times a power of ten.
double NextStep(double step) {
  // Zero, negative, NaN or infinite steps restart at 1. Otherwise the mantissa lies in [1,10): a
  // step of 0.2 becomes 0.5, 0.5 becomes 1, and 7 becomes 10.
  if (!(step > 0) || !std::isfinite(step)) return 1;
  const double power = std::pow(10.0, std::floor(std::log10(step)));
  const double mantissa = step / power;
  // A tolerance keeps a step of 2 or 5 that carries rounding noise from mapping to itself.
  double next = mantissa < 2 * (1 - 1e-9)   ? 2 * power
                : mantissa < 5 * (1 - 1e-9) ? 5 * power
                                            : 10 * power;
  // Doubling guarantees growth, so the widening loop in LabelValues ends.
  if (!(next > step)) next = step * 2;
  return next;
}

// Painting hands pixel positions to QPainter, which loses precision or draws nothing at all
// for coordinates far beyond the device; a wild value must still draw as a line or bar that
// leaves the plot area. Positions are therefore cut down to a box a little larger than the
// plot area (the painter's clip then trims them exactly).
QPointF Bound(QPointF p, const QRectF& box) {
  return QPointF(std::clamp(p.x(), box.left(), box.right()),
                 std::clamp(p.y(), box.top(), box.bottom()));
}

bool Finite(QPointF p) { return std::isfinite(p.x()) && std::isfinite(p.y()); }

// Cuts the segment a-b to the part inside the box (Liang-Barsky); false when none of it is.
bool ClipSegment(const QRectF& box, QPointF* a, QPointF* b) {
  const double dx = b->x() - a->x();
  const double dy = b->y() - a->y();
  const double p[4] = {-dx, dx, -dy, dy};
  // The p/q pairs stand for the left, right, top and bottom edges. t0 collects the latest entry
  // and t1 the earliest exit along a→b.
  const double q[4] = {a->x() - box.left(), box.right() - a->x(), a->y() - box.top(),
                       box.bottom() - a->y()};
  double t0 = 0;
  double t1 = 1;
  for (int i = 0; i < 4; ++i) {
    // A segment parallel to an edge and lying outside it cannot meet the box.
    if (p[i] == 0) {
      if (q[i] < 0) return false;
      continue;
    }
    const double t = q[i] / p[i];
    if (p[i] < 0) {
      if (t > t1) return false;
      t0 = std::max(t0, t);
    } else {
      if (t < t0) return false;
      t1 = std::min(t1, t);
    }
  }
  // Endpoints move only when cut, and Bound absorbs rounding just outside the box. The final check
  // rejects NaN produced from infinite inputs.
  const QPointF start = *a;
  const QPointF delta(dx, dy);
  if (t0 > 0) *a = Bound(start + delta * t0, box);
  if (t1 < 1) *b = Bound(start + delta * t1, box);
  return Finite(*a) && Finite(*b);
}

// Projects p onto a-b with t clamped to [0,1]. A zero-length segment gives the distance to a,
// which HitsSeries uses for single points.
double SegmentDistance(QPointF p, QPointF a, QPointF b) {
  const QPointF ab = b - a;
  const double len2 = ab.x() * ab.x() + ab.y() * ab.y();
  double t = 0;
  if (len2 > 0)
    t = std::clamp(((p.x() - a.x()) * ab.x() + (p.y() - a.y()) * ab.y()) / len2, 0.0, 1.0);
  const QPointF q = a + ab * t;
  return std::hypot(p.x() - q.x(), p.y() - q.y());
}

}  // namespace

// Mouse tracking delivers moves without a pressed button, for the hover cursor. The opaque flag
// matches paint filling the whole widget first.
TChart::TChart(QWidget* parent) : QWidget(parent) {
  setMouseTracking(true);
  setAttribute(Qt::WA_OpaquePaintEvent);
}

TChart::~TChart() = default;

// The chart owns the series; the pointer returned is destroyed when RemoveSeries erases it.
Series* TChart::AddSeries(SeriesKind kind) {
  series_.push_back(std::make_unique<Series>(kind));
  return series_.back().get();
}

// A pointer not held by this chart is ignored.
void TChart::RemoveSeries(Series* series) {
  auto it = std::find_if(series_.begin(), series_.end(),
                         [series](const std::unique_ptr<Series>& s) { return s.get() == series; });
  if (it != series_.end()) series_.erase(it);
}

Series* TChart::SeriesAt(int index) const {
  if (index < 0 || index >= SeriesCount()) return nullptr;
  return series_[static_cast<size_t>(index)].get();
}

int TChart::IndexOfSeries(const Series* series) const {
  for (int i = 0; i < SeriesCount(); ++i) {
    if (series_[static_cast<size_t>(i)].get() == series) return i;
  }
  return -1;
}

ChartLabel* TChart::AddLabel() {
  labels_.push_back(std::make_unique<ChartLabel>());
  return labels_.back().get();
}

// Empty text measures 0×0; boundingRect against an empty rect measures multi-line text.
QSize TChart::LabelTextSize(const ChartLabel& label) {
  if (label.text.isEmpty()) return QSize(0, 0);
  const QFontMetrics m(PixelFont(QString(), label.fontPixels));
  // Two pixels spare, so the last glyph's overhang is not cut.
  return m.boundingRect(QRect(), Qt::AlignLeft | Qt::AlignTop, label.text).size() + QSize(2, 0);
}

// Grows the label's bounds to fit its text, never shrinking them.
QRect TChart::LabelRect(const ChartLabel& label) {
  return QRect(label.bounds.topLeft(), label.bounds.size().expandedTo(LabelTextSize(label)));
}

// Values are percentages of the widget size; Layout divides by 100.
void TChart::SetMargins(int left, int top, int right, int bottom) {
  marginLeft_ = left;
  marginTop_ = top;
  marginRight_ = right;
  marginBottom_ = bottom;
}

void TChart::FixAutomaticRanges() {
  const bool any = left_.automaticMinimum || left_.automaticMaximum || bottom_.automaticMinimum ||
                   bottom_.automaticMaximum;
  if (!any) return;
  Range xs;
  Range ys;
  for (const auto& s : series_) {
    // Inactive and empty series do not widen automatic ranges.
    if (!s->active || s->Count() == 0) continue;
    for (const ChartPoint& p : s->Points()) {
      xs.Take(p.x);
      ys.Take(p.y);
    }
    // Bars grow from 0, so 0 belongs to their value range.
    if (s->kind() == SeriesKind::VerticalBar) ys.Take(0);
    if (s->kind() == SeriesKind::HorizontalBar) xs.Take(0);
  }
  ApplyRange(&bottom_, xs);
  ApplyRange(&left_, ys);
}

QString TChart::LabelText(const Axis& axis, double value) const {
  return FormatPicture(value, axis.format, decimalSeparator_);
}

// Returns nothing when the span is not positive and finite or there are no pixels, so grid and
// labels are skipped.
std::vector<double> TChart::LabelValues(const Axis& axis, bool vertical) const {
  std::vector<double> values;
  const double span = axis.maximum - axis.minimum;
  const double pixels = vertical ? plot_.height() : plot_.width();
  if (!(span > 0) || !std::isfinite(span) || pixels <= 0) return values;

  double step = axis.increment;
  if (!(step > 0)) {
    // About ten labels at a round step: 1, 2 or 5 times a power of ten.
    const double raw = span / 10;
    // Rounds span/10 up to 1, 2, 5 or 10 times a power of ten: a span of 37 gives raw 3.7 and a
    // step of 5.
    const double power = std::pow(10.0, std::floor(std::log10(raw)));
    step = raw <= power       ? power
           : raw <= 2 * power ? 2 * power
           : raw <= 5 * power ? 5 * power
                              : 10 * power;
  }
  // Labels must not crowd: at least a text height apart upright, a text width across.
  const QFontMetrics metrics(PixelFont(axis.labelFontFamily, axis.labelFontPixels));
  double room = metrics.height() * 1.2;
  if (!vertical) {
    room = std::max(metrics.horizontalAdvance(LabelText(axis, axis.minimum)),
                    metrics.horizontalAdvance(LabelText(axis, axis.maximum))) +
           8;
  }
  while (step * pixels / span < room || span / step > kMaxAxisLabels) step = NextStep(step);

  // Starts at the first multiple of step at or above the minimum; the small epsilon keeps a
  // minimum that is already a multiple from being skipped because of floating noise.
  const double first =
      axis.roundFirstLabel ? std::ceil(axis.minimum / step - 1e-9) * step : axis.minimum;
  const double tolerance = step * 1e-9;
  for (int k = 0; k <= kMaxAxisLabels; ++k) {
    const double v = first + k * step;
    if (v > axis.maximum + tolerance) break;
    // Values drifting from first + k·step near zero are snapped to exact 0.
    values.push_back(std::fabs(v) < tolerance ? 0.0 : v);
  }
  return values;
}

void TChart::Layout(QSize size) {
  // Ranges come first because label widths depend on the minimum and maximum text.
  FixAutomaticRanges();
  canvas_ = QRect(QPoint(0, 0), size);
  const int w = size.width();
  const int h = size.height();
  int left = w * marginLeft_ / 100;
  int top = h * marginTop_ / 100;
  int right = w - w * marginRight_ / 100;
  int bottom = h - h * marginBottom_ / 100;

  leftLabelWidth_ = 0;
  if (left_.visible) {
    if (left_.labelsVisible) {
      const QFontMetrics m(PixelFont(left_.labelFontFamily, left_.labelFontPixels));
      int widest = std::max(m.horizontalAdvance(LabelText(left_, left_.minimum)),
                            m.horizontalAdvance(LabelText(left_, left_.maximum)));
      if (left_.labelsFromBars) {
        widest = 0;
        for (const auto& s : series_) {
          if (s->kind() != SeriesKind::HorizontalBar) continue;
          for (const ChartPoint& p : s->Points())
            widest = std::max(widest, m.horizontalAdvance(p.label));
        }
      }
      // The width is remembered so PaintAxes can place the title left of the labels.
      leftLabelWidth_ = std::max(left_.labelAreaSize, widest) + 4;
      left += leftLabelWidth_;
      // Half a text height on top keeps the top label, centred on the maximum, from being cut.
      top += m.height() / 2;
    }
    if (!left_.title.isEmpty()) left += left_.titleFontPixels + 6;
  }
  if (bottom_.visible) {
    if (bottom_.labelsVisible) {
      const QFontMetrics m(PixelFont(bottom_.labelFontFamily, bottom_.labelFontPixels));
      bottom -= std::max(bottom_.labelAreaSize, m.height()) + 4;
      // Half the width of the maximum's label is kept free on the right, since that label is
      // centred on the plot's right edge.
      right -= m.horizontalAdvance(LabelText(bottom_, bottom_.maximum)) / 2;
    }
    if (!bottom_.title.isEmpty()) bottom -= bottom_.titleFontPixels + 6;
  }
  // The plot keeps at least 1 pixel of width and height even when margins overlap.
  plot_ = QRect(QPoint(left, top),
                QPoint(std::max(left + 1, right - 1), std::max(top + 1, bottom - 1)));
}

// Linear mapping: with minimum 0, maximum 10, left 50 and width 200, the value 5 maps to 150. A
// zero span maps everything to the left edge.
double TChart::XPixel(double value) const {
  const double span = bottom_.maximum - bottom_.minimum;
  if (span == 0) return plot_.left();
  return plot_.left() + (value - bottom_.minimum) * plot_.width() / span;
}

// Inverted so the maximum is at the top; a zero span maps to the bottom.
double TChart::YPixel(double value) const {
  const double span = left_.maximum - left_.minimum;
  if (span == 0) return plot_.top() + plot_.height();
  return plot_.top() + plot_.height() - (value - left_.minimum) * plot_.height() / span;
}

// Inverse of XPixel; a plot without width returns the minimum.
double TChart::XValue(double pixelX) const {
  if (plot_.width() <= 0) return bottom_.minimum;
  return bottom_.minimum +
         (pixelX - plot_.left()) * (bottom_.maximum - bottom_.minimum) / plot_.width();
}

double TChart::YValue(double pixelY) const {
  if (plot_.height() <= 0) return left_.minimum;
  return left_.minimum +
         (plot_.top() + plot_.height() - pixelY) * (left_.maximum - left_.minimum) / plot_.height();
}

bool TChart::HitsSeries(const Series& s, double x, double y, int* index) const {
  const auto& pts = s.Points();
  if (pts.empty()) return false;
  const QPointF p(x, y);
  switch (s.kind()) {
    case SeriesKind::Line:
    case SeriesKind::Area:
    case SeriesKind::Point: {
      // Points are in ascending x: only those near the pointer's column need a look.
      const double tol =
          kHitTolerance + s.penWidth / 2.0 + (s.kind() == SeriesKind::Point ? s.pointerSize : 0);
      // The pixel window is turned into a value window; the swap covers an axis whose maximum is
      // below its minimum. The binary searches rely on ascending x.
      double a = XValue(x - tol);
      double b = XValue(x + tol);
      if (a > b) std::swap(a, b);
      auto lo = std::lower_bound(pts.begin(), pts.end(), a,
                                 [](const ChartPoint& q, double v) { return q.x < v; });
      auto hi = std::upper_bound(pts.begin(), pts.end(), b,
                                 [](double v, const ChartPoint& q) { return v < q.x; });
      size_t from = static_cast<size_t>(lo - pts.begin());
      size_t to = static_cast<size_t>(hi - pts.begin());
      // Lines and areas take one neighbour on each side, so a segment entering the window from
      // outside is still tested.
      if (s.kind() != SeriesKind::Point) {
        if (from > 0) --from;
        if (to < pts.size()) ++to;
      }
      for (size_t i = from; i < to; ++i) {
        const QPointF pi(XPixel(pts[i].x), YPixel(pts[i].y));
        if (s.kind() == SeriesKind::Point) {
          if (s.pointer == PointerStyle::Hidden) continue;
          if (std::hypot(pi.x() - x, pi.y() - y) <= tol) {
            *index = static_cast<int>(i);
            return true;
          }
          continue;
        }
        if (i + 1 >= to) break;
        const QPointF pj(XPixel(pts[i + 1].x), YPixel(pts[i + 1].y));
        // An area hits when x lies within the segment and y is between the interpolated top (less
        // the tolerance) and the zero baseline; the nearer end by t is reported.
        if (s.kind() == SeriesKind::Area) {
          if (x >= pi.x() && x <= pj.x()) {
            const double t = pj.x() == pi.x() ? 0 : (x - pi.x()) / (pj.x() - pi.x());
            const double top = pi.y() + (pj.y() - pi.y()) * t;
            if (y >= top - tol && y <= YPixel(0)) {
              *index = static_cast<int>(t < 0.5 ? i : i + 1);
              return true;
            }
          }
          continue;
        }
        // A line reports whichever end of the hit segment is nearer the pointer.
        if (SegmentDistance(p, pi, pj) <= tol) {
          *index = static_cast<int>(
              SegmentDistance(p, pi, pi) <= SegmentDistance(p, pj, pj) ? i : i + 1);
          return true;
        }
      }
      return false;
    }
    case SeriesKind::VerticalBar:
    case SeriesKind::HorizontalBar: {
      const bool byY = s.kind() == SeriesKind::HorizontalBar;
      const double gap = SmallestGap(pts, byY);
      for (size_t i = 0; i < pts.size(); ++i) {
        const double at = byY ? pts[i].y : pts[i].x;
        const double len = byY ? pts[i].x : pts[i].y;
        // Built as in PaintBars: half is width% of the gap split over both sides, so a gap of 1
        // and width 80 give a bar from at−0.4 to at+0.4. normalized() handles negative bars.
        const double half = gap * s.barWidthPercent / 200.0;
        const double shift = gap * s.barOffsetPercent / 100.0;
        QRectF r;
        if (byY) {
          r = QRectF(QPointF(XPixel(0), YPixel(at + shift + half)),
                     QPointF(XPixel(len), YPixel(at + shift - half)));
        } else {
          r = QRectF(QPointF(XPixel(at + shift - half), YPixel(len)),
                     QPointF(XPixel(at + shift + half), YPixel(0)));
        }
        if (r.normalized().contains(p)) {
          *index = static_cast<int>(i);
          return true;
        }
      }
      return false;
    }
  }
  return false;
}

SeriesHit TChart::HitTest(int x, int y, bool clickableOnly) const {
  // Only positions inside the plot hit anything. Reverse order makes the series painted last, on
  // top, win.
  if (!plot_.contains(x, y)) return {};
  for (auto it = series_.rbegin(); it != series_.rend(); ++it) {
    const Series& s = **it;
    if (!s.active || (clickableOnly && !s.clickable)) continue;
    int index = -1;
    if (HitsSeries(s, x, y, &index)) return SeriesHit{it->get(), index};
  }
  return {};
}

void TChart::PaintGrid(QPainter& painter) {
  // Pass 0 draws horizontal lines for the left axis, and pass 1 vertical lines for the bottom
  // axis, at the same values as the labels.
  for (int which = 0; which < 2; ++which) {
    const bool vertical = which == 0;
    const Axis& axis = vertical ? left_ : bottom_;
    if (!axis.visible || !axis.gridVisible) continue;
    QPen pen(ToQColor(axis.gridColour));
    pen.setStyle(axis.gridDotted ? Qt::DotLine : Qt::SolidLine);
    painter.setPen(pen);
    for (double v : LabelValues(axis, vertical)) {
      if (vertical) {
        const int py = static_cast<int>(std::lround(YPixel(v)));
        painter.drawLine(plot_.left(), py, plot_.right(), py);
      } else {
        const int px = static_cast<int>(std::lround(XPixel(v)));
        painter.drawLine(px, plot_.top(), px, plot_.bottom());
      }
    }
  }
}

void TChart::PaintLine(QPainter& painter, const Series& s) {
  const auto& pts = s.Points();
  if (pts.size() < 2) return;
  // The box is padded by the pen width so that clipped ends still lie outside the painter's clip,
  // leaving no visible cap.
  const double pad = s.penWidth + 2.0;
  const QRectF box = QRectF(plot_).adjusted(-pad, -pad, pad, pad);
  QPen pen;
  pen.setWidth(s.penWidth);
  QPolygonF run;
  run.reserve(static_cast<qsizetype>(pts.size()));
  std::uint32_t runColour = 0;
  auto flush = [&]() {
    if (run.size() >= 2) {
      pen.setColor(ToQColor(runColour));
      painter.setPen(pen);
      painter.drawPolyline(run);
    }
    run.clear();
  };
  // Segment i-1 -> i takes point i's colour; connected segments of one colour are one
  // polyline, so wide pens join cleanly. A point without a position breaks the line.
  bool havePrevious = false;
  QPointF previous;
  for (const ChartPoint& p : pts) {
    const QPointF q(XPixel(p.x), YPixel(p.y));
    if (!Finite(q)) {
      flush();
      havePrevious = false;
      continue;
    }
    QPointF a = previous;
    QPointF b = q;
    const bool segment = havePrevious;
    previous = q;
    havePrevious = true;
    if (!segment) continue;
    if (!ClipSegment(box, &a, &b)) {
      flush();
      continue;
    }
    // A new polyline starts when the colour changes or when clipping moved this segment's start
    // away from the run's end.
    if (!run.isEmpty() && (p.colour != runColour || run.back() != a)) flush();
    if (run.isEmpty()) {
      run.append(a);
      runColour = p.colour;
    }
    run.append(b);
  }
  flush();
}

void TChart::PaintArea(QPainter& painter, const Series& s) {
  const auto& pts = s.Points();
  if (pts.empty()) return;
  // Each point owns the slice from half way to its left neighbour to half way to its right
  // one, so the colour under a point's x is that point's colour.
  const QRectF box = QRectF(plot_).adjusted(-2, -2, 2, 2);
  // The zero baseline is clamped so an axis not showing zero still fills to the plot edge.
  const double base = std::clamp(YPixel(0), box.top(), box.bottom());
  painter.setPen(Qt::NoPen);
  for (size_t j = 0; j < pts.size(); ++j) {
    const ChartPoint& p = pts[j];
    if (!std::isfinite(p.y)) continue;
    const QPointF mid(XPixel(p.x), YPixel(p.y));
    QPointF leftTop = mid;
    QPointF rightTop = mid;
    if (j > 0 && std::isfinite(pts[j - 1].y)) {
      // The first and last points have no outer neighbour, so their slices stop at their own x.
      leftTop = QPointF((XPixel(pts[j - 1].x) + mid.x()) / 2, (YPixel(pts[j - 1].y) + mid.y()) / 2);
    }
    if (j + 1 < pts.size() && std::isfinite(pts[j + 1].y)) {
      rightTop =
          QPointF((XPixel(pts[j + 1].x) + mid.x()) / 2, (YPixel(pts[j + 1].y) + mid.y()) / 2);
    }
    // The slice's corners are placed first and bounded after, so a spike far above the plot
    // still fills its whole slice up to the top edge.
    if (!Finite(leftTop) || !Finite(mid) || !Finite(rightTop)) continue;
    leftTop = Bound(leftTop, box);
    rightTop = Bound(rightTop, box);
    const QPointF polygon[5] = {QPointF(leftTop.x(), base), leftTop, Bound(mid, box), rightTop,
                                QPointF(rightTop.x(), base)};
    painter.setBrush(ToQColor(p.colour));
    painter.drawPolygon(polygon, 5);
  }
  painter.setBrush(Qt::NoBrush);
}

void TChart::PaintPoints(QPainter& painter, const Series& s) {
  if (s.pointer == PointerStyle::Hidden) return;
  const int r = s.pointerSize;
  // The box is widened by the radius so markers half outside the plot still draw; the clip trims
  // them.
  const QRectF box = QRectF(plot_).adjusted(-r - 2, -r - 2, r + 2, r + 2);
  for (const ChartPoint& p : s.Points()) {
    const QPointF c(XPixel(p.x), YPixel(p.y));
    if (!Finite(c) || !box.contains(c)) continue;
    const QColor colour = ToQColor(p.colour);
    // Circles are filled with a darker outline; any other visible style draws as a cross.
    if (s.pointer == PointerStyle::Circle) {
      painter.setPen(QPen(colour.darker(150), 1));
      painter.setBrush(colour);
      painter.drawEllipse(c, r, r);
    } else {
      painter.setPen(QPen(colour, 1));
      painter.drawLine(QPointF(c.x() - r, c.y()), QPointF(c.x() + r, c.y()));
      painter.drawLine(QPointF(c.x(), c.y() - r), QPointF(c.x(), c.y() + r));
    }
  }
  painter.setBrush(Qt::NoBrush);
}

QSize TChart::MarkTextSize(const Series& s, const QString& text) {
  const QFontMetrics m(PixelFont(QString(), s.marksFontPixels));
  return QSize(m.horizontalAdvance(text), m.height());
}

// Centred over the point and lifted by the pointer size when a pointer is shown.
QRectF TChart::MarkRect(const Series& s, double x, double y, QSize textSize) const {
  const int lift = s.pointer == PointerStyle::Hidden ? 0 : s.pointerSize;
  return QRectF(XPixel(x) - textSize.width() / 2.0, YPixel(y) - lift - textSize.height(),
                textSize.width(), textSize.height());
}

// Marks are painted outside the plot clip, so they may reach into the margins; only marks entirely
// off the widget are skipped.
void TChart::PaintMarks(QPainter& painter, const Series& s) {
  if (!s.marksVisible) return;
  const QFont font = PixelFont(QString(), s.marksFontPixels);
  const QFontMetrics m(font);
  painter.setFont(font);
  painter.setPen(ToQColor(s.marksColour));
  for (const ChartPoint& p : s.Points()) {
    if (p.label.isEmpty()) continue;
    const QRectF box = MarkRect(s, p.x, p.y, QSize(m.horizontalAdvance(p.label), m.height()));
    if (!Finite(box.topLeft()) || !box.intersects(QRectF(canvas_))) continue;
    painter.drawText(box, Qt::AlignCenter | Qt::TextSingleLine, p.label);
  }
}

void TChart::PaintBars(QPainter& painter, const Series& s) {
  const auto& pts = s.Points();
  const bool byY = s.kind() == SeriesKind::HorizontalBar;
  const double gap = SmallestGap(pts, byY);
  const double half = gap * s.barWidthPercent / 200.0;
  const double shift = gap * s.barOffsetPercent / 100.0;
  painter.setPen(s.barOutline ? QPen(Qt::black, 1) : QPen(Qt::NoPen));
  const QRectF box = QRectF(plot_).adjusted(-2, -2, 2, 2);
  // Edges are rounded in pixels so that bars of full width meet without a seam.
  auto pixel = [&box](QPointF p) {
    p = Bound(p, box);
    return QPoint(static_cast<int>(std::lround(p.x())), static_cast<int>(std::lround(p.y())));
  };
  for (const ChartPoint& p : pts) {
    const double at = byY ? p.y : p.x;
    const double len = byY ? p.x : p.y;
    if (!std::isfinite(at) || !std::isfinite(len)) continue;
    QPointF corner1;
    QPointF corner2;
    if (byY) {
      corner1 = QPointF(XPixel(0), YPixel(at + shift + half));
      corner2 = QPointF(XPixel(len), YPixel(at + shift - half));
    } else {
      corner1 = QPointF(XPixel(at + shift - half), YPixel(len));
      corner2 = QPointF(XPixel(at + shift + half), YPixel(0));
    }
    if (!Finite(corner1) || !Finite(corner2)) continue;
    // QRect from two points includes both corners, and the adjust below takes one pixel off the
    // right and bottom, so bars sharing a rounded edge do not overlap.
    const QRect r = QRect(pixel(corner1), pixel(corner2)).normalized();
    painter.setBrush(ToQColor(p.colour));
    if (s.barOutline) {
      painter.drawRect(r.adjusted(0, 0, -1, -1));
    } else {
      painter.fillRect(r.adjusted(0, 0, -1, -1), ToQColor(p.colour));
    }
  }
  painter.setBrush(Qt::NoBrush);
}

void TChart::PaintSeries(QPainter& painter, const Series& s) {
  switch (s.kind()) {
    case SeriesKind::Line:
      PaintLine(painter, s);
      break;
    case SeriesKind::Area:
      PaintArea(painter, s);
      break;
    case SeriesKind::Point:
      PaintPoints(painter, s);
      break;
    case SeriesKind::VerticalBar:
    case SeriesKind::HorizontalBar:
      PaintBars(painter, s);
      break;
  }
}

void TChart::PaintAxes(QPainter& painter) {
  // Left axis.
  if (left_.visible) {
    if (left_.lineVisible) {
      painter.setPen(ToQColor(left_.lineColour));
      painter.drawLine(plot_.left(), plot_.top(), plot_.left(), plot_.bottom());
    }
    if (left_.labelsVisible) {
      const QFont font = PixelFont(left_.labelFontFamily, left_.labelFontPixels);
      const QFontMetrics m(font);
      painter.setFont(font);
      painter.setPen(ToQColor(left_.labelColour));
      // Labels are right-aligned 4 pixels left of the plot edge.
      const int right = plot_.left() - 4;
      auto draw = [&](double v, const QString& text) {
        const int py = static_cast<int>(std::lround(YPixel(v)));
        painter.drawText(QRect(0, py - m.height() / 2, right, m.height()),
                         Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine, text);
      };
      if (left_.labelsFromBars) {
        for (const auto& s : series_) {
          if (s->kind() != SeriesKind::HorizontalBar || !s->active) continue;
          for (const ChartPoint& p : s->Points()) {
            // Bar labels outside the axis range are not drawn.
            if (p.y >= left_.minimum && p.y <= left_.maximum) draw(p.y, p.label);
          }
        }
      } else {
        for (double v : LabelValues(left_, true)) draw(v, LabelText(left_, v));
      }
    }
    if (!left_.title.isEmpty()) {
      const QFont font = PixelFont(left_.labelFontFamily, left_.titleFontPixels);
      painter.setFont(font);
      painter.setPen(ToQColor(left_.titleColour));
      painter.save();
      // The text's baseline stands one font height right of this column, left of the labels.
      const int titleX = std::max(0, plot_.left() - leftLabelWidth_ - 4);
      painter.translate(titleX, plot_.center().y());
      // The rotation makes the title read bottom to top, centred on the plot's vertical middle.
      painter.rotate(-90);
      const QFontMetrics m(font);
      const int tw = m.horizontalAdvance(left_.title);
      painter.drawText(QRect(-tw / 2 - 2, -m.height(), tw + 4, m.height()),
                       Qt::AlignCenter | Qt::TextSingleLine, left_.title);
      painter.restore();
    }
  }
  // Bottom axis.
  if (bottom_.visible) {
    if (bottom_.lineVisible) {
      painter.setPen(ToQColor(bottom_.lineColour));
      painter.drawLine(plot_.left(), plot_.bottom(), plot_.right(), plot_.bottom());
    }
    const QFont font = PixelFont(bottom_.labelFontFamily, bottom_.labelFontPixels);
    const QFontMetrics m(font);
    // y moves down: labels first, then the title beneath them.
    int y = plot_.bottom() + 3;
    if (bottom_.labelsVisible) {
      painter.setFont(font);
      painter.setPen(ToQColor(bottom_.labelColour));
      for (double v : LabelValues(bottom_, false)) {
        const QString text = LabelText(bottom_, v);
        const int w = m.horizontalAdvance(text) + 4;
        const int px = static_cast<int>(std::lround(XPixel(v)));
        painter.drawText(QRect(px - w / 2, y, w, m.height()), Qt::AlignCenter | Qt::TextSingleLine,
                         text);
      }
      y += std::max(bottom_.labelAreaSize, m.height()) + 2;
    }
    if (!bottom_.title.isEmpty()) {
      const QFont titleFont = PixelFont(bottom_.labelFontFamily, bottom_.titleFontPixels);
      painter.setFont(titleFont);
      painter.setPen(ToQColor(bottom_.titleColour));
      const QFontMetrics tm(titleFont);
      painter.drawText(QRect(plot_.left(), y, plot_.width(), tm.height()),
                       Qt::AlignCenter | Qt::TextSingleLine, bottom_.title);
    }
  }
}

// Labels are drawn last and unclipped, above everything else; each rectangle grows to fit its
// text.
void TChart::PaintLabels(QPainter& painter) {
  for (const auto& label : labels_) {
    if (!label->visible || label->text.isEmpty()) continue;
    painter.setFont(PixelFont(QString(), label->fontPixels));
    painter.setPen(ToQColor(label->colour));
    const QRect box = LabelRect(*label);
    if (!box.intersects(canvas_)) continue;
    painter.drawText(box, Qt::AlignLeft | Qt::AlignTop, label->text);
  }
}

// Reports a size change only once, even when a paint sees a new size before resizeEvent has run.
// It runs before Layout, so the callback's changes are laid out.
void TChart::SyncResize() {
  if (size() == reportedSize_) return;
  reportedSize_ = size();
  if (onResize) onResize();
}

// Antialiasing is off so grid and axis lines stay crisp. The background colour comes first, then
// the image (plot only or whole widget), then the plot colour. Grid and series are clipped to the
// plot; the +1 includes the inclusive right and bottom edges.
void TChart::paint(QPainter& painter, QSize size) {
  SyncResize();
  Layout(size);
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing, false);
  painter.fillRect(QRect(QPoint(0, 0), size), ToQColor(controlColour_));
  if (!backImage_.isNull()) {
    const QRect target = backImageInside_ ? plot_ : QRect(QPoint(0, 0), size);
    painter.drawImage(target, backImage_);
  }
  if (backColour_) painter.fillRect(plot_, ToQColor(*backColour_));

  painter.save();
  painter.setClipRect(plot_.adjusted(0, 0, 1, 1));
  PaintGrid(painter);
  for (const auto& s : series_) {
    if (s->active) PaintSeries(painter, *s);
  }
  painter.restore();
  for (const auto& s : series_) {
    if (s->active) PaintMarks(painter, *s);
  }
  PaintAxes(painter);
  PaintLabels(painter);
  painter.restore();
}

// The white fill is covered by paint's own background fill.
QImage TChart::RenderImage(QSize size) {
  QImage image(size, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  paint(painter, size);
  painter.end();
  return image;
}

bool TChart::SaveToBitmapFile(const QString& path) {
  // An empty widget still saves as a 1×1 bitmap; the result is QImage::save's.
  const QSize size = this->size().isEmpty() ? QSize(1, 1) : this->size();
  return RenderImage(size).save(path, "BMP");
}

void TChart::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  paint(painter, size());
}

void TChart::mouseMoveEvent(QMouseEvent* event) {
  // Layout is rerun because data or size may have changed since the last paint, and hit-testing
  // uses plot_ and the ranges.
  Layout(size());
  const QPoint pos = event->position().toPoint();
  const SeriesHit hit = HitTest(pos.x(), pos.y(), true);
  if (hit.series != nullptr) {
    setCursor(Qt::PointingHandCursor);
  } else {
    unsetCursor();
  }
  // The callback receives every move, hit or not.
  if (onMouseMove) onMouseMove(pos.x(), pos.y(), event->modifiers());
}

void TChart::mousePressEvent(QMouseEvent* event) {
  // Only clickable, active series report clicks.
  Layout(size());
  const QPoint pos = event->position().toPoint();
  const SeriesHit hit = HitTest(pos.x(), pos.y(), true);
  if (hit.series != nullptr && onClickSeries) {
    onClickSeries(hit.series, hit.index, event->button(), event->modifiers(), pos.x(), pos.y());
  }
}

void TChart::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // Recording the size here keeps SyncResize in the next paint from reporting the same resize
  // again.
  reportedSize_ = size();
  if (onResize) onResize();
}

}  // namespace chart
