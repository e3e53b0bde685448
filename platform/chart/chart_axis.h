// One axis of a TChart: its range, labels, title and grid.
#pragma once

#include <QString>
#include <cstdint>

#include "platform/chart/number_format.h"

namespace chart {

struct Axis {
  double minimum = 0;
  double maximum = 1;
  // An automatic end takes the extreme of the shown series at the next layout and keeps it
  // there, so the owner can read it back.
  bool automaticMinimum = false;
  bool automaticMaximum = false;
  void SetAutomatic(bool on) { automaticMinimum = automaticMaximum = on; }
  void SetMinMax(double lo, double hi) {
    minimum = lo;
    maximum = hi;
    automaticMinimum = automaticMaximum = false;
  }

  // Labels at multiples of the increment (from the minimum itself when roundFirstLabel is
  // off); the step grows when labels would overlap. 0 lets the chart pick.
  double increment = 0;
  bool roundFirstLabel = true;
  QString format = QString::fromLatin1(kFormatDefault);
  bool visible = true;
  bool labelsVisible = true;
  // The left axis of a horizontal bar chart names its positions with the bars' labels.
  bool labelsFromBars = false;
  std::uint32_t labelColour = 0;
  int labelFontPixels = 11;
  QString labelFontFamily;
  int labelAreaSize = 0;  // at least this many pixels beside the plot for the labels

  QString title;
  std::uint32_t titleColour = 0;
  int titleFontPixels = 11;

  bool lineVisible = true;
  std::uint32_t lineColour = 0;
  bool gridVisible = true;
  std::uint32_t gridColour = 0xC0C0C0;
  bool gridDotted = true;
};

}  // namespace chart
