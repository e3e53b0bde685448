// Numeric helpers of the library's colour routines and calibration chain.
#include "meterlink/colour/meter_numeric.h"

#include <gtest/gtest.h>

#include <vector>

#include "meterlink/colour/meter_tables.h"

namespace meterlink {
namespace {

// Returns n values start, start + step, start + 2·step, and so on.
std::vector<float> Ramp(int n, float start, float step) {
  std::vector<float> v(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) v[static_cast<std::size_t>(i)] = start + step * static_cast<float>(i);
  return v;
}

// Every 5 nm target coincides with a 1 nm sample at index 5k, so the output must equal that sample
// exactly. The irregular values i·i mod 97 would expose any shifted index.
TEST(ResampleLinearCheckedTest, OneNanometreOntoFiveNanometreGridCopiesEveryFifthValue) {
  std::vector<float> y(kGrid1nm);
  for (int i = 0; i < kGrid1nm; ++i)
    y[static_cast<std::size_t>(i)] = static_cast<float>(i * i % 97) + 0.5f;
  std::vector<float> out(kGrid5nm, -1.0f);
  ASSERT_EQ(ResampleLinearChecked(MeterGrid1nm(), y.data(), kGrid1nm, MeterGrid5nm(), out.data(),
                                  kGrid5nm),
            0);
  for (int k = 0; k < kGrid5nm; ++k) {
    EXPECT_EQ(out[static_cast<std::size_t>(k)], y[static_cast<std::size_t>(5 * k)])
        << "point " << k;
  }
}

TEST(ResampleLinearCheckedTest, InterpolatesBetweenSamples) {
  const float x[] = {380.0f, 390.0f, 400.0f};
  const float y[] = {0.0f, 10.0f, 30.0f};
  const float targets[] = {380.0f, 383.0f, 390.0f, 397.5f, 400.0f};
  float out[5] = {};
  // 383 lies 3/10 of the way from 0 to 10, giving 3; 397.5 lies 3/4 of the way from 10 to 30,
  // giving 25.
  ASSERT_EQ(ResampleLinearChecked(x, y, 3, targets, out, 5), 0);
  const float expected[] = {0.0f, 3.0f, 10.0f, 25.0f, 30.0f};
  for (int i = 0; i < 5; ++i) EXPECT_FLOAT_EQ(out[i], expected[i]) << "target " << targets[i];
}

// One target outside the samples at either end fails the whole call. Even the covered 500 nm
// output keeps its -7, so coverage is checked before anything is written.
TEST(ResampleLinearCheckedTest, UncoveredTargetsReportAndWriteNothing) {
  const std::vector<float> x = Ramp(401, 380.0f, 1.0f);
  const std::vector<float> y(401, 2.0f);
  struct Case {
    const char* name;
    float first;
    float last;
  } cases[] = {{"target past the last sample", 380.0f, 781.0f},
               {"target before the first sample", 379.0f, 780.0f}};
  for (const Case& c : cases) {
    const float targets[] = {c.first, 500.0f, c.last};
    float out[3] = {-7.0f, -7.0f, -7.0f};
    EXPECT_EQ(ResampleLinearChecked(x.data(), y.data(), 401, targets, out, 3), kMeterNotCovered)
        << c.name;
    for (float v : out) EXPECT_EQ(v, -7.0f) << c.name;
  }
}

// The falling run 400, 390, 380 is skipped, and the search starts at 380, its last value. So 380
// maps to 1, and 390, midway between 385 and 395, maps to (2 + 4)/2 = 3. The 99s are never read.
TEST(ResampleLinearCheckedTest, SkipsLeadingRunThatDoesNotRise) {
  // A sensor polynomial folding over at the first pixels: 400, 390, 380, then rising.
  const float x[] = {400.0f, 390.0f, 380.0f, 385.0f, 395.0f};
  const float y[] = {99.0f, 99.0f, 1.0f, 2.0f, 4.0f};
  const float targets[] = {380.0f, 390.0f};
  float out[2] = {};
  ASSERT_EQ(ResampleLinearChecked(x, y, 5, targets, out, 2), 0);
  EXPECT_FLOAT_EQ(out[0], 1.0f);
  EXPECT_FLOAT_EQ(out[1], 3.0f);

  // 400, 400, 390 never rises, so no target can be covered.
  const float never[] = {400.0f, 400.0f, 390.0f};
  EXPECT_EQ(ResampleLinearChecked(never, y, 3, targets, out, 2), kMeterNotCovered);
}

// Half-width 5: points 5..395 average the eleven values i-5..i+5. Nearer the ends the window runs
// from the end to i. The endpoints stay as they are, and every mean uses the original values,
// never already smoothed ones.
TEST(MovingAverageTest, HalfWidthFiveOn401Values) {
  std::vector<float> v(401);
  for (int i = 0; i < 401; ++i)
    v[static_cast<std::size_t>(i)] = static_cast<float>(i % 7 == 0 ? 70 : i % 5);
  const std::vector<float> in = v;
  MovingAverage(v.data(), 401, 5);
  auto mean = [&](int from, int to) {
    float s = 0.0f;
    for (int k = from; k <= to; ++k) s += in[static_cast<std::size_t>(k)];
    return s / static_cast<float>(to - from + 1);
  };
  EXPECT_EQ(v[0], in[0]);
  EXPECT_EQ(v[400], in[400]);
  for (int i = 1; i <= 4; ++i) EXPECT_FLOAT_EQ(v[static_cast<std::size_t>(i)], mean(0, i)) << i;
  for (int i = 5; i <= 395; ++i)
    EXPECT_FLOAT_EQ(v[static_cast<std::size_t>(i)], mean(i - 5, i + 5)) << i;
  for (int i = 396; i <= 399; ++i)
    EXPECT_FLOAT_EQ(v[static_cast<std::size_t>(i)], mean(i, 400)) << i;
}

TEST(MovingAverageTest, ConstantStaysConstantAndNonPositiveWidthDoesNothing) {
  std::vector<float> v(401, 3.25f);
  MovingAverage(v.data(), 401, 5);
  for (float x : v) EXPECT_EQ(x, 3.25f);

  std::vector<float> w = Ramp(20, 1.0f, 3.0f);
  const std::vector<float> before = w;
  MovingAverage(w.data(), 20, 0);
  MovingAverage(w.data(), 20, -2);
  // Twenty points with half-width 10 have no point with ten neighbours on each side, which needs
  // at least 21, so nothing changes.
  MovingAverage(w.data(), 20, 10);  // no inner point
  EXPECT_EQ(w, before);
}

// Finds the interval of the table that brackets the key, in either direction, and interpolates the
// parallel values. 2.5 lies halfway between 3 and 2, giving 395.
TEST(LookupInterpolateTest, FallingAndRisingTablesAndFlatBracket) {
  const float falling[] = {4.0f, 3.0f, 2.0f, 1.0f};
  const float values[] = {380.0f, 390.0f, 400.0f, 410.0f};
  float out = 0.0f;
  ASSERT_EQ(LookupInterpolate(falling, values, 4, 2.5f, &out), 0);
  EXPECT_FLOAT_EQ(out, 395.0f);
  const float rising[] = {10.0f, 20.0f, 30.0f, 40.0f};
  ASSERT_EQ(LookupInterpolate(rising, values, 4, 35.0f, &out), 0);
  EXPECT_FLOAT_EQ(out, 405.0f);
  // Outside the table: extrapolated from the end interval on that side.
  ASSERT_EQ(LookupInterpolate(rising, values, 4, 5.0f, &out), 0);
  EXPECT_FLOAT_EQ(out, 375.0f);

  const float flat[] = {1.0f, 1.0f};
  out = -3.0f;
  // Equal bracket ends would divide by zero, so the call returns kMeterFlatBracket and leaves out
  // untouched.
  EXPECT_EQ(LookupInterpolate(flat, values, 2, 1.0f, &out), kMeterFlatBracket);
  EXPECT_EQ(out, -3.0f);
}

// Integrating ones over 380..780 nm gives the 400 nm span for every true rule. The plain sum gives
// points times step: 401·1 and 81·5 = 405.
TEST(IntegrateProductTest, RulesOverTheGrids) {
  const std::vector<float> ones1(kGrid1nm, 1.0f);
  const std::vector<float> ones5(kGrid5nm, 1.0f);
  struct Case {
    const char* name;
    const float* grid;
    const float* ones;
    int n;
    int rule;
    float expected;
  } cases[] = {
      {"3/8 over 401 points spans 400 nm", MeterGrid1nm(), ones1.data(), kGrid1nm, kMeterSimpson38,
       400.0f},
      {"plain sum times 1 nm", MeterGrid1nm(), ones1.data(), kGrid1nm, kMeterSum, 401.0f},
      {"plain sum times 5 nm", MeterGrid5nm(), ones5.data(), kGrid5nm, kMeterSum, 405.0f},
      {"3/8 over 81 points", MeterGrid5nm(), ones5.data(), kGrid5nm, kMeterSimpson38, 400.0f},
      {"trapezoid", MeterGrid5nm(), ones5.data(), kGrid5nm, kMeterTrapezoid, 400.0f},
      {"simpson", MeterGrid1nm(), ones1.data(), kGrid1nm, kMeterSimpson, 400.0f},
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(IntegrateProduct(c.grid, c.ones, c.ones, c.n, c.rule), c.expected, 1e-3f) << c.name;
  }
  // A straight line is integrated exactly by the 3/8 rule (leftover parts included).
  std::vector<float> line(kGrid1nm);
  for (int i = 0; i < kGrid1nm; ++i)
    line[static_cast<std::size_t>(i)] = 2.0f * (380.0f + i) - 700.0f;
  // The antiderivative of 2λ - 700 gives 464000 - 280000 = 184000. The 400 intervals are not a
  // multiple of three, so the rule's leftover part is exercised too.
  const float exact = (780.0f * 780.0f - 380.0f * 380.0f) - 700.0f * 400.0f;
  EXPECT_NEAR(Simpson38Rule(MeterGrid1nm(), line.data(), kGrid1nm), exact, exact * 1e-5f);
}

}  // namespace
}  // namespace meterlink
