/*
 * Tests ComputeColorResult end to end, along with the helpers it is built from: the uv
 * conversions, hue angle, dominant wavelength, purity, CCT, Duv, and peak and width. Most cases
 * run through Evaluate on spectra built by Planck, Line or closed-form shapes on the 1 nm grid.
 * Expected values are either reference figures checked with a tolerance, or the same arithmetic
 * written out in the test and compared with EXPECT_EQ, which pins the constants and the order in
 * which they are applied. Bad input (NaN, infinities, negative, empty or null arrays) must never
 * crash and must leave only finite fields.
 */
#include "colour/color_result.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "colour/illuminants.h"
#include "colour/numeric.h"
#include "colour/tables.h"

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// Fields that need a valid chromaticity (rendering, TM-30 and TLCI fields included).
bool NeedsChromaticity(int id) {
  // Only these four fields are read from the spectrum alone; the deep-red and negative cases rely
  // on this list to require 0 in every other field.
  return id != kParamPeakWavelength && id != kParamFwhm && id != kParamPpfd && id != kParamPpfd380;
}

ColorResult Evaluate(const std::vector<double>& values) {
  ColorResult r;
  for (double& v : r.values) v = 123.0;  // the call must overwrite every field
  // The call is expected to return 0 for every spectrum the tests pass here, the zero and NaN
  // spectra included.
  EXPECT_EQ(ComputeColorResult(GetWavelengthGrid1nm(), values.data(),
                               static_cast<int>(values.size()), 0, &r),
            0);
  return r;
}

std::vector<double> Planck(double T) {
  std::vector<double> s(kGrid1nmCount);
  PlanckSpectrum(GetWavelengthGrid1nm(), s.data(), kGrid1nmCount, T);
  return s;
}

// A narrow line: 1 at nm, 0.5 at its neighbours.
std::vector<double> Line(int nm) {
  std::vector<double> s(kGrid1nmCount, 0.0);
  // k is the index on the 1 nm grid; the neighbour checks keep a line at 380 or 780 nm inside the
  // vector.
  const int k = nm - 380;
  s[k] = 1.0;
  if (k > 0) s[k - 1] = 0.5;
  if (k < kGrid1nmCount - 1) s[k + 1] = 0.5;
  return s;
}

// An all-zero spectrum is flat, so, as in the flat case of FindPeakAndFwhm, it peaks at its first
// sample and its width is the whole 380..780 nm span.
TEST(ComputeColorResult, AllZeroSpectrumHasOnlyPeakAndWidth) {
  const ColorResult r = Evaluate(std::vector<double>(kGrid1nmCount, 0.0));
  for (int id = 0; id < kColorResultCount; ++id) {
    if (id == kParamPeakWavelength) {
      EXPECT_EQ(r[id], 380.0);
    } else if (id == kParamFwhm) {
      EXPECT_EQ(r[id], 400.0);
    } else {
      EXPECT_EQ(r[id], 0.0) << "ParamId " << id;
    }
  }
}

TEST(ComputeColorResult, EqualEnergySpectrum) {
  const ColorResult r = Evaluate(std::vector<double>(kGrid1nmCount, 1.0));
  EXPECT_NEAR(r[kParamCieX], 0.333343, 1e-6);
  EXPECT_NEAR(r[kParamCieY], 0.333350, 1e-6);
  // The flat spectrum lies just below the Planckian locus: a CCT near 5455 K with a negative Duv.
  EXPECT_NEAR(r[kParamCct], 5455.0, 1.0);
  EXPECT_NEAR(r[kParamDuv], -0.0044, 5e-5);
  EXPECT_NEAR(r[kParamSpRatio], 2.26, 5e-3);
  double u = 0, v = 0;
  XyToUvPrime(r[kParamCieX], r[kParamCieY], &u, &v);
  EXPECT_EQ(r[kParamCieUp], u);
  EXPECT_EQ(r[kParamCieVp], v);
  // Foot-candles come from lux by one multiplication, compared bit for bit.
  EXPECT_EQ(r[kParamFootCandle], r[kParamLux] * 0.09290304034948349);
  // Y of the equal-energy spectrum is the area under y-bar.
  const double y_area = IntegrateProduct(GetWavelengthGrid1nm(), GetCmf2Y(),
                                         std::vector<double>(kGrid1nmCount, 1.0).data(),
                                         kGrid1nmCount, kIntegrateSimpson38);
  // Lux is Y times the single-precision efficacy times 0.01; EXPECT_DOUBLE_EQ leaves room for the
  // last few bits of the integration.
  EXPECT_DOUBLE_EQ(r[kParamLux], y_area * 683.0020141601562 * 0.01);
  EXPECT_EQ(r[kParamPeakWavelength], 380.0);
  EXPECT_EQ(r[kParamFwhm], 400.0);
}

