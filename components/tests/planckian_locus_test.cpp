/*
 * Checks the tables of the Planckian locus and of the iso-temperature lines. The locus has
 * kLocusPointCount points whose temperatures rise in five runs with different steps. Its x falls
 * as the temperature rises, and a few points are compared with blackbody chromaticities. Each iso
 * line is sampled by point index: point 20 lies on the locus and the others are spaced 0.0025
 * apart in 1960 uv along the normal.
 */
#include "components/planckian_locus.h"

#include <gtest/gtest.h>

#include <cmath>

#include "colour/color_result.h"

namespace {

TEST(PlanckianLocus, TemperaturesFollowTheFiveRuns) {
  const struct {
    int index;
    double kelvin;
  } cases[] = {{0, 1000},   {15, 2500},  {16, 2520},   {115, 4500},  {116, 4600},
               {140, 7000}, {141, 8000}, {153, 20000}, {154, 25000}, {169, 100000}};
  // The runs, read off the cases: 1000 to 2500 K in steps of 100 over indices 0..15; 2520 to 4500
  // K in 20s over 16..115; 4600 to 7000 K in 100s over 116..140; 8000 to 20000 K in 1000s over
  // 141..153; and 25000 to 100000 K in 5000s over 154..169.
  for (const auto& c : cases) EXPECT_EQ(LocusTemperature(c.index), c.kelvin) << c.index;
}

TEST(PlanckianLocus, PointsMatchTheBlackbodyToFiveDecimals) {
  const struct {
    int index;
    double x, y;
  } cases[] = {{0, 0.65272, 0.34449},
               {15, 0.47699, 0.41368},
               {140, 0.30639, 0.31656},
               {169, 0.24261, 0.23813}};
  // The 1 nm sum lands within a few units of the fifth decimal of the published examples
  // (the hot end differs most, by 3e-5 in y).
  for (const auto& c : cases) {
    EXPECT_NEAR(LocusX()[c.index], c.x, 4e-5) << c.index;
    EXPECT_NEAR(LocusY()[c.index], c.y, 4e-5) << c.index;
    // Stored rounded to five decimals.
    EXPECT_NEAR(LocusX()[c.index] * 1e5, std::round(LocusX()[c.index] * 1e5), 1e-6);
  }
  // x falls strictly from each point to the next, from 1000 K at index 0 to the hottest point at
  // the end.
  for (int i = 1; i < kLocusPointCount; ++i) EXPECT_LT(LocusX()[i], LocusX()[i - 1]) << i;
}

TEST(IsoCctLines, CentreLiesOnTheLocusAndPointsStepAlongTheNormal) {
  const struct {
    int k;
    double x, y;
  } centres[] = {{0, 0.52656, 0.41332}, {10, 0.28064, 0.28834}};
  for (const auto& c : centres) {
    double x = 0, y = 0, u = 0, v = 0, ue = 0, ve = 0;
    IsoPoint(c.k, 20, &x, &y);
    XyToUv1960(x, y, &u, &v);
    XyToUv1960(c.x, c.y, &ue, &ve);
    EXPECT_NEAR(u, ue, 1e-4);
    EXPECT_NEAR(v, ve, 1e-4);
  }
  for (int k = 0; k < kIsoLineCount; ++k) {
    double x0 = 0, y0 = 0, u0 = 0, v0 = 0;
    IsoPoint(k, 20, &x0, &y0);
    XyToUv1960(x0, y0, &u0, &v0);
    for (int j : {0, 12, 33, 40}) {
      double x = 0, y = 0, u = 0, v = 0;
      IsoPoint(k, j, &x, &y);
      XyToUv1960(x, y, &u, &v);
      // Point j lies |j − 20| × 0.0025 from the centre in uv. For example, j = 33 is 0.0325 away,
      // and j = 0 and j = 40 are each 0.05 away on opposite sides.
      EXPECT_NEAR(std::hypot(u - u0, v - v0), std::abs(j - 20) * 0.0025, 1e-9) << k << " " << j;
      EXPECT_EQ(v > v0, j > 20) << "positive distances lie toward greater v";
    }
  }
  EXPECT_EQ(IsoTemperature(6), 6500);
  EXPECT_FLOAT_EQ(IsoLabelX(8), 0.255f);
  EXPECT_FLOAT_EQ(IsoLabelY(9), 0.315f);
}

}  // namespace
