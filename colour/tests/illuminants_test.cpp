/*
 * Tests illuminant spectra. PlanckSpectrum is checked against a separately written Planck formula,
 * and DaylightSpectrum against the CIE daylight formula with float-rounded intermediates.
 * BlendReference is checked for its mix of a Planck end and a daylight end, each scaled by its 560
 * nm value. StandardIlluminant is checked on its 1 nm float output, and the id, description and
 * CCT tables are checked too. Most checks use EXPECT_EQ, so they fix exact digits and not only
 * closeness.
 */
#include "colour/illuminants.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "colour/numeric.h"
#include "colour/tables.h"

namespace {

// 560 nm is (560 - 380) / 5 = 36 steps into the 5 nm grid that starts at 380 nm.
constexpr int k560nm5 = 36;
// 560 nm is 180 steps into the 1 nm grid that starts at 380 nm.
constexpr int k560nm1 = 180;
// Fills output buffers so that a slot the code under test did not write keeps this negative value.
constexpr float kSentinel = -12345.0f;

// The Planck formula written out independently of the engine's evaluation order.
double PlanckReference(double nm, double T) {
  // Wavelength is in metres, hence the 1e-9 factor; expm1 keeps precision when hc/(λkT) is small.
  const double h = 6.6262e-34, c = 2.99792458e8, k = 1.3807e-23;
  const double pi = 3.14159265358979323846;
  const double lambda = nm * 1e-9;
  return 8.0 * pi * h * c / std::pow(lambda, 5) / std::expm1(h * c / (lambda * k * T));
}

TEST(PlanckSpectrum, FollowsPlancksLawAndPeaksWhereWienSays) {
  const double* grid = GetWavelengthGrid1nm();
  std::vector<double> out(kGrid1nmCount);
  for (double T : {2856.0, 5000.0, 10000.0}) {
    SCOPED_TRACE(T);
    PlanckSpectrum(grid, out.data(), kGrid1nmCount, T);
    // Indices 0, 180 and 400 on the 1 nm grid are 380, 560 and 780 nm; the tolerance is relative,
    // 1e-9 of the value.
    for (int k : {0, 180, 400}) {
      EXPECT_NEAR(out[k], PlanckReference(grid[k], T), 1e-9 * out[k]);
    }
  }
  PlanckSpectrum(grid, out.data(), kGrid1nmCount, 5000.0);
  const int peak = static_cast<int>(std::max_element(out.begin(), out.end()) - out.begin());
  // By Wien's law 5000 K peaks at 2.8978e6 / 5000 = 579.56 nm, so the largest 1 nm sample must lie
  // within 1 nm of it.
  EXPECT_NEAR(grid[peak], 2.8978e6 / 5000.0, 1.0);
}

// The shared grid pointer and a copy of its values must give identical doubles, on both the 1 nm
// grid and the 5 nm grid.
TEST(PlanckSpectrum, AnyWavelengthListGivesTheSameDigitsAsTheGrids) {
  for (int grid_id = 0; grid_id < 2; ++grid_id) {
    const double* grid = grid_id == 0 ? GetWavelengthGrid1nm() : GetWavelengthGrid5nm();
    const int n = grid_id == 0 ? kGrid1nmCount : kGrid5nmCount;
    const std::vector<double> copy(grid, grid + n);
    std::vector<double> on_grid(n), on_copy(n);
    PlanckSpectrum(grid, on_grid.data(), n, 3456.7);
    PlanckSpectrum(copy.data(), on_copy.data(), n, 3456.7);
    for (int k = 0; k < n; ++k) ASSERT_EQ(on_grid[k], on_copy[k]) << k;
  }
}

// Zero, negative and NaN temperatures must all overwrite the buffer, prefilled with 5, with exact
// zeros.
TEST(PlanckSpectrum, NoTemperatureGivesZeros) {
  std::vector<double> out(kGrid1nmCount, 5.0);
  for (double T : {0.0, -300.0, std::numeric_limits<double>::quiet_NaN()}) {
    PlanckSpectrum(GetWavelengthGrid1nm(), out.data(), kGrid1nmCount, T);
    for (double v : out) ASSERT_EQ(v, 0.0) << T;
  }
}

// CIE daylight by its formula with either chromaticity branch, at 5 nm index k.
double DaylightReference(double T, bool warm_branch, int k) {
  // There are two chromaticity polynomials in 1/T; the test cases below fix which one applies at
  // each temperature.
  double xd = warm_branch ? -4.607e9 / (T * T * T) + 2.9678e6 / (T * T) + 99.11 / T + 0.244063
                          : -2.0064e9 / (T * T * T) + 1.9018e6 / (T * T) + 247.48 / T + 0.23704;
  // Each intermediate is rounded to float before it is used; because the results are compared with
  // EXPECT_EQ, the engine's results must carry these same roundings.
  xd = static_cast<float>(xd);
  const double yd = static_cast<float>(-3 * xd * xd + 2.87 * xd - 0.275);
  const double m = static_cast<float>(0.0241 + 0.2562 * xd - 0.7341 * yd);
  const double m1 = static_cast<float>((-1.3515 - 1.7703 * xd + 5.9114 * yd) / m);
  const double m2 = static_cast<float>((0.03 - 31.4424 * xd + 30.0717 * yd) / m);
  // The spectrum at 5 nm index k is S0 + M1·S1 + M2·S2, taken from the shared basis tables.
  return GetDaylightBasisS0()[k] + m1 * GetDaylightBasisS1()[k] + m2 * GetDaylightBasisS2()[k];
}

TEST(DaylightSpectrum, ChoosesTheChromaticityFormulaByTemperature) {
  const struct {
    double T;
    bool warm_branch;
  } cases[] = {{4000.0, false}, {4000.5, true},  {6504.0, true}, {6999.5, true},
               {7000.0, false}, {9000.0, false}, {3000.0, false}};
  std::vector<double> out(kGrid5nmCount);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.T);
    // No wavelength list is passed; the output follows the basis tables index by index.
    DaylightSpectrum(nullptr, out.data(), kGrid5nmCount, c.T);
    // The branches differ by far more than rounding at 380 nm; make sure the test can tell.
    ASSERT_GT(std::abs(DaylightReference(c.T, true, 0) - DaylightReference(c.T, false, 0)), 1e-9);
    for (int k : {0, 20, 80}) EXPECT_EQ(out[k], DaylightReference(c.T, c.warm_branch, k));
    // Every case must give exactly 100 at 560 nm.
    EXPECT_EQ(out[k560nm5], 100.0);
  }
}