TEST(ComputeColorResult, PhotonQuantitiesOfTheEqualEnergySpectrum) {
  const ColorResult r = Evaluate(std::vector<double>(kGrid1nmCount, 1.0));
  // ∫λ dλ over 400..700 nm and 380..780 nm, times the photon conversion.
  const double to_umol = 1e-9 * 5.035722914785195e24 * 1.6605778811026236e-24 * 1e6 * 0.01;
  // For the flat spectrum ∫λ dλ is (700² − 400²)/2 = 165000 over 400..700 nm and (780² − 380²)/2 =
  // 232000 over the full grid.
  EXPECT_NEAR(r[kParamPpfd], (700.0 * 700.0 - 400.0 * 400.0) / 2.0 * to_umol, 1e-9);
  EXPECT_NEAR(r[kParamPpfd380], (780.0 * 780.0 - 380.0 * 380.0) / 2.0 * to_umol, 1e-9);
}

TEST(ComputeColorResult, PlanckianRadiatorAt2856K) {
  const ColorResult r = Evaluate(Planck(2856.0));
  EXPECT_NEAR(r[kParamCieX], 0.44753, 5e-6);
  EXPECT_NEAR(r[kParamCieY], 0.40744, 5e-6);
  // A radiator on the locus must come back within 1 K of its own temperature and with a Duv of 0.
  EXPECT_NEAR(r[kParamCct], 2856.0, 1.0);
  EXPECT_NEAR(r[kParamDuv], 0.0, 1e-5);
}

TEST(ComputeColorResult, YOfOneHundredGivesTheSinglePrecisionEfficacy) {
  std::vector<double> s(kGrid1nmCount, 1.0);
  const double y_area = IntegrateProduct(GetWavelengthGrid1nm(), s.data(), GetCmf2Y(),
                                         kGrid1nmCount, kIntegrateSimpson38);
  // Scaling the flat spectrum by 100 / y_area makes Y exactly 100, so lux = 100 · efficacy · 0.01
  // is the efficacy itself.
  for (double& v : s) v = 100.0 / y_area;
  const ColorResult r = Evaluate(s);
  EXPECT_NEAR(r[kParamLux], 683.0020141601562, 1e-9);
  EXPECT_NEAR(r[kParamFootCandle], 683.0020141601562 * 0.09290304034948349, 1e-9);
}

