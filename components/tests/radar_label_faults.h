// The radar's texts as the chart draws them: each label's box from the chart's own font metrics
// at the size it was drawn at, and what is wrong among them: a text over another one, over the
// caption or the diagram, or cut at the chart's edge.
#pragma once

#include <QImage>
#include <QRectF>
#include <QString>
#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "components/TRadar.h"

namespace radar_test {

// Every sample at 0, 50, 100 or below 0, and a mix of them: the widest value texts at the spokes
// that crowd most (R2 under the caption, R5 and R12 at the sides), and the narrowest.
struct ValueCase {
  const char* name;
  std::array<float, 15> values;
};
inline std::array<float, 15> All(float value) {
  std::array<float, 15> values;
  values.fill(value);
  return values;
}
inline const ValueCase kValueCases[] = {
    {"all 0", All(0)},
    {"all 50", All(50)},
    {"all 100", All(100)},
    {"all negative", All(-100)},
    {"mixed", {100, 100, 0, 50, 100, -5.2f, 98.5f, 100, -100, 0, 50, 100, 100, 7, 100}},
};

struct TextBox {
  QString what;
  QRectF box;
};

// Direction of a point: k where the angle k x 24 degrees clockwise from the top matches.
inline int Direction(const chart::ChartPoint& p) {
  double degrees = std::atan2(p.x, p.y) * 180 / M_PI;
  if (degrees < 0) degrees += 360;
  return static_cast<int>(std::lround(degrees / 24)) % 15;
}

// The spoke names, then the value labels, each named after its text and spoke.
inline std::vector<TextBox> LabelBoxes(const TRadar& chart) {
  std::vector<TextBox> boxes;
  for (const chart::Series* series : {chart.SpokeLabels(), chart.ValueLabels()}) {
    const bool names = series == chart.SpokeLabels();
    for (const chart::ChartPoint& p : series->Points()) {
      const QRectF box =
          chart.MarkRect(*series, p.x, p.y, chart::TChart::MarkTextSize(*series, p.label));
      const QString what =
          names ? QStringLiteral("name %1").arg(p.label)
                : QStringLiteral("value %1 on spoke %2").arg(p.label).arg(Direction(p) + 1);
      boxes.push_back({what, box});
    }
  }
  return boxes;
}

// The radar's outer ring: no text reaches inside it.
inline constexpr double kRingRadius = 100;

// How far a box of pixels lies from the diagram's centre, in axis units.
inline double DistanceFromCentre(const TRadar& chart, const QRectF& box) {
  const double x0 = chart.XValue(box.left()), x1 = chart.XValue(box.right());
  const double y0 = chart.YValue(box.bottom()), y1 = chart.YValue(box.top());
  return std::hypot(std::clamp(0.0, std::min(x0, x1), std::max(x0, x1)),
                    std::clamp(0.0, std::min(y0, y1), std::max(y0, y1)));
}

// Paints the chart at its size, as the screen and the reports do, and lists every fault.
inline std::vector<std::string> LabelFaults(TRadar& chart) {
  chart.RenderImage(chart.size());
  const QRectF chartBox(QPointF(0, 0), QSizeF(chart.size()));
  const QRectF caption =
      chart.Caption().text.isEmpty() ? QRectF() : QRectF(chart::TChart::LabelRect(chart.Caption()));
  std::vector<std::string> faults;
  auto fault = [&faults](const QString& text) { faults.push_back(text.toStdString()); };
  if (!caption.isNull() && !chartBox.contains(caption)) fault("the caption is cut");
  const std::vector<TextBox> boxes = LabelBoxes(chart);
  for (std::size_t i = 0; i < boxes.size(); ++i) {
    const TextBox& a = boxes[i];
    if (!chartBox.contains(a.box)) fault(a.what + " is cut at the chart's edge");
    // A hair's breadth: the texts may stand on the ring, as the top name does.
    if (DistanceFromCentre(chart, a.box) < kRingRadius - 1e-6)
      fault(a.what + " lies on the diagram");
    if (!caption.isNull() && caption.intersects(a.box)) fault(a.what + " runs into the caption");
    for (std::size_t j = i + 1; j < boxes.size(); ++j) {
      if (a.box.intersects(boxes[j].box)) fault(a.what + " lies over " + boxes[j].what);
    }
  }
  return faults;
}

}  // namespace radar_test
