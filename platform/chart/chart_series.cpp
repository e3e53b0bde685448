/*
 * Keeps a series' points ordered by their key, x or, for horizontal bars, y, as Add inserts them,
 * and finds each coordinate's extremes by scanning every point.
 */
#include "platform/chart/chart_series.h"

#include <algorithm>

namespace chart {

int Series::Add(double x, double y, std::uint32_t pointColour, const QString& label) {
  const bool byY = kind_ == SeriesKind::HorizontalBar;
  const double key = byY ? y : x;
  // Appending in order is the common case (spectra, bars) and costs no search.
  auto keyOf = [byY](const ChartPoint& p) { return byY ? p.y : p.x; };
  auto at = points_.end();
  // Only a key smaller than the last one needs a search: with keys 1, 3, 3, adding 2 lands at
  // index 1, a further 3 appends at index 3.
  if (!points_.empty() && !(keyOf(points_.back()) <= key)) {
    at = std::upper_bound(points_.begin(), points_.end(), key,
                          [&](double k, const ChartPoint& p) { return k < keyOf(p); });
  }
  at = points_.insert(at, ChartPoint{x, y, pointColour, label});
  // The caller gets the new point's position, which later appends may move.
  return static_cast<int>(at - points_.begin());
}

void Series::SetY(int index, double y) {
  // Indexes outside 0..Count()-1 are ignored.
  if (index < 0 || index >= Count()) return;
  points_[static_cast<size_t>(index)].y = y;
}

double Series::MinX() const {
  if (points_.empty()) return 0;
  // Scans all points rather than taking the front, since horizontal bars are ordered by y.
  double m = points_.front().x;
  for (const ChartPoint& p : points_) m = std::min(m, p.x);
  return m;
}

double Series::MaxX() const {
  if (points_.empty()) return 0;
  double m = points_.front().x;
  for (const ChartPoint& p : points_) m = std::max(m, p.x);
  return m;
}

double Series::MinY() const {
  if (points_.empty()) return 0;
  double m = points_.front().y;
  for (const ChartPoint& p : points_) m = std::min(m, p.y);
  return m;
}

double Series::MaxY() const {
  if (points_.empty()) return 0;
  double m = points_.front().y;
  for (const ChartPoint& p : points_) m = std::max(m, p.y);
  return m;
}

}  // namespace chart