TEST(ComputeColorResult, PhotometricAndPhotonFieldsKeepTheirConstantsAndOrder) {
  const double* g = GetWavelengthGrid1nm();
  std::vector<double> warm = Planck(3500.0);
  const double warm_peak = *std::max_element(warm.begin(), warm.end());
  for (double& v : warm) v *= 37.3 / warm_peak;
  std::vector<double> led(kGrid1nmCount);
  for (int k = 0; k < kGrid1nmCount; ++k) {
    const double nm = 380.0 + k;
    led[k] = 0.9 * std::exp(-0.5 * std::pow((nm - 452.0) / 9.0, 2)) +
             0.55 * std::exp(-0.5 * std::pow((nm - 575.0) / 55.0, 2));
  }
  // Each shape at several levels, so that a change in the order of the factors shows in the
  // last digit for some of them.
  std::vector<std::vector<double>> spectra;
  // Three shapes at four scales give twelve spectra; the flat shape is at 0.731 rather than 1 so
  // that its products are not exact.
  for (const std::vector<double>& shape : {warm, led, std::vector<double>(kGrid1nmCount, 0.731)}) {
    for (const double scale : {1.0, 1.37, 2.9, 0.113}) {
      spectra.push_back(shape);
      for (double& v : spectra.back()) v *= scale;
    }
  }
  for (const std::vector<double>& s : spectra) {
    const ColorResult r = Evaluate(s);
    const double Y = IntegrateProduct(g, s.data(), GetCmf2Y(), kGrid1nmCount, kIntegrateSimpson38);
    const double Ys =
        IntegrateProduct(g, s.data(), GetScotopicV(), kGrid1nmCount, kIntegrateSimpson38);
    // Starting at index 20 (400 nm) and taking 301 samples covers 400..700 nm, the PPFD window;
    // the grid itself is the λ factor.
    const double ppfd = IntegrateProduct(g + 20, s.data() + 20, g + 20, 301, kIntegrateSimpson38);
    const double flux = IntegrateProduct(g, s.data(), g, kGrid1nmCount, kIntegrateSimpson38);
    ASSERT_GT(Y, 0.0);
    // Every constant is applied on its own, left to right.
    EXPECT_EQ(r[kParamLux], Y * 683.0020141601562 * 0.01);
    EXPECT_EQ(r[kParamFootCandle], Y * 683.0020141601562 * 0.01 * 0.09290304034948349);
    // The S/P ratio is the scotopic Y against the photopic Y, each weighted by its own efficacy,
    // evaluated in this order.
    EXPECT_EQ(r[kParamSpRatio], 1700.1267 * Ys / (683.0017 * Y));
    EXPECT_EQ(r[kParamPpfd],
              ppfd * 1e-9 * 5.035722914785195e24 * 1.6605778811026236e-24 * 1e6 * 0.01);
    EXPECT_EQ(r[kParamPpfd380],
              flux * 1e-9 * 5.035722914785195e24 * 1.6605778811026236e-24 * 1e6 * 0.01);
  }
}

// Lines at 400 and 700 nm mix to a point between the two locus ends, in the purple region:
// GetHueAngle rejects it, so dominant wavelength and purity stay 0 while chromaticity and lux are
// still set.
TEST(ComputeColorResult, PurpleMixHasChromaticityButNoDominantWavelength) {
  std::vector<double> s(kGrid1nmCount, 0.0);
  s[400 - 380] = 1.0;
  s[700 - 380] = 40.0;
  const ColorResult r = Evaluate(s);
  ASSERT_GT(r[kParamCieX], 0.0);
  ASSERT_GT(r[kParamCieY], 0.0);
  double angle = 0;
  EXPECT_FALSE(GetHueAngle(r[kParamCieX], r[kParamCieY], 0, &angle));
  EXPECT_EQ(r[kParamDominantWavelength], 0.0);
  EXPECT_EQ(r[kParamPurity], 0.0);
  EXPECT_GT(r[kParamLux], 0.0);
}

// A band from 660 to 740 nm lies where z-bar gives nothing, so every chromaticity-based field must
// be 0, yet the photon and peak fields are still written.
TEST(ComputeColorResult, DeepRedWithoutZKeepsOnlyPhotonQuantitiesPeakAndWidth) {
  std::vector<double> s(kGrid1nmCount, 0.0);
  for (int nm = 660; nm <= 740; ++nm) s[nm - 380] = 80.0 - std::abs(nm - 700);
  const ColorResult r = Evaluate(s);
  for (int id = 0; id < kColorResultCount; ++id) {
    if (NeedsChromaticity(id)) {
      EXPECT_EQ(r[id], 0.0) << "ParamId " << id;
    }
  }
  EXPECT_GT(r[kParamPpfd], 0.0);
  // The band runs past 700 nm, so the 380..780 nm integral exceeds the 400..700 nm one.
  EXPECT_GT(r[kParamPpfd380], r[kParamPpfd]);
  EXPECT_EQ(r[kParamPeakWavelength], 700.0);
  // The triangle runs from 0 to 80, so the level is 40, reached at 660 and 740 nm: a width of 80.
  EXPECT_DOUBLE_EQ(r[kParamFwhm], 80.0);
}

