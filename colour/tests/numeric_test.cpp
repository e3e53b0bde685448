/*
 * Tests the numeric helpers. These are: ResampleLinear, linear interpolation that gives zero
 * outside the source range; LookupInterpolate on rising and falling tables; the trapezoid and
 * Simpson rules with IntegrateProduct's rule selector; the batched Simpson 3/8 integral; the
 * first-occurrence extreme search; and double/float conversion with clamping. Many checks use
 * exact equality, so they fix the order of arithmetic and not only its accuracy.
 */
#include "colour/numeric.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "colour/tables.h"

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// Each point is start + step·k, computed by multiplication rather than running addition, so no
// rounding builds up along the grid.
std::vector<double> Grid(double start, double step, int n) {
  std::vector<double> g(n);
  for (int k = 0; k < n; ++k) g[k] = start + step * k;
  return g;
}

TEST(ResampleLinear, OntoItsOwnGridCopiesEverySample) {
  std::vector<double> y(kGrid1nmCount);
  for (int k = 0; k < kGrid1nmCount; ++k) y[k] = std::sin(k * 0.37) * 10.0 + k;
  // Every target sits exactly on a source point; an interpolation that still multiplied the inf by
  // a zero weight would put NaN into the neighbours.
  y[100] = kInf;  // a bad sample stays where it is and does not spread to its neighbours
  std::vector<double> out(kGrid1nmCount, -1.0);
  // The return value is the number of targets written, here 401.
  EXPECT_EQ(ResampleLinear(GetWavelengthGrid1nm(), y.data(), kGrid1nmCount, GetWavelengthGrid1nm(),
                           out.data(), kGrid1nmCount),
            kGrid1nmCount);
  for (int k = 0; k < kGrid1nmCount; ++k) ASSERT_EQ(out[k], y[k]) << k;
}

TEST(ResampleLinear, FiveNanometreCurveBecomesStraightLinesOnTheOneNanometreGrid) {
  std::vector<double> y5(kGrid5nmCount);
  // The values are (k % 3)·4 + 0.5k, so successive 5 nm intervals have different slopes and a
  // wrong bracket would show.
  for (int k = 0; k < kGrid5nmCount; ++k) y5[k] = (k % 3) * 4.0 + k * 0.5;
  std::vector<double> out(kGrid1nmCount);
  ResampleLinear(GetWavelengthGrid5nm(), y5.data(), kGrid5nmCount, GetWavelengthGrid1nm(),
                 out.data(), kGrid1nmCount);
  // Every fifth 1 nm point is a 5 nm point and must be copied exactly.
  for (int k = 0; k < kGrid5nmCount; ++k) ASSERT_EQ(out[5 * k], y5[k]) << k;
  // 562 nm lies two fifths of the way from 560 to 565 nm.
  EXPECT_DOUBLE_EQ(out[182], y5[36] + (y5[37] - y5[36]) * 0.4);
  for (int k = 0; k + 1 < kGrid5nmCount; ++k) {
    for (int j = 1; j < 5; ++j) {
      // j / 5.0 is computed differently from the engine's fraction, hence a tolerance here.
      ASSERT_NEAR(out[5 * k + j], y5[k] + (y5[k + 1] - y5[k]) * j / 5.0, 1e-12);
    }
  }
  // 780 nm is the last point of both grids, so the top end is included and exact.
  EXPECT_EQ(out[400], y5[80]);
}

TEST(ResampleLinear, TargetsOutsideTheSourceGetZero) {
  const std::vector<double> x = {400, 410, 420};
  const std::vector<double> y = {1, 2, 3};
  const std::vector<double> targets = {380, 399.5, 400, 405, 415, 420, 420.5, 500};
  // The ends 400 and 420 are inclusive; 399.5 and 420.5 fall just outside and get 0; 405 lies
  // midway between 1 and 2 and gives 1.5.
  const std::vector<double> expected = {0, 0, 1, 1.5, 2.5, 3, 0, 0};
  std::vector<double> out(targets.size(), -1.0);
  ResampleLinear(x.data(), y.data(), 3, targets.data(), out.data(),
                 static_cast<int>(targets.size()));
  for (size_t j = 0; j < targets.size(); ++j) EXPECT_EQ(out[j], expected[j]) << targets[j];
}