// Of 100 slots, only the first 81 are written (the basis length, 380 to 780 nm in 5 nm steps); the
// rest must keep -1. A temperature of 0 writes zeros.
TEST(DaylightSpectrum, WritesAtMostTheBasisLength) {
  std::vector<double> out(100, -1.0);
  DaylightSpectrum(nullptr, out.data(), 100, 6500.0);
  EXPECT_EQ(out[80], DaylightReference(6500.0, true, 80));
  for (int k = 81; k < 100; ++k) EXPECT_EQ(out[k], -1.0);
  std::vector<double> zero(kGrid5nmCount, 3.0);
  DaylightSpectrum(nullptr, zero.data(), kGrid5nmCount, 0.0);
  for (double v : zero) EXPECT_EQ(v, 0.0);
}

// With lo == hi == 5000, T equal to the edge gives plain unscaled Planck at T, and T just above it
// gives plain daylight at T; no 560 nm scaling is applied outside the band.
TEST(BlendReference, SwitchBandGivesPlanckUpToItAndDaylightAbove) {
  const double* g5 = GetWavelengthGrid5nm();
  std::vector<double> out(kGrid5nmCount), expected(kGrid5nmCount);
  BlendReference(g5, out.data(), kGrid5nmCount, 5000.0f, 5000, 5000);
  PlanckSpectrum(g5, expected.data(), kGrid5nmCount, 5000.0);
  EXPECT_EQ(out, expected);
  BlendReference(g5, out.data(), kGrid5nmCount, 5000.5f, 5000, 5000);
  DaylightSpectrum(g5, expected.data(), kGrid5nmCount, 5000.5);
  EXPECT_EQ(out, expected);
}