TEST(ComputeColorResult, NoCctBracketLeavesTheCctFieldsAtZero) {
  // A 450 nm line lies far below the Planckian locus; a 1000 K radiator lies beyond the
  // table's warm end (1562.5 K).
  {
    SCOPED_TRACE("450 nm line");
    const ColorResult r = Evaluate(Line(450));
    EXPECT_EQ(r[kParamCct], 0.0);
    EXPECT_EQ(r[kParamDuv], 0.0);
    EXPECT_GT(r[kParamCieX], 0.0);
    EXPECT_GT(r[kParamCieUp], 0.0);
    EXPECT_GT(r[kParamLux], 0.0);
    // A narrow line sits on the locus, so its dominant wavelength is its own and its purity is
    // near 100 %.
    EXPECT_NEAR(r[kParamDominantWavelength], 450.0, 0.2);
    EXPECT_NEAR(r[kParamPurity], 100.0, 0.1);
    EXPECT_EQ(r[kParamPeakWavelength], 450.0);
    // Line(450) is 1 at 450 nm and 0.5 at 449 and 451; the level, half of 1, is met exactly at the
    // neighbours, giving 451 − 449 = 2.
    EXPECT_EQ(r[kParamFwhm], 2.0);
  }
  {
    SCOPED_TRACE("1000 K");
    const ColorResult r = Evaluate(Planck(1000.0));
    EXPECT_EQ(r[kParamCct], 0.0);
    EXPECT_EQ(r[kParamDuv], 0.0);
    EXPECT_GT(r[kParamCieX], 0.5);
    EXPECT_GT(r[kParamDominantWavelength], 590.0);
  }
}

// The flat spectrum on the 5 nm grid has to give every field bit for bit equal to the same
// spectrum on the 1 nm grid.
TEST(ComputeColorResult, FiveNanometreInputGivesTheSameResultAsOneNanometre) {
  const std::vector<double> ones5(kGrid5nmCount, 1.0);
  ColorResult r5;
  ComputeColorResult(GetWavelengthGrid5nm(), ones5.data(), kGrid5nmCount, 0, &r5);
  const ColorResult r1 = Evaluate(std::vector<double>(kGrid1nmCount, 1.0));
  for (int id = 0; id < kColorResultCount; ++id) EXPECT_EQ(r5[id], r1[id]) << "ParamId " << id;
}

TEST(ComputeColorResult, OffGridInputIsResampledToTheSameColourFields) {
  // The same spectrum with one extra sample below the grid goes through the resampling path.
  const std::vector<double> s = Planck(4000.0);
  std::vector<double> wl = {300.0};
  std::vector<double> padded = {s[0]};
  wl.insert(wl.end(), GetWavelengthGrid1nm(), GetWavelengthGrid1nm() + kGrid1nmCount);
  padded.insert(padded.end(), s.begin(), s.end());
  ColorResult off_grid;
  ComputeColorResult(wl.data(), padded.data(), static_cast<int>(wl.size()), 0, &off_grid);
  const ColorResult on_grid = Evaluate(s);
  ASSERT_GT(on_grid[kParamCct], 0.0);
  for (int id = 0; id < kColorResultCount; ++id) {
    // Only peak and width are exempt; every other field must match exactly.
    if (id == kParamPeakWavelength || id == kParamFwhm) continue;
    EXPECT_EQ(off_grid[id], on_grid[id]) << "ParamId " << id;
  }
}

// Here r is not prefilled; whatever the input, from NaN to empty, every field has to end finite.
TEST(ComputeColorResult, BadInputNeverCrashesAndLeavesOnlyFiniteFields) {
  struct Case {
    const char* name;
    std::vector<double> values;
  };
  std::vector<double> with_nan = Planck(4000.0);
  with_nan[200] = kNaN;
  std::vector<double> with_inf = Planck(4000.0);
  with_inf[150] = kInf;
  std::vector<double> all_inf(kGrid1nmCount, kInf);
  std::vector<double> negative(kGrid1nmCount, -3.0);
  std::vector<double> huge(kGrid1nmCount, 1e300);
  // clang-format off
  const Case cases[] = {{"NaN sample", with_nan},   {"infinite sample", with_inf},
                        {"all infinite", all_inf},  {"negative", negative},
                        {"huge", huge},             {"ten samples", std::vector<double>(10, 1.0)},
                        {"one sample", {5.0}},      {"empty", {}}};
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ColorResult r;
    ComputeColorResult(GetWavelengthGrid1nm(), c.values.data(), static_cast<int>(c.values.size()),
                       0, &r);
    for (int id = 0; id < kColorResultCount; ++id) {
      EXPECT_TRUE(std::isfinite(r[id])) << "ParamId " << id;
    }
  }
}

