#include "colour/tlci.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "colour/color_result.h"
#include "colour/fast/simd_path.h"
#include "colour/fast/tlci_rows.h"
#include "colour/illuminants.h"
#include "colour/numeric.h"
#include "colour/tables.h"

namespace {

constexpr double kUntouched = -7.0;

std::vector<double> Planck1nm(double t) {
  std::vector<double> s(kGrid1nmCount);
  PlanckSpectrum(GetWavelengthGrid1nm(), s.data(), kGrid1nmCount, t);
  return s;
}

std::vector<double> Daylight1nm(double t) {
  double s5[kGrid5nmCount];
  DaylightSpectrum(GetWavelengthGrid5nm(), s5, kGrid5nmCount, t);
  std::vector<double> s(kGrid1nmCount);
  ResampleLinear(GetWavelengthGrid5nm(), s5, kGrid5nmCount, GetWavelengthGrid1nm(), s.data(),
                 kGrid1nmCount);
  return s;
}

std::vector<double> StandardLight1nm(int index) {
  std::vector<float> f(kGrid1nmCount);
  StandardIlluminant(index, f.data());
  std::vector<double> s(kGrid1nmCount);
  FloatsToDoubles(f.data(), s.data(), kGrid1nmCount);
  return s;
}

double Tlci(const std::vector<double>& s, double cct) {
  double qa = kUntouched;
  ComputeTlci(GetWavelengthGrid1nm(), s.data(), static_cast<int>(s.size()), cct, &qa);
  return qa;
}

// Sharma, Wu and Dalal (2005), "The CIEDE2000 color-difference formula: implementation notes,
// supplementary test data, and mathematical observations", table 1.
TEST(TlciTest, DeltaE2000MatchesPublishedTestPairs) {
  struct Pair {
    double lab1[3];
    double lab2[3];
    double dE;
  };
  const Pair pairs[] = {
      {{50.0, 2.6772, -79.7751}, {50.0, 0.0, -82.7485}, 2.0425},
      {{50.0, 3.1571, -77.2803}, {50.0, 0.0, -82.7485}, 2.8615},
      {{50.0, 2.8361, -74.0200}, {50.0, 0.0, -82.7485}, 3.4412},
      {{50.0, -1.3802, -84.2814}, {50.0, 0.0, -82.7485}, 1.0000},
      {{50.0, -1.1848, -84.8006}, {50.0, 0.0, -82.7485}, 1.0000},
      {{50.0, -0.9009, -85.5211}, {50.0, 0.0, -82.7485}, 1.0000},
      {{50.0, 0.0, 0.0}, {50.0, -1.0, 2.0}, 2.3669},
      {{50.0, -1.0, 2.0}, {50.0, 0.0, 0.0}, 2.3669},
      {{50.0, 2.4900, -0.0010}, {50.0, -2.4900, 0.0009}, 7.1792},
      {{50.0, 2.4900, -0.0010}, {50.0, -2.4900, 0.0010}, 7.1792},
      {{50.0, 2.4900, -0.0010}, {50.0, -2.4900, 0.0011}, 7.2195},
      {{50.0, 2.4900, -0.0010}, {50.0, -2.4900, 0.0012}, 7.2195},
      {{50.0, -0.0010, 2.4900}, {50.0, 0.0009, -2.4900}, 4.8045},
      {{50.0, -0.0010, 2.4900}, {50.0, 0.0010, -2.4900}, 4.8045},
      {{50.0, -0.0010, 2.4900}, {50.0, 0.0011, -2.4900}, 4.7461},
      {{50.0, 2.5, 0.0}, {50.0, 0.0, -2.5}, 4.3065},
      {{50.0, 2.5, 0.0}, {73.0, 25.0, -18.0}, 27.1492},
      {{50.0, 2.5, 0.0}, {61.0, -5.0, 29.0}, 22.8977},
      {{50.0, 2.5, 0.0}, {56.0, -27.0, -3.0}, 31.9030},
      {{50.0, 2.5, 0.0}, {58.0, 24.0, 15.0}, 19.4535},
      {{50.0, 2.5, 0.0}, {50.0, 3.1736, 0.5854}, 1.0000},
      {{50.0, 2.5, 0.0}, {50.0, 3.2972, 0.0}, 1.0000},
      {{50.0, 2.5, 0.0}, {50.0, 1.8634, 0.5757}, 1.0000},
      {{50.0, 2.5, 0.0}, {50.0, 3.2592, 0.3350}, 1.0000},
      {{60.2574, -34.0099, 36.2677}, {60.4626, -34.1751, 39.4387}, 1.2644},
      {{63.0109, -31.0961, -5.8663}, {62.8187, -29.7946, -4.0864}, 1.2630},
      {{61.2901, 3.7196, -5.3901}, {61.4292, 2.2480, -4.9620}, 1.8731},
      {{35.0831, -44.1164, 3.7933}, {35.0232, -40.0716, 1.5901}, 1.8645},
      {{22.7233, 20.0904, -46.6940}, {23.0331, 14.9730, -42.5619}, 2.0373},
      {{36.4612, 47.8580, 18.3852}, {36.2715, 50.5065, 21.2231}, 1.4146},
      {{90.8027, -2.0831, 1.4410}, {91.1528, -1.6435, 0.0447}, 1.4441},
      {{90.9257, -0.5406, -0.9208}, {88.6381, -0.8985, -0.7239}, 1.5381},
      {{6.7747, -0.2908, -2.4247}, {5.8714, -0.0985, -2.2286}, 0.6377},
      {{2.0776, 0.0795, -1.1350}, {0.9033, -0.0636, -0.5514}, 0.9082},
  };
  int n = 0;
  for (const Pair& p : pairs) {
    ++n;
    EXPECT_NEAR(DeltaE2000(p.lab1, p.lab2), p.dE, 1e-4) << "pair " << n;
    EXPECT_NEAR(DeltaE2000(p.lab2, p.lab1), p.dE, 1e-4) << "pair " << n << " swapped";
  }
  const double same[3] = {40.0, 10.0, -20.0};
  EXPECT_EQ(DeltaE2000(same, same), 0.0);
}

// ---- the colour differences of ComputeTlci, taken as rows ---------------------------------

// Pairs of CIELAB colours as the rows DeltaE2000Row takes.
struct LabPairs {
  std::vector<double> L1, a1, b1, L2, a2, b2;