// x = 2 occurs twice: a target of exactly 2 gets 30, the later sample. 1.5 interpolates 10..20 to
// give 15, and 2.5 interpolates 30..40 to give 35.
TEST(ResampleLinear, RepeatedAbscissaTakesTheLaterSample) {
  const std::vector<double> x = {1, 2, 2, 3};
  const std::vector<double> y = {10, 20, 30, 40};
  const std::vector<double> targets = {1.5, 2, 2.5};
  std::vector<double> out(3);
  ResampleLinear(x.data(), y.data(), 4, targets.data(), out.data(), 3);
  EXPECT_EQ(out[0], 15.0);
  EXPECT_EQ(out[1], 30.0);
  EXPECT_EQ(out[2], 35.0);
}

TEST(ResampleLinear, EmptyOrMissingSourceGivesZerosWithoutReading) {
  const std::vector<double> targets = Grid(380, 1, 5);
  std::vector<double> out(5, 7.0);
  // Null arrays with a nonzero count give zeros and still return the target count, 5.
  EXPECT_EQ(ResampleLinear(nullptr, nullptr, 401, targets.data(), out.data(), 5), 5);
  for (double v : out) EXPECT_EQ(v, 0.0);
  const double x = 380, y = 2;
  out.assign(5, 7.0);
  ResampleLinear(&x, &y, 0, targets.data(), out.data(), 5);
  for (double v : out) EXPECT_EQ(v, 0.0);
  // A single sample gives its value only at exactly its own abscissa (380) and 0 at every other
  // target.
  ResampleLinear(&x, &y, 1, targets.data(), out.data(), 5);
  EXPECT_EQ(out[0], 2.0);
  for (int j = 1; j < 5; ++j) EXPECT_EQ(out[j], 0.0);
  // A target count of zero or less writes nothing and returns 0.
  EXPECT_EQ(ResampleLinear(&x, &y, 1, targets.data(), out.data(), 0), 0);
  EXPECT_EQ(ResampleLinear(&x, &y, 1, targets.data(), out.data(), -3), 0);
}

struct LookupCase {
  const char* name;
  std::vector<double> table;
  std::vector<double> values;
  double target;
  double expected;
};

TEST(LookupInterpolate, Cases) {
  const std::vector<double> rising = {0, 1, 2, 4, 8};
  const std::vector<double> falling = {8, 4, 2, 1, 0};
  const std::vector<double> v = {100, 200, 300, 400, 500};
  // Rising above the top row extrapolates the last segment: 4..8 maps to 400..500, so 12 gives
  // 600, while below the first row gives 0. Falling tables extrapolate at both ends: 10 gives 50
  // and -0.5 gives 550. A bracket of equal rows gives 0.
  const LookupCase cases[] = {
      {"rising, between rows", rising, v, 3.0, 350.0},
      {"rising, on a row", rising, v, 2.0, 300.0},
      {"rising, above the top row", rising, v, 12.0, 600.0},
      {"rising, below the first row", rising, v, -1.0, 0.0},
      {"falling, between rows", falling, v, 3.0, 250.0},
      {"falling, above the top row", falling, v, 10.0, 50.0},
      {"falling, below the last row", falling, v, -0.5, 550.0},
      {"equal bracketing rows", {1, 1, 1}, {5, 6, 7}, 1.0, 0.0},
      {"two rows", {10, 20}, {1, 2}, 15.0, 1.5},
  };
  for (const LookupCase& c : cases) {
    double out = -1.0;
    LookupInterpolate(c.table.data(), c.values.data(), static_cast<int>(c.table.size()), c.target,
                      &out);
    EXPECT_DOUBLE_EQ(out, c.expected) << c.name;
  }
}

TEST(LookupInterpolate, FindsTheWavelengthOfALocusAngle) {
  const double* angle = GetLocus2Angle();
  const double* grid = GetWavelengthGrid1nm();
  // A quarter of the way from 500 to 501 nm.
  const double target = angle[120] + (angle[121] - angle[120]) * 0.25;
  double wl = 0.0;
  LookupInterpolate(angle, grid, kGrid1nmCount, target, &wl);
  EXPECT_NEAR(wl, 500.25, 1e-9);
}

TEST(LookupInterpolate, TooShortTableGivesZero) {
  const double t = 1.0, v = 2.0;
  double out = -1.0;
  // A table with fewer than two rows gives 0.
  LookupInterpolate(&t, &v, 1, 1.0, &out);
  EXPECT_EQ(out, 0.0);
  out = -1.0;
  LookupInterpolate(&t, &v, 0, 1.0, &out);
  EXPECT_EQ(out, 0.0);
}