TEST(ComputeColorResult, BadInputGivesZeroWhereNothingCanBeComputed) {
  {
    SCOPED_TRACE("NaN sample");
    std::vector<double> s = Planck(4000.0);
    s[200] = kNaN;
    const ColorResult r = Evaluate(s);
    EXPECT_EQ(r[kParamCieX], 0.0);
    EXPECT_EQ(r[kParamCct], 0.0);
    // A single NaN zeroes even PPFD, a field that otherwise needs only the spectrum.
    EXPECT_EQ(r[kParamPpfd], 0.0);
  }
  {
    SCOPED_TRACE("negative");
    const ColorResult r = Evaluate(std::vector<double>(kGrid1nmCount, -3.0));
    for (int id = 0; id < kColorResultCount; ++id) {
      if (NeedsChromaticity(id)) {
        EXPECT_EQ(r[id], 0.0) << "ParamId " << id;
      }
    }
    EXPECT_LT(r[kParamPpfd], 0.0);  // photon integrals follow the data, whatever its sign
  }
  {
    SCOPED_TRACE("huge values are limited before the chromaticity");
    const ColorResult r = Evaluate(std::vector<double>(kGrid1nmCount, 1e300));
    EXPECT_NEAR(r[kParamCieX], 1.0 / 3.0, 1e-12);
    EXPECT_NEAR(r[kParamCieY], 1.0 / 3.0, 1e-12);
  }
  {
    SCOPED_TRACE("short spectrum: the grid beyond it is 0");
    std::vector<double> wl = {500, 501, 502};
    std::vector<double> v = {1, 2, 1};
    ColorResult r;
    ComputeColorResult(wl.data(), v.data(), 3, 0, &r);
    EXPECT_EQ(r[kParamPeakWavelength], 501.0);
    // Half the range (0.5) is reached only on the line through 500 and 501 nm, at 499.5 nm.
    EXPECT_EQ(r[kParamFwhm], 502.0 - 499.5);
    EXPECT_GT(r[kParamCieY], 0.5);
  }
  {
    SCOPED_TRACE("missing arrays");
    ColorResult r;
    // Null grid and spectrum with a full count must still return 0 and leave every field 0.
    EXPECT_EQ(ComputeColorResult(nullptr, nullptr, kGrid1nmCount, 0, &r), 0);
    for (int id = 0; id < kColorResultCount; ++id) EXPECT_EQ(r[id], 0.0) << "ParamId " << id;
    // A negative count and a null output are also accepted without crashing.
    EXPECT_EQ(ComputeColorResult(GetWavelengthGrid1nm(), nullptr, -5, 0, nullptr), 0);
  }
}

TEST(UvConversions, KnownPointsAndZeroDenominator) {
  double u = -1, v = -1;
  XyToUv1960(0.3127, 0.3290, &u, &v);
  // Both conversions share u; v' is 1.5 v, so 0.312213 · 1.5 = 0.468320.
  EXPECT_NEAR(u, 0.197830, 1e-6);
  EXPECT_NEAR(v, 0.312213, 1e-6);
  XyToUvPrime(0.3127, 0.3290, &u, &v);
  EXPECT_NEAR(u, 0.197830, 1e-6);
  EXPECT_NEAR(v, 0.468320, 1e-6);
  // -2x + 12y + 3 = 0
  XyToUv1960(1.5, 0.0, &u, &v);
  // x = 1.5, y = 0 makes the denominator 0; both conversions then write 0, 0 instead of dividing.
  EXPECT_EQ(u, 0.0);
  EXPECT_EQ(v, 0.0);
  // Resetting to -1 makes the second conversion write its own zeros rather than inherit them.
  u = v = -1;
  XyToUvPrime(1.5, 0.0, &u, &v);
  EXPECT_EQ(u, 0.0);
  EXPECT_EQ(v, 0.0);
}

// Outside the locus the angle is still written: (0.5, 0.2) keeps its negative −0.6747, while (0.3,
// 0.1), atan2 ≈ −1.7127, is turned positive to 4.5705.
TEST(GetHueAngle, QuadrantsAndThePurpleRegion) {
  const double w = 0.333333333333;
  const struct {
    double x, y;
    double angle;
    bool inside;
  } cases[] = {
      {w + 0.1, w, 0.0, true},                   // towards red
      {w, w, 0.0, true},                         // the white point itself
      {w - 0.1, w, 3.141592653589, true},        // towards blue-green
      {w + 0.1, w + 0.1, 0.785398163397, true},  // yellow
      {w - 0.1, w - 0.1, 3.926990816987, true},  // blue: -3π/4 turned positive
      {0.5, 0.2, -0.674740942, false},           // purple, red side
      {0.3, 0.1, 4.570491926, false},            // purple, blue side
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << ", " << c.y);
    double angle = 99;
    EXPECT_EQ(GetHueAngle(c.x, c.y, 0, &angle), c.inside);
    EXPECT_NEAR(angle, c.angle, 1e-6);
  }
}

