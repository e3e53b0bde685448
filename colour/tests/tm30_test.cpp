#include "colour/tm30.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <numbers>
#include <vector>

#include "colour/color_result.h"
#include "colour/illuminants.h"
#include "colour/numeric.h"
#include "colour/tables.h"

namespace {

// 10·ln(e^10 + 1): the score of a colour difference of 0.
const double kPerfect = 10.0 * std::log(std::exp(10.0) + 1.0);
constexpr double kSentinel = 12345.0;

using Spectrum5 = std::array<double, kGrid5nmCount>;

Spectrum5 Planck5(double t) {
  Spectrum5 s;
  PlanckSpectrum(GetWavelengthGrid5nm(), s.data(), kGrid5nmCount, t);
  return s;
}

Spectrum5 Daylight5(double t) {
  Spectrum5 s;
  DaylightSpectrum(GetWavelengthGrid5nm(), s.data(), kGrid5nmCount, t);
  return s;
}

std::vector<double> StandardLight1nm(int index) {
  std::vector<float> f(kGrid1nmCount);
  StandardIlluminant(index, f.data());
  std::vector<double> s(kGrid1nmCount);
  FloatsToDoubles(f.data(), s.data(), kGrid1nmCount);
  return s;
}

Tm30Result Evaluate5(const Spectrum5& s, float cct) {
  Tm30Result r;
  for (double& v : r.values) v = kSentinel;
  ComputeTm30(GetWavelengthGrid5nm(), s.data(), kGrid5nmCount, cct, &r);
  return r;
}

void ExpectIdentity(const Tm30Result& r) {
  EXPECT_NEAR(r[kTm30Rf], kPerfect, 1e-9);
  EXPECT_NEAR(r[kTm30Rf], 100.000454, 1e-6);
  EXPECT_NEAR(r[kTm30Rg], 100.0, 1e-9);
  for (int k = 0; k < kHueBinCount; ++k) {
    EXPECT_NEAR(r[kTm30RfHue + k], kPerfect, 1e-9) << "bin " << k + 1;
    const double c = r[kTm30BinHue + 2 * k];
    const double s = r[kTm30BinHue + 2 * k + 1];
    EXPECT_NEAR(c * c + s * s, 1.0, 1e-12) << "bin " << k + 1;
    EXPECT_NEAR(r[kTm30Vertex + 2 * k], c, 1e-12) << "bin " << k + 1;
    EXPECT_NEAR(r[kTm30Vertex + 2 * k + 1], s, 1e-12) << "bin " << k + 1;
  }
  for (int j = 0; j < kCesCount; ++j) {
    EXPECT_NEAR(r[kTm30RfCes + j], kPerfect, 1e-9) << "CES" << j + 1;
  }
}

TEST(Tm30Test, SourceEqualToItsReferenceScoresPerfectly) {
  {
    SCOPED_TRACE("Planck 3000 K");
    ExpectIdentity(Evaluate5(Planck5(3000.0), 3000.0f));
  }
  {
    SCOPED_TRACE("daylight 6500 K");
    ExpectIdentity(Evaluate5(Daylight5(6500.0), 6500.0f));
  }
}

// Each bin's mean hue lies inside the bin's own 22.5° sector, bins in hue order.
TEST(Tm30Test, BinMeanHuesLieInTheirOwnSectors) {
  const Tm30Result r = Evaluate5(Daylight5(6500.0), 6500.0f);
  for (int k = 0; k < kHueBinCount; ++k) {
    double deg =
        std::atan2(r[kTm30BinHue + 2 * k + 1], r[kTm30BinHue + 2 * k]) * 180.0 / std::numbers::pi;
    if (deg < 0.0) deg += 360.0;
    EXPECT_GE(deg, 22.5 * k) << "bin " << k + 1;
    EXPECT_LT(deg, 22.5 * (k + 1)) << "bin " << k + 1;
  }
}

// Between 4500 K and 5500 K the reference mixes Planck at 4500 K and daylight at 5500 K.
TEST(Tm30Test, SourceAt5000KIsJudgedAgainstTheBlend) {
  Spectrum5 blend;
  BlendReference(GetWavelengthGrid5nm(), blend.data(), kGrid5nmCount, 5000.0f, 4500, 5500);
  ExpectIdentity(Evaluate5(blend, 5000.0f));
  const Tm30Result planck = Evaluate5(Planck5(5000.0), 5000.0f);
  EXPECT_LT(planck[kTm30Rf], 99.9);
}

TEST(Tm30Test, OneNanometreAndFiveNanometreSpectraGiveIdenticalResults) {
  for (int index : {9, 18}) {  // F2, F11
    SCOPED_TRACE(index);
    const std::vector<double> s1 = StandardLight1nm(index);
    Spectrum5 s5;
    for (int i = 0; i < kGrid5nmCount; ++i) s5[i] = s1[5 * i];
    Tm30Result from1;
    ComputeTm30(GetWavelengthGrid1nm(), s1.data(), kGrid1nmCount, 4000.0f, &from1);
    const Tm30Result from5 = Evaluate5(s5, 4000.0f);
    for (int i = 0; i < kTm30ResultCount; ++i) EXPECT_EQ(from1[i], from5[i]) << "value " << i;
  }
}

// Rf is the score of the mean colour difference over all 99 samples.
TEST(Tm30Test, FidelityIndexIsScoreOfTheMeanSampleDifference) {
  const std::vector<double> s1 = StandardLight1nm(9);  // F2, about 4230 K
  Tm30Result r;
  ComputeTm30(GetWavelengthGrid1nm(), s1.data(), kGrid1nmCount, 4230.0f, &r);
  const double scale = 7.539999961853027;
  double sumDeltaE = 0.0;
  for (int j = 0; j < kCesCount; ++j) {
    const double score = r[kTm30RfCes + j];
    ASSERT_LT(score, kPerfect);
    sumDeltaE += (100.0 - 10.0 * std::log(std::exp(score / 10.0) - 1.0)) / scale;
  }
  const double meanDeltaE = sumDeltaE / kCesCount;
  EXPECT_NEAR(r[kTm30Rf], 10.0 * std::log(std::exp((100.0 - scale * meanDeltaE) / 10.0) + 1.0),
              1e-9);
  EXPECT_GT(r[kTm30Rf], 50.0);
  EXPECT_LT(r[kTm30Rf], 90.0);
  for (int k = 0; k < kHueBinCount; ++k) EXPECT_LT(r[kTm30RfHue + k], kPerfect);
}

// Planck at 5000 K against the 4500..5500 K blend, and fluorescent lights against each of the
// three references (Planck, the blend, daylight), worked out separately, step by step, by
// tm30_golden.py beside this file from the same sample and observer tables (`tm30_golden.py
// --check` holds these figures against its own). Identity cases cannot see a wrong constant in
// the colour appearance model, a wrong blend or a wrong bin average, since every difference
// there is zero; these values do.
TEST(Tm30Test, FluorescentScoresMatchAStepByStepEvaluation) {
  struct Case {
    int light;
    float cct;
    double rf, rg;
    double rfHue[16];
    double rfCes1, rfCes50, rfCes99;
    double hue1[2], vertex1[2], vertex9[2];
  };
  constexpr int kPlanck = -1;
  // clang-format off
  const Case cases[] = {
      {kPlanck, 5000.0f, 98.25024012072004, 100.61739114228814,
       {98.86750102971752, 99.04276817633907, 98.14215029684152, 97.70418613407281,
        97.48639210596843, 98.07776152475225, 97.86321485793334, 97.63754217079791,
        97.89785378092306, 98.03907990765923, 98.54557017923224, 98.99355112599693,
        98.7917220873821, 98.712380961462, 98.17498329587175, 98.988659234494},
       99.3335223332265, 98.25144139761807, 98.52284804948886,
       {0.9808023701354758, 0.195004386454852},
       {0.9798566641491481, 0.19249597884771227},
       {-0.9794686072553938, -0.20252854958797528}},
      {9, 4230.0f, 66.10450289889128, 86.40716524562059,  // F2
       {53.5846821632666, 52.74627269689087, 43.116762912278475, 58.9504523034255,
        72.42203825393754, 82.88483739967933, 75.96562497293958, 69.66436718328828,
        74.43237183445079, 60.945206877075655, 71.17061914284376, 80.33973424079456,
        81.29840045031123, 70.7837903258885, 60.85441873206094, 60.12993662135343},
       71.07123959423792, 80.6325767145573, 41.0783273518835,
       {0.9731467137244058, 0.23018573710677528},
       {0.7122087381217356, 0.19147832062881887},
       {-0.8370561851577172, -0.06619497522328183}},
      {18, 4000.0f, 70.33118066199522, 102.73552624856899,  // F11
       {73.10618991470545, 80.07583939555587, 62.60813947894835, 46.583177055554266,
        53.854944133567386, 64.4518101282477, 77.82647680395377, 73.85396640196221,
        75.95327765855663, 82.3669454743378, 81.93106875408965, 76.57036101051611,
        70.37895659489453, 89.82871128610626, 75.12481143716387, 71.88884058031951},
       81.59344978880694, 80.43135947326368, 84.0049286947989,
       {0.9729875111397878, 0.23085775526501473},
       {0.8225545338843814, 0.20465530411872393},
       {-1.0762657915322733, -0.03593946129497409}},
      {15, 5000.0f, 92.4114427493418, 100.86136131450382,  // F8
       {96.56494457701108, 94.65687197299548, 91.93812999415456, 88.03163275737326,
        88.52748512578086, 90.06294410140184, 91.44476711133935, 88.48951471130653,
        88.67797816162296, 93.06376943983459, 93.80175849270985, 95.52128566233873,
        95.26690117133869, 97.37493890153134, 95.90536810564072, 97.11745413889014},
       92.77954935012104, 91.7516285357511, 98.80009407306474,
       {0.9808023701354951, 0.1950043864547546},
       {0.9672059277507651, 0.20433047398219525},
       {-0.9968655735024365, -0.13045560260950445}},
      {14, 6500.0f, 88.23731023460815, 98.63328175123367,  // F7
       {88.16857469276363, 87.68202692120337, 81.43740893745422, 80.55755645458359,
        81.16026724470133, 88.78121932628729, 92.35182685982933, 86.78582306980189,
        88.48953882126818, 92.58131874975487, 90.68960018391215, 97.3264833402179,
        95.44985928251984, 90.93466555475203, 91.68807128096947, 92.153587396606},
       90.1912113883037, 91.9006930221503, 88.6854004402479,
       {0.9795222653899741, 0.2013358676572387},
       {0.9190465266894378, 0.19526071639311143},
       {-0.9775699032515369, -0.06456366023620774}},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.light);
    Spectrum5 s5;
    if (c.light == kPlanck) {
      s5 = Planck5(c.cct);
    } else {
      const std::vector<double> s1 = StandardLight1nm(c.light);
      for (int i = 0; i < kGrid5nmCount; ++i) s5[i] = s1[5 * i];
    }
    const Tm30Result r = Evaluate5(s5, c.cct);
    EXPECT_NEAR(r[kTm30Rf], c.rf, 1e-9);
    EXPECT_NEAR(r[kTm30Rg], c.rg, 1e-9);
    for (int k = 0; k < kHueBinCount; ++k) {
      EXPECT_NEAR(r[kTm30RfHue + k], c.rfHue[k], 1e-9) << "bin " << k + 1;
    }
    EXPECT_NEAR(r[kTm30RfCes], c.rfCes1, 1e-9);
    EXPECT_NEAR(r[kTm30RfCes + 49], c.rfCes50, 1e-9);
    EXPECT_NEAR(r[kTm30RfCes + 98], c.rfCes99, 1e-9);
    for (int i = 0; i < 2; ++i) {
      EXPECT_NEAR(r[kTm30BinHue + i], c.hue1[i], 1e-9);
      EXPECT_NEAR(r[kTm30Vertex + i], c.vertex1[i], 1e-9);
      EXPECT_NEAR(r[kTm30Vertex + 16 + i], c.vertex9[i], 1e-9);
    }
  }
}

