// Maximum, minimum, range and average of one column of measured values: what the grid's
// statistics lines and the printed report both show, computed in one place so that the two agree
// digit for digit.
#pragma once

#include <algorithm>
#include <cmath>

#include "dataset/vocabulary.h"

struct ColumnStatistics {
  // Each is kMissingValue when no value counted.
  float maximum = kMissingValue;
  float minimum = kMissingValue;
  float range = kMissingValue;
  float average = kMissingValue;
};

// Over valueAt(0) to valueAt(rows - 1). Missing values, and what a file may hold in their place
// (anything not finite), do not count. Values are compared as floats and summed as a double, and
// the average is kept as a float, as the statistics rows store it.
template <class ValueAt>
ColumnStatistics StatisticsOfColumn(int rows, ValueAt valueAt) {
  float maximum = 0;
  float minimum = 0;
  double sum = 0;
  int counted = 0;
  for (int r = 0; r < rows; ++r) {
    const float v = valueAt(r);
    if (v == kMissingValue || !std::isfinite(v)) continue;
    maximum = counted == 0 ? v : std::max(maximum, v);
    minimum = counted == 0 ? v : std::min(minimum, v);
    sum += v;
    ++counted;
  }
  if (counted == 0) return {};
  return {maximum, minimum, maximum - minimum, static_cast<float>(sum / counted)};
}