  void Add(double l1, double aa1, double bb1, double l2, double aa2, double bb2) {
    L1.push_back(l1), a1.push_back(aa1), b1.push_back(bb1);
    L2.push_back(l2), a2.push_back(aa2), b2.push_back(bb2);
  }
  // Two colours of the given chroma and hues in degrees.
  void AddHues(double chroma, double hue1, double hue2) {
    const double toRad = std::acos(-1.0) / 180.0;
    Add(55.0, chroma * std::cos(hue1 * toRad), chroma * std::sin(hue1 * toRad), 48.0,
        chroma * std::cos(hue2 * toRad), chroma * std::sin(hue2 * toRad));
  }
  int size() const { return static_cast<int>(L1.size()); }
};

// Every rule of the difference: neutral colours (among them -0 for a*, whose arc tangent is π),
// hue differences across ±π both ways, mean hues on either side of 0, identical and nearly
// identical colours; then random pairs, more than one block of the row's loops.
LabPairs DifferencePairs() {
  LabPairs p;
  p.Add(50.0, 0.0, 0.0, 60.0, 20.0, -30.0);
  p.Add(60.0, 20.0, -30.0, 50.0, 0.0, 0.0);
  p.Add(50.0, -0.0, 0.0, 50.0, -0.0, -0.0);
  p.Add(100.0, 0.0, 0.0, 40.0, 0.0, 0.0);
  p.Add(50.0, 1e-9, -1e-9, 50.0, -2e-9, 0.0);
  p.Add(40.0, 10.0, -20.0, 40.0, 10.0, -20.0);
  p.Add(40.0, 10.0, -20.0, 40.0, 10.0 + 1e-10, -20.0);
  const double huePairs[][2] = {
      {10.0, 200.0},   // difference above π, mean hue pulled up by π
      {200.0, 10.0},   // difference below -π
      {350.0, 30.0},   // mean hue across 2π: pulled down by π
      {30.0, 350.0},   //
      {179.0, 181.0},  // either side of π, where the arc tangent changes sign
      {275.0, 275.0},  // the peak of the Δθ bump
      {0.0, 180.0},    //
  };
  for (const auto& h : huePairs) {
    for (double chroma : {0.5, 30.0, 90.0}) p.AddHues(chroma, h[0], h[1]);
  }
  std::mt19937_64 random(20120901);
  std::uniform_real_distribution<double> lightness(0.0, 100.0);
  std::uniform_real_distribution<double> axis(-110.0, 110.0);
  std::uniform_real_distribution<double> small(-0.01, 0.01);
  for (int k = 0; k < 1000; ++k) {
    const double L = lightness(random), a = axis(random), b = axis(random);
    if (k % 5 == 0) {
      p.Add(L, a, b, L + small(random), a + small(random), b + small(random));
    } else if (k % 5 == 1) {
      p.Add(L, small(random), small(random), lightness(random), axis(random), axis(random));
    } else {
      p.Add(L, a, b, lightness(random), axis(random), axis(random));
    }
  }
  return p;
}

std::vector<double> RowDifferences(const LabPairs& p) {
  std::vector<double> dE(p.size());
  fast::DeltaE2000Row({p.L1.data(), p.a1.data(), p.b1.data()},
                      {p.L2.data(), p.a2.data(), p.b2.data()}, dE.data(), p.size());
  return dE;
}

// One pair at a time, through the C library's scalar functions.
double PairDifference(const LabPairs& p, int j) {
  const double lab1[3] = {p.L1[j], p.a1[j], p.b1[j]};
  const double lab2[3] = {p.L2[j], p.a2[j], p.b2[j]};
  return DeltaE2000(lab1, lab2);
}

std::string PairName(const LabPairs& p, int j) {
  return "pair " + std::to_string(j) + ": (" + std::to_string(p.L1[j]) + ", " +
         std::to_string(p.a1[j]) + ", " + std::to_string(p.b1[j]) + ") against (" +
         std::to_string(p.L2[j]) + ", " + std::to_string(p.a2[j]) + ", " + std::to_string(p.b2[j]) +
         ")";
}

// Puts the path chosen at start back when a test ends.
class TlciRowTest : public testing::Test {
 protected:
  void TearDown() override { SetSimdPath(initial_); }
  const SimdPath initial_ = ActiveSimdPath();
};

// The scalar path is the plain evaluation: the rows change where the functions are called,
// never a digit of the result.
TEST_F(TlciRowTest, ScalarPathGivesThePairwiseDifferencesToTheLastDigit) {
  ASSERT_TRUE(SetSimdPath(SimdPath::kScalar));
  const LabPairs p = DifferencePairs();
  const std::vector<double> dE = RowDifferences(p);
  for (int j = 0; j < p.size(); ++j) {
    const double expected = PairDifference(p, j);
    EXPECT_EQ(std::memcmp(&dE[j], &expected, sizeof expected), 0)
        << PairName(p, j) << ": " << dE[j] << " against " << expected;
  }
}

// Within 1e-12, relative or absolute under 1, as the engine's results on the vector paths. A
// small difference of two strongly coloured patches is mostly the difference of their hue
// angles, whose last digits the vector arc tangent moves: the error is one of the patches' size,
// not of the difference's (0.005 between colours of chroma 110 is 2e-12 off in relative terms).
TEST_F(TlciRowTest, VectorPathsStayWithinRoundingOfThePairwiseDifferences) {
  std::vector<SimdPath> paths{SimdPath::kBaseline};
  if (SimdPathSupported(SimdPath::kAvx2)) paths.push_back(SimdPath::kAvx2);
  const LabPairs p = DifferencePairs();
  for (SimdPath path : paths) {
    SCOPED_TRACE(path == SimdPath::kAvx2 ? "AVX2" : "baseline");
    ASSERT_TRUE(SetSimdPath(path));
    const std::vector<double> dE = RowDifferences(p);
    for (int j = 0; j < p.size(); ++j) {
      const double expected = PairDifference(p, j);
      EXPECT_LE(std::fabs(dE[j] - expected), 1e-12 * std::fmax(expected, 1.0))
          << PairName(p, j) << ": " << dE[j] << " against " << expected;
    }
  }
}

TEST(TlciTest, XyzToCieLab) {
  struct Case {
    double ratios[3];
    double L, a, b;
  };
  const double fOf018 = std::pow(0.18, 0.3333);
  const double linear = 0.3333333 * 23.3611111 * 0.008 + 16.0 / 116.0;
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const Case cases[] = {
      {{1.0, 1.0, 1.0}, 100.0, 0.0, 0.0},
      {{0.18, 0.18, 0.18}, 116.0 * fOf018 - 16.0, 0.0, 0.0},
      // Below 0.00885645 the straight segment takes over.
      {{0.008, 0.18, 1.0},
       116.0 * fOf018 - 16.0,
       500.0 * (linear - fOf018),
       200.0 * (fOf018 - 1.0)},
      // Negative and NaN ratios count as 0.
      {{-0.5, nan, 0.0}, 0.0, 0.0, 0.0},
  };
  for (const Case& c : cases) {
    double L, a, b;
    XyzToCieLab(c.ratios[0], c.ratios[1], c.ratios[2], &L, &a, &b);
    EXPECT_NEAR(L, c.L, 1e-9);
    EXPECT_NEAR(a, c.a, 1e-9);
    EXPECT_NEAR(b, c.b, 1e-9);
  }
  // The usual value for 18 % grey, with the exponent 0.3333 in place of 1/3.
  double L, a, b;
  XyzToCieLab(0.18, 0.18, 0.18, &L, &a, &b);
  EXPECT_NEAR(L, 49.496, 0.02);
}

// The reference is built at the CCT recomputed on 380..760 nm, a few kelvin off the source's,
// and replaces whatever CCT the caller passed.
TEST(TlciTest, SourceEqualToItsReferenceScoresAlmost100) {
  struct Case {
    const char* name;
    std::vector<double> spectrum;
    double cct;
  };
  const Case cases[] = {
      {"Planck 3000 K", Planck1nm(3000.0), 3000.0},
      {"daylight 6500 K", Daylight1nm(6500.0), 6500.0},
      {"Planck 3000 K passed as 6500 K", Planck1nm(3000.0), 6500.0},
      {"daylight 6500 K passed as 0 K", Daylight1nm(6500.0), 0.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const double qa = Tlci(c.spectrum, c.cct);
    EXPECT_NEAR(qa, 100.0, 0.01);
    EXPECT_LE(qa, 100.0);
  }
}

TEST(TlciTest, FluorescentLightScoresBelowPerfect) {
  for (int index : {9, 10, 11}) {  // F2, F3, F4: broadband halophosphates
    SCOPED_TRACE(index);
    const double qa = Tlci(StandardLight1nm(index), 4000.0);
    EXPECT_GT(qa, 0.0);
    EXPECT_LT(qa, 90.0);
  }
  // F4 against the value of the step-by-step evaluation below (the same light, its CCT
  // recomputed, so the 4000 K passed in does not count).
  constexpr double kF4StepByStep = 19.165747782575124;
  EXPECT_NEAR(Tlci(StandardLight1nm(11), 4000.0), kF4StepByStep, 1e-9);
}

// Fluorescent lights whose CCT, recomputed on 380..760 nm, calls for each of the three
// references: Planck (F4, 2938 K), the 3400..5000 K blend (F11, 3999 K) and daylight (F7,
// 6497 K). The values were worked out separately, step by step from the published method with
// the model's constants, from the same patch, camera and observer tables. Identity cases cannot
// see a wrong camera, display or difference formula constant, since every difference there is
// zero; these values do.
TEST(TlciTest, FluorescentScoresMatchAStepByStepEvaluation) {
  const struct {
    int light;
    double qa;
  } cases[] = {
      {11, 19.165747782575124},  // F4
      {18, 52.213381606765374},  // F11
      {14, 93.05346062983895},   // F7
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.light);
    // The CCT passed in is replaced by the recomputed one, so any value does.
    EXPECT_NEAR(Tlci(StandardLight1nm(c.light), 4000.0), c.qa, 1e-9);
  }
}

// The camera sees 380..760 nm only.
TEST(TlciTest, LightAbove760nmDoesNotCount) {
  std::vector<double> s = StandardLight1nm(18);  // F11
  const double qa = Tlci(s, 4000.0);
  for (int i = 381; i < kGrid1nmCount; ++i) s[i] = 1000.0;  // 761..780 nm
  EXPECT_EQ(Tlci(s, 4000.0), qa);
}

// Everything is normalised to the 560 nm value, so without one there is nothing to rate.
TEST(TlciTest, SpectrumWithoutUsable560nmValueLeavesQaUntouched) {
  std::vector<double> dark560 = Daylight1nm(6500.0);
  for (int i = 175; i <= 185; ++i) dark560[i] = 0.0;  // 555..565 nm
  std::vector<double> infinite560 = Daylight1nm(6500.0);
  infinite560[180] = std::numeric_limits<double>::infinity();
  EXPECT_EQ(Tlci(dark560, 6500.0), kUntouched);
  EXPECT_EQ(Tlci(infinite560, 6500.0), kUntouched);
  EXPECT_EQ(Tlci(std::vector<double>(kGrid1nmCount, 0.0), 6500.0), kUntouched);
}

TEST(TlciTest, ShortInputReadsOnlyWhatItIsGiven) {
  const double wavelengths[3] = {380.0, 381.0, 382.0};
  const double values[3] = {1.0, 1.0, 1.0};
  for (int count : {-1, 0, 3}) {
    double qa = kUntouched;
    ComputeTlci(wavelengths, values, count, 3000.0, &qa);
    EXPECT_EQ(qa, kUntouched) << count;  // nothing reaches 560 nm
  }
}

TEST(TlciTest, ColorResultCarriesTlci) {
  const std::vector<double> s = StandardLight1nm(9);  // F2
  ColorResult result;
  ComputeColorResult(GetWavelengthGrid1nm(), s.data(), kGrid1nmCount, 0, &result);
  EXPECT_EQ(result[kParamTlciQa], Tlci(s, result[kParamCct]));
  EXPECT_GT(result[kParamTlciQa], 0.0);

  std::vector<double> dark560 = s;
  for (int i = 175; i <= 185; ++i) dark560[i] = 0.0;
  ComputeColorResult(GetWavelengthGrid1nm(), dark560.data(), kGrid1nmCount, 0, &result);
  EXPECT_GT(result[kParamCct], 0.0);
  EXPECT_EQ(result[kParamTlciQa], 0.0);
}

}  // namespace
