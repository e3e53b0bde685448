// A text item drawn over a chart: read-outs and captions. The text is always drawn as plain
// text, whatever it holds.
#pragma once

#include <QRect>
#include <QString>
#include <cstdint>

namespace chart {

struct ChartLabel {
  QString text;
  QRect bounds;  // left and top place the text; text wider than the box is not cut
  std::uint32_t colour = 0xFFFFFF;
  int fontPixels = 13;
  bool visible = true;
};

}  // namespace chart