// 5000 K lies halfway through 4500..5500, so each end gets weight 0.5 after being divided by its
// own 560 nm value; the mix is therefore 1 at 560 nm.
TEST(BlendReference, InsideTheBandMixesTheEndsScaledAt560nm) {
  const double* g5 = GetWavelengthGrid5nm();
  std::vector<double> out(kGrid5nmCount), planck(kGrid5nmCount), daylight(kGrid5nmCount);
  BlendReference(g5, out.data(), kGrid5nmCount, 5000.0f, 4500, 5500);
  PlanckSpectrum(g5, planck.data(), kGrid5nmCount, 4500.0);
  DaylightSpectrum(g5, daylight.data(), kGrid5nmCount, 5500.0);
  EXPECT_NEAR(out[k560nm5], 1.0, 1e-7);
  for (int k = 0; k < kGrid5nmCount; ++k) {
    const double half = 0.5 * (planck[k] / planck[k560nm5] + daylight[k] / daylight[k560nm5]);
    ASSERT_NEAR(out[k], half, 1e-7 * half) << k;
  }
  // A quarter of the way into the TLCI band, on its 77-point grid.
  std::vector<double> tlci(kTlciGridCount);
  // (3800 - 3400) / (5000 - 3400) = 0.25, so the Planck end gets weight 0.75; the 77-point grid
  // still reaches index 36.
  BlendReference(g5, tlci.data(), kTlciGridCount, 3800.0f, 3400, 5000);
  EXPECT_NEAR(tlci[k560nm5], 1.0, 1e-7);
}

TEST(BlendReference, EndsAreScaledBySinglePrecisionValuesAt560nm) {
  const double* g5 = GetWavelengthGrid5nm();
  // The engine's own bands on its grid take their ends from a table made once; a band it does
  // not use, or a caller's own copy of the grid, computes them. Both give these digits.
  const std::vector<double> ownGrid(g5, g5 + kGrid5nmCount);
  // Each band gives the blend temperature, the ends lo and hi, the output length and the grid
  // passed in.
  const struct {
    float T;
    int lo, hi;
    int count;
    const double* grid;
  } bands[] = {{4987.25f, 4500, 5500, kGrid5nmCount, g5},
               {4100.5f, 3400, 5000, kTlciGridCount, g5},
               {4987.25f, 4500, 5500, kGrid5nmCount, ownGrid.data()},
               {4100.5f, 3400, 5000, kTlciGridCount, ownGrid.data()},
               {3300.75f, 3000, 4000, kGrid5nmCount, g5}};
  for (const auto& b : bands) {
    SCOPED_TRACE(testing::Message() << b.T << " K in " << b.lo << ".." << b.hi
                                    << (b.grid == g5 ? "" : " on a copy of the grid"));
    std::vector<double> out(b.count), planck(b.count), daylight(b.count);
    // The reference ends are computed on the shared 5 nm grid whichever grid pointer the blend was
    // given.
    BlendReference(b.grid, out.data(), b.count, b.T, b.lo, b.hi);
    PlanckSpectrum(g5, planck.data(), b.count, b.lo);
    DaylightSpectrum(g5, daylight.data(), b.count, b.hi);
    // Both scale values are rounded to float and widened again; at 4987.25 K in 4500..5500 the
    // weights are 512.75 and 487.25 over 1000.
    const double p = static_cast<float>(planck[k560nm5]);
    const double d = static_cast<float>(daylight[k560nm5]);
    // All the band temperatures are exact in float, so widening loses nothing.
    const double T = b.T;
    int differs_from_double_scaling = 0;
    for (int k = 0; k < b.count; ++k) {
      const double expected =
          ((b.hi - T) * planck[k] / p + (T - b.lo) * daylight[k] / d) / (b.hi - b.lo);
      ASSERT_EQ(out[k], expected) << k;
      // The same mix with full double scale values; at least one sample must differ, which shows
      // that the float rounding really takes place.
      const double unrounded = ((b.hi - T) * planck[k] / planck[k560nm5] +
                                (T - b.lo) * daylight[k] / daylight[k560nm5]) /
                               (b.hi - b.lo);
      differs_from_double_scaling += out[k] != unrounded;
    }
    // The rounding of the Planck scale value shows in the digits (daylight is exactly 100 at
    // 560 nm, so its scale value is the same either way).
    EXPECT_GT(differs_from_double_scaling, 0);
  }
}

