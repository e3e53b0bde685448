// Maximum, minimum, range and average of one column of measured values: what the grid's
// statistics lines and the printed report both show, computed in one place so that the two agree
// digit for digit.
#pragma once

#include <algorithm>
#include <cmath>
#include <type_traits>

#include "dataset/vocabulary.h"

struct ColumnStatistics {
  // Each is kMissingValue when no value counted.
  float maximum = kMissingValue;
  float minimum = kMissingValue;
  float range = kMissingValue;
  float average = kMissingValue;
};

// Over valueAt(0) to valueAt(rows - 1): floats (the grid's rows) or doubles (numbers read from
// the texts a table prints). Missing values, and what a file may hold in their place (anything not
// finite), do not count. Values are compared and the range is taken in their own type, the sum is
// a double, and the four results are kept as floats, as the statistics rows store them.
template <class ValueAt>
ColumnStatistics StatisticsOfColumn(int rows, ValueAt valueAt) {
  using Value = std::decay_t<decltype(valueAt(0))>;
  Value maximum = 0;
  Value minimum = 0;
  double sum = 0;
  int counted = 0;
  for (int r = 0; r < rows; ++r) {
    const Value v = valueAt(r);
    if (v == kMissingValue || !std::isfinite(v)) continue;
    maximum = counted == 0 ? v : std::max(maximum, v);
    minimum = counted == 0 ? v : std::min(minimum, v);
    sum += v;
    ++counted;
  }
  if (counted == 0) return {};
  return {static_cast<float>(maximum), static_cast<float>(minimum),
          static_cast<float>(maximum - minimum), static_cast<float>(sum / counted)};
}