TEST(IntegrateProduct, ConstantOneOverTheFullGridByEveryRule) {
  const std::vector<double> ones(kGrid1nmCount, 1.0);
  const double* g = GetWavelengthGrid1nm();
  const struct {
    int rule;
    double expected;
  } cases[] = {{kIntegrateSum, 401},
               {kIntegrateTrapezoid, 400},
               {kIntegrateSimpson, 400},
               {kIntegrateSimpson38, 400},
               {7, 401},
               {-1, 401}};
  for (const auto& c : cases) {
    EXPECT_DOUBLE_EQ(IntegrateProduct(g, ones.data(), ones.data(), kGrid1nmCount, c.rule),
                     c.expected)
        << "rule " << c.rule;
  }
}

TEST(IntegrationRules, ExactForPolynomialsOfTheirOrderOnTheGridsInUse) {
  for (int n : {401, 81, 301}) {
    SCOPED_TRACE(n);
    // 401, 81 and 301 samples over 380..780 give steps of 1, 5 and 4/3 nm.
    const double step = 400.0 / (n - 1);
    const std::vector<double> x = Grid(380, step, n);
    std::vector<double> line(n);
    for (int k = 0; k < n; ++k) line[k] = 2.0 * x[k] + 1.0;
    // The antiderivative of 2x + 1 is x² + x.
    const double exact_line = (780.0 * 780.0 + 780.0) - (380.0 * 380.0 + 380.0);
    EXPECT_NEAR(Simpson38Rule(x.data(), line.data(), n), exact_line, 1e-9 * exact_line);
    EXPECT_NEAR(SimpsonRule(x.data(), line.data(), n), exact_line, 1e-9 * exact_line);
    EXPECT_NEAR(TrapezoidRule(x.data(), line.data(), n), exact_line, 1e-9 * exact_line);
  }
  // Without a left-over part both Simpson rules integrate a cubic exactly: 81 samples are 80
  // intervals (Simpson pairs), 301 samples are 300 intervals (groups of three).
  auto cubic = [](double t) { return t * t * t - 2.0 * t; };
  auto exact = [](double a, double b) {
    return (b * b * b * b / 4 - b * b) - (a * a * a * a / 4 - a * a);
  };
  // 81 samples at 0.125 span 0..10; below, 301 samples at 0.01 span 0..3.
  const std::vector<double> x81 = Grid(0, 0.125, 81);
  std::vector<double> y81(81);
  for (int k = 0; k < 81; ++k) y81[k] = cubic(x81[k]);
  EXPECT_NEAR(SimpsonRule(x81.data(), y81.data(), 81), exact(0, 10), 1e-9);
  const std::vector<double> x301 = Grid(0, 0.01, 301);
  std::vector<double> y301(301);
  for (int k = 0; k < 301; ++k) y301[k] = cubic(x301[k]);
  EXPECT_NEAR(Simpson38Rule(x301.data(), y301.data(), 301), exact(0, 3), 1e-9);
}

TEST(IntegrationRules, LeftOverIntervalsUseTheSmallerRules) {
  const std::vector<double> x = {0, 1, 2, 3, 4, 5};
  const std::vector<double> y = {1, 4, 9, 16, 25, 36};
  // 6 samples: one group of three intervals, then a Simpson pair over samples 3..5.
  const double group = 3.0 / 8.0 * (1 + 3 * 4 + 3 * 9 + 16);
  const double pair = 1.0 / 3.0 * (16 + 4 * 25 + 36);
  EXPECT_DOUBLE_EQ(Simpson38Rule(x.data(), y.data(), 6), group + pair);
  // 5 samples: one group, then a trapezoid over samples 3..4.
  EXPECT_DOUBLE_EQ(Simpson38Rule(x.data(), y.data(), 5), group + 0.5 * (16 + 25));
  // 4 samples: two Simpson intervals and a trapezoid.
  EXPECT_DOUBLE_EQ(SimpsonRule(x.data(), y.data(), 4), (1 + 16 + 9) / 3.0 + 0.5 * (9 + 16));
  // Two samples fall back to a single trapezoid: 0.5·(1 + 4).
  EXPECT_DOUBLE_EQ(Simpson38Rule(x.data(), y.data(), 2), 2.5);
  // Three samples under the 3/8 rule form one Simpson pair.
  EXPECT_DOUBLE_EQ(Simpson38Rule(x.data(), y.data(), 3), (1 + 16 + 9) / 3.0);
}

TEST(IntegrationRules, FewerThanTwoSamplesGiveZero) {
  const double x = 1.0, y = 5.0;
  for (int n : {1, 0, -4}) {
    EXPECT_EQ(TrapezoidRule(&x, &y, n), 0.0);
    EXPECT_EQ(SimpsonRule(&x, &y, n), 0.0);
    EXPECT_EQ(Simpson38Rule(&x, &y, n), 0.0);
  }
  EXPECT_EQ(IntegrateProduct(&x, &y, &y, 0, kIntegrateSum), 0.0);
  // With one sample, the sum rule gives the single product 5·5.
  EXPECT_EQ(IntegrateProduct(&x, &y, &y, 1, kIntegrateSum), 25.0);
}