// 20 samples at 5 nm reach only 475 nm, so no 560 nm value exists to scale by, and every output
// must be zero.
TEST(BlendReference, TooShortToReach560nmGivesZeros) {
  std::vector<double> out(20, 4.0);
  BlendReference(GetWavelengthGrid5nm(), out.data(), 20, 5000.0f, 4500, 5500);
  for (double v : out) EXPECT_EQ(v, 0.0);
}

// Writes one illuminant as 401 floats on the 1 nm grid; slots it leaves alone keep the sentinel.
std::vector<float> Standard(int index) {
  std::vector<float> out(kGrid1nmCount, kSentinel);
  StandardIlluminant(index, out.data());
  return out;
}

// Index 5 (D65, 6504 K) is the daylight formula on the 5 nm grid, interpolated linearly onto 1 nm
// and rounded to float. 562 nm is index 182, which lies 0.4 of the way from 5 nm index 36 to 37.
TEST(StandardIlluminant, DaylightEntriesAreResampledFromTheFormula) {
  const std::vector<float> d65 = Standard(5);
  std::vector<double> d5(kGrid5nmCount);
  DaylightSpectrum(nullptr, d5.data(), kGrid5nmCount, 6504.0);
  EXPECT_EQ(d65[k560nm1], 100.0f);
  EXPECT_EQ(d65[400], static_cast<float>(d5[80]));
  EXPECT_EQ(d65[0], static_cast<float>(d5[0]));
  EXPECT_EQ(d65[182], static_cast<float>(d5[36] + (d5[37] - d5[36]) * 0.4));
  // Index 3 (D50) is normalised to 100 at 560 nm as well.
  EXPECT_EQ(Standard(3)[k560nm1], 100.0f);
}

TEST(StandardIlluminant, TableSpectra) {
  // Illuminant A must equal unscaled Planck at 2856 K, rounded to float at every 1 nm point.
  const std::vector<float> a = Standard(0);
  std::vector<double> planck(kGrid1nmCount);
  PlanckSpectrum(GetWavelengthGrid1nm(), planck.data(), kGrid1nmCount, 2856.0);
  for (int k = 0; k < kGrid1nmCount; ++k) ASSERT_EQ(a[k], static_cast<float>(planck[k]));

  const std::vector<float> c = Standard(2);
  EXPECT_EQ(c[0], 33.0f);
  EXPECT_EQ(c[k560nm1], 105.3f);
  EXPECT_EQ(Standard(1), c);  // B has no table of its own and shows C's spectrum

  // E is the flat spectrum of 1 at every wavelength.
  for (float v : Standard(7)) ASSERT_EQ(v, 1.0f);
  EXPECT_EQ(Standard(8)[0], 1.87f);   // F1
  EXPECT_EQ(Standard(19)[0], 0.96f);  // F12
  EXPECT_EQ(Standard(9)[5], 1.48f);   // F2 at 385 nm
}

