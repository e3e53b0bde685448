// The statistics of one column: what counts, and the float and double steps both the grid and
// the report rely on to show the same digits.
#include "dataset/column_statistics.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

namespace {

ColumnStatistics Of(const std::vector<float>& values) {
  return StatisticsOfColumn(static_cast<int>(values.size()),
                            [&](int r) { return values[static_cast<size_t>(r)]; });
}

TEST(ColumnStatistics, CountsOnlyMeasuredFiniteValues) {
  constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
  constexpr float kInf = std::numeric_limits<float>::infinity();
  struct Case {
    const char* name;
    std::vector<float> values;
    ColumnStatistics expected;
  };
  const Case cases[] = {
      {"no rows", {}, {}},
      {"only missing and not finite", {kMissingValue, kNaN, kInf, -kInf}, {}},
      {"one value", {2.5f}, {2.5f, 2.5f, 0.0f, 2.5f}},
      {"missing ones skipped", {kMissingValue, 3.0f, kNaN, 1.0f, -kInf}, {3.0f, 1.0f, 2.0f, 2.0f}},
      {"negative values", {-4.0f, -1.0f, -2.5f}, {-1.0f, -4.0f, 3.0f, -2.5f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ColumnStatistics s = Of(c.values);
    EXPECT_EQ(s.maximum, c.expected.maximum);
    EXPECT_EQ(s.minimum, c.expected.minimum);
    EXPECT_EQ(s.range, c.expected.range);
    EXPECT_EQ(s.average, c.expected.average);
  }
}

// The range is the float difference and the average the double mean rounded once to float, not
// a float running sum: after a large first value, a float sum drops every small one.
TEST(ColumnStatistics, SumsAsADoubleAndRoundsTheAverageOnce) {
  std::vector<float> values(1000, 0.1f);
  values.insert(values.begin(), 16777216.0f);
  double sum = 0;
  float floatSum = 0;
  for (const float v : values) {
    sum += v;
    floatSum += v;
  }
  const ColumnStatistics s = Of(values);
  EXPECT_EQ(s.average, static_cast<float>(sum / static_cast<double>(values.size())));
  EXPECT_NE(s.average, floatSum / static_cast<float>(values.size()));
  EXPECT_EQ(s.range, 16777216.0f - 0.1f);
}

}  // namespace