TEST(IntegrateProductsSimpson38, SameDigitsAsOneIntegralAtATime) {
  // A fixed seed keeps the data the same on every run.
  std::mt19937 rng(7);
  std::uniform_real_distribution<double> dist(-3.0, 50.0);
  // The sample counts cover every remainder modulo 3, and so every left-over case of the 3/8 rule.
  for (int n : {2, 3, 4, 5, 6, 7, 10, 81, 301, 401, 600}) {
    SCOPED_TRACE(n);
    const std::vector<double> x = Grid(380, 1.0, n);
    std::vector<double> a(n);
    std::vector<std::vector<double>> w(5, std::vector<double>(n));
    for (int k = 0; k < n; ++k) {
      a[k] = dist(rng);
      for (auto& c : w) c[k] = dist(rng);
    }
    for (int count : {1, 3, 5}) {
      const double* b[5] = {w[0].data(), w[1].data(), w[2].data(), w[3].data(), w[4].data()};
      double results[5] = {};
      IntegrateProductsSimpson38(x.data(), a.data(), b, count, n, results);
      for (int j = 0; j < count; ++j) {
        // The batched call, with x and a shared across up to five integrands, must match one
        // IntegrateProduct call per integrand bit for bit.
        ASSERT_EQ(results[j], IntegrateProduct(x.data(), a.data(), b[j], n, kIntegrateSimpson38))
            << "integrand " << j << " of " << count;
      }
    }
  }
}

// A tie keeps the first occurrence.
TEST(Extremes, FirstOccurrenceWinsAndAFlatArrayLeavesTheIndex) {
  const std::vector<double> v = {3, 7, 1, 7, 1};
  int index = 0;
  double value = 0;
  FindMaxIndex(v.data(), 5, &index, &value);
  EXPECT_EQ(index, 1);
  EXPECT_EQ(value, 7.0);
  index = 0;
  FindMinIndex(v.data(), 5, &index, &value);
  EXPECT_EQ(index, 2);
  EXPECT_EQ(value, 1.0);

  const std::vector<double> flat(6, 2.5);
  index = -7;
  FindMaxIndex(flat.data(), 6, &index, &value);
  // On a flat array the index keeps whatever the caller set, while the value becomes the common
  // element.
  EXPECT_EQ(index, -7);
  EXPECT_EQ(value, 2.5);
  FindMinIndex(flat.data(), 6, &index, &value);
  EXPECT_EQ(index, -7);

  value = 9.0;
  // A count of zero leaves the value untouched as well.
  FindMaxIndex(flat.data(), 0, &index, &value);
  EXPECT_EQ(value, 9.0);
}

TEST(Conversions, ClampToTheSinglePrecisionRangeAndKeepNaN) {
  // 3.5e38 lies beyond the largest float, where a plain conversion gives infinity.
  // clang-format off
  const std::vector<double> src = {1e40, -1e40, kInf, -kInf, kNaN, 0.1, -2.5,
                                   3.4028234663852886e38, 3.5e38, -3.5e38};
  // clang-format on
  std::vector<float> dst(src.size());
  DoublesToFloatsClamped(src.data(), dst.data(), static_cast<int>(src.size()));
  EXPECT_EQ(static_cast<double>(dst[0]), 3.4028234663852886e38);
  EXPECT_EQ(static_cast<double>(dst[1]), -3.4028234663852886e38);
  EXPECT_EQ(dst[2], FLT_MAX);
  EXPECT_EQ(dst[3], -FLT_MAX);
  EXPECT_TRUE(std::isnan(dst[4]));
  EXPECT_EQ(dst[5], 0.1f);
  EXPECT_EQ(dst[6], -2.5f);
  EXPECT_EQ(dst[7], FLT_MAX);
  EXPECT_EQ(dst[8], FLT_MAX);
  EXPECT_EQ(dst[9], -FLT_MAX);

  const std::vector<float> floats = {0.6359f, -1.5f, FLT_MAX};
  std::vector<double> wide(3);
  FloatsToDoubles(floats.data(), wide.data(), 3);
  // Widening shows the float's own digits of 0.6359, not the decimal value.
  EXPECT_EQ(wide[0], 0.6359000205993652);
  EXPECT_EQ(wide[1], -1.5);
  EXPECT_EQ(wide[2], 3.4028234663852886e38);
}

}  // namespace