// A CCT that is not a number leaves every reference hue undefined: no sample lands in a bin,
// and the empty bins and the gamut index hold 0.
TEST(Tm30Test, UndefinedHuesLeaveBinsEmptyAndZero) {
  const Tm30Result r = Evaluate5(Planck5(3000.0), std::numeric_limits<float>::quiet_NaN());
  for (int i = kTm30BinHue; i < kTm30Rf; ++i) EXPECT_EQ(r[i], 0.0) << "value " << i;
  EXPECT_EQ(r[kTm30Rg], 0.0);
  for (int k = 0; k < kHueBinCount; ++k) EXPECT_EQ(r[kTm30RfHue + k], 0.0) << "bin " << k + 1;
}

// Under a very warm reference the sample hues crowd together and some bins stay empty. Those
// bins hold 0, and the gamut polygon runs over the bins that have samples.
TEST(Tm30Test, EmptyBinsOfAVeryWarmLightHoldZero) {
  const Tm30Result r = Evaluate5(Planck5(1000.0), 1000.0f);
  int empty = 0;
  for (int k = 0; k < kHueBinCount; ++k) {
    if (r[kTm30RfHue + k] != 0.0) {
      EXPECT_NEAR(r[kTm30RfHue + k], kPerfect, 1e-9) << "bin " << k + 1;
      continue;
    }
    ++empty;
    for (int i : {kTm30BinHue + 2 * k, kTm30BinHue + 2 * k + 1, kTm30Vertex + 2 * k,
                  kTm30Vertex + 2 * k + 1}) {
      EXPECT_EQ(r[i], 0.0) << "value " << i;
    }
  }
  EXPECT_GT(empty, 0);
  EXPECT_LT(empty, kHueBinCount - 2);
  EXPECT_NEAR(r[kTm30Rf], kPerfect, 1e-9);
  EXPECT_NEAR(r[kTm30Rg], 100.0, 1e-9);
  for (int i = 0; i < kTm30ResultCount; ++i) EXPECT_TRUE(std::isfinite(r[i])) << "value " << i;
}