TEST(GetHueAngle, MeasuresFromTheTwelveDecimalWhitePointWithTwelveDecimalPi) {
  const double w = 0.333333333333;
  double angle = 99;
  // Straight towards blue-green the angle is the twelve-decimal pi itself.
  EXPECT_TRUE(GetHueAngle(w - 0.1, w, 0, &angle));
  EXPECT_EQ(angle, 3.141592653589);
  // Towards blue, -3/4 pi is turned positive by the twelve-decimal 2 pi.
  EXPECT_TRUE(GetHueAngle(w - 0.1, w - 0.1, 0, &angle));
  EXPECT_EQ(angle, std::atan(1.0) - 3.141592653589 + 6.283185307178);
  // x = 1/3 lies a hair right of the white point: the direction is straight up, not 0.
  EXPECT_TRUE(GetHueAngle(1.0 / 3.0, 0.5, 0, &angle));
  EXPECT_NEAR(angle, 1.5707963267949, 1e-9);
  // x on the white point's twelve decimals: no horizontal offset, angle 0, inside the locus.
  EXPECT_TRUE(GetHueAngle(w, 0.2, 0, &angle));
  EXPECT_EQ(angle, 0.0);
}

TEST(GetDominantWavelength, ReadsTheLocusAtAHueAngle) {
  const double* a = GetLocus2Angle();
  double wl = 0, xl = 0, yl = 0;
  GetDominantWavelength(a[140], 0, &wl, &xl, &yl);  // 520 nm
  EXPECT_NEAR(wl, 520.0, 1e-9);
  EXPECT_NEAR(xl, GetLocus2X()[140], 1e-12);
  EXPECT_NEAR(yl, GetLocus2Y()[140], 1e-12);
  // Midway between the 480 and 481 nm angles reads 480.5 nm, so the lookup interpolates linearly
  // in angle.
  GetDominantWavelength((a[100] + a[101]) / 2, 0, &wl, &xl, &yl);
  EXPECT_NEAR(wl, 480.5, 1e-6);
}

TEST(GetDominantWavelength, AnglesAtTheLocusEndsStayOnTheLocus) {
  const double* a = GetLocus2Angle();
  // From the accepted range's end (-0.167888658) up to the table's 780 nm angle
  // (-0.167888091) the lookup would have to extrapolate beyond the locus.
  for (double angle : {-0.167888658, -0.1678885, -0.1678883, a[400]}) {
    SCOPED_TRACE(angle);
    double wl = 0, xl = 0, yl = 0;
    ASSERT_TRUE(GetHueAngle(0.333333333333 + std::cos(angle), 0.333333333333 + std::sin(angle), 0,
                            nullptr));
    GetDominantWavelength(angle, 0, &wl, &xl, &yl);
    EXPECT_EQ(wl, 780.0);
    EXPECT_EQ(xl, GetLocus2X()[400]);
    EXPECT_EQ(yl, GetLocus2Y()[400]);
  }
  // Inside the flat red stretch any wavelength from 700 nm on is the same colour.
  for (double angle = a[400]; angle < -0.1678879; angle += 1e-10) {
    double wl = 0, xl = 0, yl = 0;
    GetDominantWavelength(angle, 0, &wl, &xl, &yl);
    ASSERT_GE(wl, 698.0) << angle;
    ASSERT_LE(wl, 780.0) << angle;
    ASSERT_NEAR(xl, GetLocus2X()[400], 1e-6) << angle;
  }
  double wl = 0, xl = 0, yl = 0;
  // An angle at the blue end gives 380 nm and the 380 nm locus point.
  GetDominantWavelength(4.260907306, 0, &wl, &xl, &yl);
  EXPECT_EQ(wl, 380.0);
  EXPECT_EQ(xl, GetLocus2X()[0]);
  // A NaN angle writes 0 to all three outputs.
  GetDominantWavelength(kNaN, 0, &wl, &xl, &yl);
  EXPECT_EQ(wl, 0.0);
  EXPECT_EQ(xl, 0.0);
  EXPECT_EQ(yl, 0.0);
}

