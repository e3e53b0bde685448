// One data series of a TChart: its points and how they are drawn.
#pragma once

#include <QString>
#include <cstdint>
#include <vector>

namespace chart {

enum class SeriesKind {
  Line,           // polyline through the points, each segment in the colour of its end point
  Area,           // filled down to the value 0, the slice around each point in its colour
  Point,          // a pointer per point, or only the point's label as a mark
  VerticalBar,    // bars rising from 0 at their x position
  HorizontalBar,  // bars along the bottom axis from 0, at their y position on the left axis
};

enum class PointerStyle { Circle, Cross, Hidden };

struct ChartPoint {
  double x = 0;
  double y = 0;
  std::uint32_t colour = 0;  // 0x00BBGGRR
  QString label;
};

class Series {
 public:
  explicit Series(SeriesKind kind) : kind_(kind) {}

  SeriesKind kind() const { return kind_; }

  // Points keep ascending order of x (of y for horizontal bars): a point is inserted after
  // every point with an equal or smaller coordinate, so equal coordinates keep their order.
  void Clear() { points_.clear(); }
  int Add(double x, double y, std::uint32_t colour, const QString& label = QString());
  void SetY(int index, double y);
  int Count() const { return static_cast<int>(points_.size()); }
  const ChartPoint& Point(int index) const { return points_[static_cast<size_t>(index)]; }
  const std::vector<ChartPoint>& Points() const { return points_; }
  // 0 and 0 for an empty series.
  double MinX() const;
  double MaxX() const;
  double MinY() const;
  double MaxY() const;

  bool active = true;
  std::uint32_t colour = 0x008000;
  int penWidth = 1;
  int tag = 0;
  PointerStyle pointer = PointerStyle::Circle;
  int pointerSize = 4;  // half width in pixels
  // Marks: the point labels drawn above the points (point series with hidden pointers).
  bool marksVisible = false;
  std::uint32_t marksColour = 0;
  int marksFontPixels = 11;
  // Bars: width in percent of the distance between neighbouring positions, shift in percent.
  int barWidthPercent = 70;
  int barOffsetPercent = 0;
  bool barOutline = true;
  // The chart reports clicks on this series and shows the hand cursor over it.
  bool clickable = false;

 private:
  SeriesKind kind_;
  std::vector<ChartPoint> points_;
};

}  // namespace chart