TEST(Tm30Test, ShortOrMissingInputStillFillsTheWholeResult) {
  const double wavelengths[2] = {500.0, 510.0};
  const double values[2] = {1.0, 2.0};
  for (int count : {-3, 0, 1, 2}) {
    SCOPED_TRACE(count);
    Tm30Result r;
    for (double& v : r.values) v = kSentinel;
    ComputeTm30(wavelengths, values, count, 3000.0f, &r);
    for (int i = 0; i < kTm30ResultCount; ++i) EXPECT_NE(r[i], kSentinel) << "value " << i;
  }
  ComputeTm30(wavelengths, values, 2, 3000.0f, nullptr);  // nothing to fill, no crash
}

// The white itself sits at J' = 100 on the neutral axis.
TEST(Tm30Test, Cam02UcsPutsTheWhiteOnTheNeutralAxis) {
  const double white[3] = {95.047, 100.0, 108.883};
  double out[3];
  Cam02Ucs(white, white, out);
  EXPECT_NEAR(out[0], 100.0, 1e-4);
  EXPECT_NEAR(out[1], 0.0, 0.01);
  EXPECT_NEAR(out[2], 0.0, 0.01);
}

// Values of the textbook CIECAM02 / CAM02-UCS model under La = 100 cd/m², Yb = 20, average
// surround and full adaptation; the engine's single-precision constants move them by far less
// than the tolerance.
TEST(Tm30Test, Cam02UcsMatchesTheTextbookModel) {
  struct Case {
    double white[3];
    double sample[3];
    double expected[3];
  };
  const Case cases[] = {
      {{95.047, 100.0, 108.883}, {19.31, 23.93, 10.14}, {58.727357, -9.790785, 21.743374}},
      {{95.047, 100.0, 108.883}, {40.0, 20.0, 5.0}, {59.210122, 48.579998, 20.234552}},
      {{109.85, 100.0, 35.585}, {12.0, 18.0, 30.0}, {53.986123, -26.586265, -36.201438}},
  };
  for (const Case& c : cases) {
    double out[3];
    Cam02Ucs(c.white, c.sample, out);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(out[i], c.expected[i], 0.01) << "component " << i;
  }
}

