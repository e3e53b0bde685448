// The sRGB byte by table against the byte by formula: at every step of the table, where a
// difference would show first, and densely across 0..1.

#include "components/srgb_bytes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

TEST(SrgbBytes, EveryStepSitsWhereTheFormulaStepsUp) {
  EXPECT_EQ(SrgbByteByFormula(0.0), 0);
  EXPECT_EQ(SrgbByte(0.0), 0);
  double previous = 0.0;
  for (int b = 1; b <= 255; ++b) {
    SCOPED_TRACE(b);
    const double step = SrgbByteStep(b);
    ASSERT_GT(step, previous);
    ASSERT_LE(step, 1.0);
    const double justBelow = std::nextafter(step, 0.0);
    // The formula itself changes by one byte exactly there, so the table's steps are its own.
    EXPECT_EQ(SrgbByteByFormula(step), b);
    EXPECT_EQ(SrgbByteByFormula(justBelow), b - 1);
    EXPECT_EQ(SrgbByte(step), b);
    EXPECT_EQ(SrgbByte(justBelow), b - 1);
    // A few neighbours on each side.
    double up = step;
    double down = justBelow;
    for (int n = 0; n < 4; ++n) {
      up = std::nextafter(up, 2.0);
      down = std::nextafter(down, 0.0);
      EXPECT_EQ(SrgbByte(up), SrgbByteByFormula(up));
      EXPECT_EQ(SrgbByte(down), SrgbByteByFormula(down));
    }
    previous = step;
  }
  EXPECT_EQ(SrgbByte(1.0), 255);
  EXPECT_EQ(SrgbByteByFormula(1.0), 255);
  EXPECT_EQ(SrgbByte(std::numeric_limits<double>::denorm_min()), 0);
}

TEST(SrgbBytes, TableAndFormulaAgreeAcrossTheRange) {
  // Dense in the linear part and its neighbourhood, where the steps lie closest together, then
  // across the whole range.
  constexpr int kLinearSamples = 1 << 16;
  for (int i = 0; i <= kLinearSamples; ++i) {
    const double c = 0.01 * i / kLinearSamples;
    ASSERT_EQ(SrgbByte(c), SrgbByteByFormula(c)) << c;
  }
  constexpr int kSamples = 1 << 22;
  for (int i = 0; i <= kSamples; ++i) {
    const double c = static_cast<double>(i) / kSamples;
    ASSERT_EQ(SrgbByte(c), SrgbByteByFormula(c)) << c;
  }
}

}  // namespace