TEST(ComputePurity, FractionOfTheWayFromWhiteToTheLocus) {
  const double w = 0.333333333333;
  EXPECT_DOUBLE_EQ(ComputePurity(0.6, 0.3, 0.6, 0.3), 1.0);
  EXPECT_EQ(ComputePurity(w, w, 0.6, 0.3), 0.0);
  // Purity is the distance from white to the point over the distance from white to the locus
  // point: 0.1 / 0.4 = 0.25.
  EXPECT_NEAR(ComputePurity(w + 0.1, w, w + 0.4, w), 0.25, 1e-12);
  // A locus point on the white point itself gives 0 instead of a division by zero.
  EXPECT_EQ(ComputePurity(0.4, 0.4, w, w), 0.0);
}

TEST(ComputeCct, RecoversThePlanckianTemperature) {
  const struct {
    double T, tolerance;
  } cases[] = {{1600, 0.5}, {2000, 0.5},  {3000, 0.5}, {4000, 0.5},
               {6500, 0.5}, {10000, 1.0}, {20000, 5.0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.T);
    const ColorResult r = Evaluate(Planck(c.T));
    EXPECT_NEAR(ComputeCct(r[kParamCieX], r[kParamCieY]), c.T, c.tolerance);
  }
}

// Robertson's interpolation between the first pair of iso-temperature lines whose signed
// distances from (u, v) change sign, written out from the table accessors.
double RobertsonCct(double x, double y) {
  double u = 0, v = 0;
  XyToUv1960(x, y, &u, &v);
  const double* m = GetIsoTemperatureReciprocal();
  const double* t = GetIsoTemperatureSlope();
  double previous = 0;
  for (int i = 0; i < kIsoTemperatureCount; ++i) {
    // This is the signed distance of (u, v) from iso-temperature line i; its sign says which side
    // of the line the point lies on.
    const double d = ((u - GetIsoTemperatureU()[i]) - (v - GetIsoTemperatureV()[i]) * t[i]) /
                     std::sqrt(1.0 + t[i] * t[i]);
    // The ratio is negative only when the two distances differ in sign, i.e. the point lies
    // between lines i−1 and i.
    if (i > 0 && previous / d < 0) {
      // The table holds reciprocal megakelvin; times 1e-6 gives 1/K. Interpolation is linear in
      // reciprocal temperature, e.g. previous = 0.002, d = −0.006 gives a fraction 0.25 of the way
      // to line i.
      const double lo = m[i - 1] * 1e-6;
      const double hi = m[i] * 1e-6;
      return 1.0 / (lo + (hi - lo) * previous / (previous - d));
    }
    previous = d;
  }
  // Without a sign change there is no bracket and the result is 0, as ComputeCct gives.
  return 0;
}

TEST(ComputeCct, InterpolatesBetweenTheFirstBracketingLines) {
  // A grid of chromaticities around the white region, warm to cool and above and below the
  // Planckian locus.
  int bracketed = 0;
  for (int i = 0; i <= 15; ++i) {
    for (int j = 0; j <= 10; ++j) {
      const double x = 0.25 + 0.02 * i;
      const double y = 0.25 + 0.02 * j;
      SCOPED_TRACE(testing::Message() << x << ", " << y);
      const double expected = RobertsonCct(x, y);
      // EXPECT_EQ requires ComputeCct to do the same arithmetic in the same order as this
      // reference, not merely come close.
      EXPECT_EQ(ComputeCct(x, y), expected);
      bracketed += expected > 0.0;
    }
  }
  // Of the 16 × 11 = 176 points at least 101 must bracket, so the exact comparison is not made
  // mostly on zeros.
  EXPECT_GT(bracketed, 100);
}

TEST(ComputeCct, NoBracketGivesZero) {
  EXPECT_EQ(ComputeCct(0.15, 0.02), 0.0);  // deep blue
  EXPECT_EQ(ComputeCct(0.65, 0.33), 0.0);  // redder than 1562.5 K
  EXPECT_EQ(ComputeCct(kNaN, kNaN), 0.0);
}