// The same three cases with the model's own constants (0.3333, 0.42, 27.13, 0.1, 3.8, 50000/13,
// 1.05, 0.9, 0.73, 0.29, 1.64, 0.0228, 0.007 and 1.7 in single precision), worked out separately
// step by step: a constant held in double precision, or a slip in one of them, moves a
// coordinate by far more than the tolerance.
TEST(Tm30Test, Cam02UcsUsesTheModelsSinglePrecisionConstants) {
  struct Case {
    double white[3];
    double sample[3];
    double expected[3];
  };
  const Case cases[] = {
      {{95.047, 100.0, 108.883},
       {19.31, 23.93, 10.14},
       {58.72728309924173, -9.790367692370666, 21.742492738431213}},
      {{95.047, 100.0, 108.883},
       {40.0, 20.0, 5.0},
       {59.210051667512026, 48.578526841272684, 20.233943188056166}},
      {{109.85, 100.0, 35.585},
       {12.0, 18.0, 30.0},
       {53.98605715836726, -26.585415848412826, -36.200259039505944}},
  };
  for (const Case& c : cases) {
    double out[3];
    Cam02Ucs(c.white, c.sample, out);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(out[i], c.expected[i], 1e-9) << "component " << i;
  }
}

// ComputeColorResult keeps Rf and Rg of the evaluation on the 5 nm grid at the float CCT.
TEST(Tm30Test, ColorResultCarriesRfAndRg) {
  const std::vector<double> s1 = StandardLight1nm(18);  // F11
  ColorResult result;
  ComputeColorResult(GetWavelengthGrid1nm(), s1.data(), kGrid1nmCount, 0, &result);
  Spectrum5 s5;
  for (int i = 0; i < kGrid5nmCount; ++i) s5[i] = s1[5 * i];
  const Tm30Result r = Evaluate5(s5, static_cast<float>(result[kParamCct]));
  EXPECT_EQ(result[kParamRfTm30], r[kTm30Rf]);
  EXPECT_EQ(result[kParamRgTm30], r[kTm30Rg]);
  EXPECT_LT(r[kTm30Rf], 95.0);
}

}  // namespace