TEST(StandardIlluminant, EachTableEntryShowsItsOwnPublishedSpectrum) {
  // CIE 15 values at 380 and 560 nm; B shows C's spectrum.
  const struct {
    int index;
    float at380, at560;
  } entries[] = {
      {1, 33.0f, 105.3f},  {2, 33.0f, 105.3f},  {8, 1.87f, 14.33f}, {9, 1.18f, 16.16f},
      {10, 0.82f, 16.63f}, {11, 0.57f, 16.33f}, {12, 1.87f, 15.2f}, {13, 1.05f, 17.22f},
      {14, 2.56f, 12.58f}, {15, 1.21f, 11.76f}, {16, 0.9f, 12.74f}, {17, 1.11f, 3.38f},
      {18, 0.91f, 2.83f},  {19, 0.96f, 3.08f},
  };
  // s[0] is 380 nm and s[180] is 560 nm on the 1 nm output.
  for (const auto& e : entries) {
    SCOPED_TRACE(GetStandardLightId(e.index));
    const std::vector<float> s = Standard(e.index);
    EXPECT_EQ(s[0], e.at380);
    EXPECT_EQ(s[k560nm1], e.at560);
  }
}

TEST(StandardIlluminant, IndexOutsideTheTableWritesNothing) {
  // Valid indices are 0 to 19; -1, 20 and 1000 must leave every slot at the sentinel.
  for (int bad : {-1, 20, 1000}) {
    for (float v : Standard(bad)) ASSERT_EQ(v, kSentinel) << bad;
  }
}

TEST(StandardLightTable, IdsDescriptionsAndNominalCcts) {
  const struct {
    const char* id;
    const char* description;
    int cct;
  } table[kStandardLightCount] = {
      {"A", "Incandescent / Tungsten", 2856},
      {"B", "{obsolete} Direct sunlight at noon", 4874},
      {"C", "{obsolete} Average / North sky Daylight", 6774},
      {"D50", "Horizon Light. ICC profile PCS", 5003},
      {"D55", "Mid-morning / Mid-afternoon Daylight", 5503},
      {"D65", "Noon Daylight: Television, sRGB color space", 6504},
      {"D75", "North sky Daylight", 7504},
      {"E", "Equal energy", 5454},
      {"F1", "Daylight Fluorescent", 6430},
      {"F2", "Cool White Fluorescent", 4230},
      {"F3", "White Fluorescent", 3450},
      {"F4", "Warm White Fluorescent", 2940},
      {"F5", "Daylight Fluorescent", 6350},
      {"F6", "Lite White Fluorescent", 4150},
      {"F7", "D65 simulator, Daylight simulator", 6500},
      {"F8", "D50 simulator, Sylvania F40 Design 50", 5000},
      {"F9", "Cool White Deluxe Fluorescent", 4150},
      {"F10", "Philips TL85, Ultralume 50", 5000},
      {"F11", "Philips TL84, Ultralume 40", 4000},
      {"F12", "Philips TL83, Ultralume 30", 3000},
  };
  // The getter functions and the Ciechartsetting arrays must agree entry by entry with this table.
  for (int i = 0; i < kStandardLightCount; ++i) {
    SCOPED_TRACE(i);
    EXPECT_STREQ(GetStandardLightId(i), table[i].id);
    EXPECT_STREQ(GetStandardLightDescription(i), table[i].description);
    EXPECT_EQ(GetStandardLightCct(i), table[i].cct);
    EXPECT_STREQ(Ciechartsetting::ids[i], table[i].id);
    EXPECT_STREQ(Ciechartsetting::descriptions[i], table[i].description);
  }
  // Out-of-range indices give nullptr for the strings and 0 for the CCT.
  EXPECT_EQ(GetStandardLightId(20), nullptr);
  EXPECT_EQ(GetStandardLightDescription(-1), nullptr);
  EXPECT_EQ(GetStandardLightCct(20), 0);
}

}  // namespace