// The chromaticity of a point off the Planckian locus at T by dv in CIE 1960 uv.
void OffLocus(double T, double dv, double* x, double* y) {
  const ColorResult r = Evaluate(Planck(T));
  double u = 0, v = 0;
  XyToUv1960(r[kParamCieX], r[kParamCieY], &u, &v);
  v += dv;
  // This is the inverse of the 1960 uv conversion: x = 3u / (2u − 8v + 4), y = 2v / (2u − 8v + 4).
  const double d = 2 * u - 8 * v + 4;
  *x = 3 * u / d;
  *y = 2 * v / d;
}

TEST(ComputeDuv, SignedDistanceFromTheLocus) {
  double x = 0, y = 0;
  OffLocus(4000.0, 0.01, &x, &y);
  EXPECT_NEAR(ComputeDuv(x, y, 4000.0), 0.01, 1e-12);
  OffLocus(4000.0, -0.005, &x, &y);
  EXPECT_NEAR(ComputeDuv(x, y, 4000.0), -0.005, 1e-12);
  // A CCT of 0 gives a Duv of 0.
  EXPECT_EQ(ComputeDuv(x, y, 0.0), 0.0);
}

struct PeakCase {
  const char* name;
  std::vector<double> values;
  double peak, fwhm;
};

std::vector<double> Shape(double (*f)(double nm)) {
  std::vector<double> v(kGrid1nmCount);
  for (int k = 0; k < kGrid1nmCount; ++k) v[k] = f(380.0 + k);
  return v;
}

// The level is half of max minus min, not a point between them: the falling case runs from 10 to
// 6, its level is 2, no sample reaches it, and the width is the whole 400 nm; the 780 nm case
// reaches its level of 200 at 580 nm, a width of 200.
TEST(FindPeakAndFwhm, Cases) {
  // clang-format off
  const PeakCase cases[] = {
      {"triangle at 550 nm",
       Shape([](double nm) { return std::max(0.0, 100 - 2 * std::abs(nm - 550)); }), 550, 50},
      {"falling from the first sample, all above half the range",
       Shape([](double nm) { return 10 - (nm - 380) / 100; }), 380, 400},
      // Left scan stops at 380 nm above the level: the edge lies beyond the first wavelength
      // on the line through 380 and 381 nm (60 + 2 per nm reaches 50 at 375 nm).
      {"rising from 60 to a peak at 400 nm",
       Shape([](double nm) {
         return nm <= 400 ? 60 + 2 * (nm - 380) : std::max(0.0, 100 - 2 * (nm - 400));
       }),
       400, 50},
      {"flat", std::vector<double>(kGrid1nmCount, 3.0), 380, 400},
      {"maximum at 780 nm", Shape([](double nm) { return nm - 380; }), 780, 200},
  };
  // clang-format on
  for (const PeakCase& c : cases) {
    // Both outputs start at -1 so that an output left unwritten shows as a failure.
    double fwhm = -1, peak = -1;
    FindPeakAndFwhm(GetWavelengthGrid1nm(), c.values.data(), kGrid1nmCount, &fwhm, &peak);
    EXPECT_DOUBLE_EQ(peak, c.peak) << c.name;
    EXPECT_NEAR(fwhm, c.fwhm, 1e-9) << c.name;
  }
}

TEST(FindPeakAndFwhm, ShortArraysStayInBounds) {
  const std::vector<double> wl = {400, 401, 402, 403};
  const std::vector<double> rising = {1, 2, 3, 4};
  double fwhm = -1, peak = -1;
  FindPeakAndFwhm(wl.data(), rising.data(), 4, &fwhm, &peak);
  EXPECT_EQ(peak, 403.0);
  // The level is half the range (1.5); the left scan ends at 400 nm and crosses at 400.5 nm.
  EXPECT_DOUBLE_EQ(fwhm, 403.0 - 400.5);
  FindPeakAndFwhm(wl.data(), rising.data(), 1, &fwhm, &peak);
  EXPECT_EQ(peak, 400.0);
  // With one sample the peak is that sample's wavelength and the width is 0; with none both are 0.
  EXPECT_EQ(fwhm, 0.0);
  FindPeakAndFwhm(wl.data(), rising.data(), 0, &fwhm, &peak);
  EXPECT_EQ(peak, 0.0);
  EXPECT_EQ(fwhm, 0.0);
}

}  // namespace
