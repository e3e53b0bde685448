#include "colour/rendering.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

#include "colour/color_result.h"
#include "colour/illuminants.h"
#include "colour/numeric.h"
#include "colour/tables.h"

namespace {

// 10·ln(e^10 + 1): the CQS score of a source without colour shifts.
const double kCqsPerfect = 10.0 * std::log(std::exp(10.0) + 1.0);

using Spectrum5 = std::array<double, kGrid5nmCount>;

// The CIE 1931 observer at 380, 385, ..., 780 nm, as ComputeColorResult hands it over.
struct Observer5 {
  Spectrum5 x, y, z;
  Observer5() {
    for (int i = 0; i < kGrid5nmCount; ++i) {
      x[i] = GetCmf2X()[5 * i];
      y[i] = GetCmf2Y()[5 * i];
      z[i] = GetCmf2Z()[5 * i];
    }
  }
};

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

// Everything the three functions write, starting from a sentinel so untouched slots show.
struct Rendering {
  double ra = -1.0;
  double qa = -1.0;
  std::array<double, 16> r;
  std::array<double, 15> q;
  std::array<double, 3> g;
  Rendering() {
    r.fill(-1.0);
    q.fill(-1.0);
    g.fill(-1.0);
  }
};

Rendering Evaluate(const double* s, double cct, int count = kGrid5nmCount) {
  static const Observer5 obs;
  const double* grid = GetWavelengthGrid5nm();
  Rendering out;
  out.ra = ComputeCri(grid, s, count, cct, obs.x.data(), obs.y.data(), obs.z.data(), out.r.data());
  out.qa = ComputeCqs(grid, s, count, cct, obs.x.data(), obs.y.data(), obs.z.data(), out.q.data());
  ComputeGamutIndices(grid, s, count, cct, obs.x.data(), obs.y.data(), obs.z.data(), out.g.data());
  return out;
}

void ExpectIdentity(const Rendering& e) {
  EXPECT_NEAR(e.ra, 100.0, 1e-9);
  for (int i = 0; i < 16; ++i) EXPECT_NEAR(e.r[i], 100.0, 1e-9) << "R" << i + 1;
  for (int i = 0; i < 15; ++i) EXPECT_NEAR(e.q[i], kCqsPerfect, 1e-9) << "Q" << i + 1;
  EXPECT_NEAR(e.qa, kCqsPerfect, 1e-9);
  EXPECT_NEAR(e.qa, 100.000454, 1e-6);
  EXPECT_NEAR(e.g[1], 100.0, 1e-9);
  EXPECT_NEAR(e.g[2], 100.0, 1e-9);
}

// A 1 nm standard light, its CCT from its own chromaticity, and its 5 nm samples.
struct StandardLight {
  std::vector<double> s1;
  Spectrum5 s5;
  double cct;
};

StandardLight LoadStandardLight(int index) {
  std::vector<float> f(kGrid1nmCount);
  StandardIlluminant(index, f.data());
  StandardLight light;
  light.s1.resize(kGrid1nmCount);
  FloatsToDoubles(f.data(), light.s1.data(), kGrid1nmCount);
  for (int i = 0; i < kGrid5nmCount; ++i) light.s5[i] = light.s1[5 * i];
  const double* grid = GetWavelengthGrid1nm();
  const double X = IntegrateProduct(grid, light.s1.data(), GetCmf2X(), kGrid1nmCount, 3);
  const double Y = IntegrateProduct(grid, light.s1.data(), GetCmf2Y(), kGrid1nmCount, 3);
  const double Z = IntegrateProduct(grid, light.s1.data(), GetCmf2Z(), kGrid1nmCount, 3);
  light.cct = ComputeCct(X / (X + Y + Z), Y / (X + Y + Z));
  return light;
}

TEST(RenderingTest, SourceEqualToItsReferenceScoresPerfectly) {
  struct Case {
    const char* name;
    Spectrum5 spectrum;
    double cct;
  };
  Spectrum5 scaled = Planck5(3000.0);
  for (double& v : scaled) v *= 37.5;  // absolute level must not matter
  const Case cases[] = {
      {"Planck 3000 K", Planck5(3000.0), 3000.0},
      {"daylight 6500 K", Daylight5(6500.0), 6500.0},
      {"scaled Planck 3000 K", scaled, 3000.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ExpectIdentity(Evaluate(c.spectrum.data(), c.cct));
  }
}

// Up to 5000 K inclusive the reference is Planck, above it daylight.
TEST(RenderingTest, ReferenceSwitchesFromPlanckToDaylightAbove5000K) {
  SCOPED_TRACE("Planck at 5000 K");
  ExpectIdentity(Evaluate(Planck5(5000.0).data(), 5000.0));
  {
    SCOPED_TRACE("daylight at 5001 K");
    ExpectIdentity(Evaluate(Daylight5(5001.0).data(), 5001.0));
  }
  const Rendering daylightAt5000 = Evaluate(Daylight5(5000.0).data(), 5000.0);
  EXPECT_LT(daylightAt5000.ra, 99.9);
  EXPECT_LT(daylightAt5000.qa, 99.9);
  EXPECT_GT(std::fabs(daylightAt5000.g[2] - 100.0), 0.1);
  const Rendering planckAt5001 = Evaluate(Planck5(5001.0).data(), 5001.0);
  EXPECT_LT(planckAt5001.ra, 99.9);
  EXPECT_LT(planckAt5001.qa, 99.9);
  EXPECT_GT(std::fabs(planckAt5001.g[2] - 100.0), 0.1);
}

// CIE 15:2004 lists Ra of the fluorescent illuminants F1..F12 (rounded to integers), found
// with equally weighted 5 nm samples. Simpson's 3/8 rule weights the samples 3, 3, 2, 3, 3, 2...,
// which moves the mercury lines of these spectra and Ra by up to 3.5 (F10).
TEST(RenderingTest, FluorescentIlluminantsMatchPublishedRa) {
  const int published[12] = {76, 64, 57, 51, 72, 59, 90, 95, 90, 81, 83, 83};
  for (int f = 0; f < 12; ++f) {
    SCOPED_TRACE("F" + std::to_string(f + 1));
    const StandardLight light = LoadStandardLight(8 + f);
    const Rendering e = Evaluate(light.s5.data(), light.cct);
    EXPECT_NEAR(e.ra, published[f], 3.5);
    double sum8 = 0.0, sum15 = 0.0;
    for (int i = 0; i < 15; ++i) {
      if (i < 8) sum8 += e.r[i];
      sum15 += e.r[i];
      EXPECT_LT(e.r[i], 100.0);
    }
    EXPECT_NEAR(e.ra, sum8 / 8.0, 1e-12);
    EXPECT_NEAR(e.r[15], sum15 / 15.0, 1e-12);
  }
}

// Every score of two fluorescent lights, one judged against Planck and one against daylight,
// as worked out separately from the published methods with the program's settings:
// rendering_golden.py beside this file derives them step by step from the published sample,
// observer and illuminant tables (`rendering_golden.py --check` compares them with these). Identity
// cases cannot see a wrong constant in the adaptation, the U*V*W* space, the CQS saturation
// correction or scaling, since every difference there is zero; these values do.
TEST(RenderingTest, FluorescentScoresMatchAStepByStepEvaluation) {
  struct Case {
    int light;
    double cct;
    double ra;
    double r[16];
    double qa;
    double q[15];
    double g[3];
  };
  // clang-format off
  const Case cases[] = {
      {18, 4000.0,  // F11, Planck reference
       84.24313358700931,
       {93.60994830841389, 95.32549064140498, 47.34409312641152, 88.52268576107625,
        94.2648241242248, 81.21739569929247, 88.0035683103159, 85.65706272493472,
        38.59598639974313, 51.630856673489504, 82.12723020139741, 58.8150556850077,
        92.86015897158782, 64.42405179725327, 88.79381298799372, 76.7461480941698},
       80.97759460407205,
       {80.29259259297402, 86.25919223813362, 91.61158455329436, 82.23417535970196,
        77.0842596044036, 95.29708292455194, 82.62731869499545, 79.74557858380345,
        76.19605745323915, 66.00279767183616, 67.98206050054044, 88.68352841856243,
        84.44079682561183, 94.0152209488774, 92.87612069931143},
       {85.84246440042801, 108.62850771858545, 103.91432855339553}},
      {14, 6500.0,  // F7, daylight reference
       91.27460974692502,
       {90.61963672051527, 92.94582062813164, 92.09216327207258, 91.68686086483766,
        91.93862924905328, 90.48092433230299, 92.48539012272128, 87.94745278576559,
        64.80237205089844, 81.4249008897226, 90.7643847515051, 88.79033798461742,
        91.10005995792977, 95.27463668031334, 89.06397092474586, 88.76116941434218},
       90.77191264598675,
       {87.26466496120702, 90.24931528826458, 88.73824930756382, 91.1383953466136,
        95.81702277897476, 95.43540354537345, 91.519519930414, 90.55964373271395,
        89.97616391706362, 87.718995406051, 87.52360607100164, 93.58708035083681,
        94.73792496010753, 93.0035571779706, 90.47959870739845},
       {96.45428567453325, 98.7157269641615, 98.68056481302825}},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(GetStandardLightId(c.light));
    const StandardLight light = LoadStandardLight(c.light);
    const Rendering e = Evaluate(light.s5.data(), c.cct);
    EXPECT_NEAR(e.ra, c.ra, 1e-9);
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(e.r[i], c.r[i], 1e-9) << "R" << i + 1;
    EXPECT_NEAR(e.qa, c.qa, 1e-9);
    for (int i = 0; i < 15; ++i) EXPECT_NEAR(e.q[i], c.q[i], 1e-9) << "Q" << i + 1;
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(e.g[i], c.g[i], 1e-9) << "gamut " << i;
  }
}

// Qa is the scaled root mean square of the per-sample differences, not a mean of the Q values.
TEST(RenderingTest, CqsGeneralScoreIsRootMeanSquareOfSampleDifferences) {
  for (int index : {9, 10, 18}) {  // F2, F3, F11
    SCOPED_TRACE(index);
    const StandardLight light = LoadStandardLight(index);
    const Rendering e = Evaluate(light.s5.data(), light.cct);
    double sumSquares = 0.0;
    for (int i = 0; i < 15; ++i) {
      ASSERT_LT(e.q[i], kCqsPerfect);
      // Invert Q = 10·ln(exp((100 - 3.2·ΔE)/10) + 1).
      const double dE = (100.0 - 10.0 * std::log(std::exp(e.q[i] / 10.0) - 1.0)) / 3.2;
      sumSquares += dE * dE;
    }
    const double rms = std::sqrt(sumSquares / 15.0);
    EXPECT_NEAR(e.qa, 10.0 * std::log(std::exp((100.0 - 3.2 * rms) / 10.0) + 1.0), 1e-9);
    EXPECT_GT(e.qa, 40.0);
    EXPECT_LT(e.qa, 95.0);
  }
}

// The gamut indices worked out step by step with IntegrateProduct's 3/8 rule, for counts that
// end the rule with a Simpson pair (81), a trapezoid interval (80) and neither (79, 49).
TEST(RenderingTest, GamutIndicesFollowTheThreeEighthsRuleForAnyCount) {
  const StandardLight light = LoadStandardLight(18);  // F11
  const double cct = 4000.0;
  const double* grid = GetWavelengthGrid5nm();
  const Observer5 obs;
  for (int count : {81, 80, 79, 49}) {
    SCOPED_TRACE(count);
    Spectrum5 reference;
    BlendReference(grid, reference.data(), count, static_cast<float>(cct), 5000, 5000);
    double u[2][15], v[2][15];
    for (int i = 0; i < 15; ++i) {
      const double* reflectance = GetTcsTable() + i * kGrid5nmCount;
      const double* lights[2] = {light.s5.data(), reference.data()};
      for (int l = 0; l < 2; ++l) {
        Spectrum5 lit;
        for (int k = 0; k < count; ++k) lit[k] = lights[l][k] * reflectance[k];
        const double X = IntegrateProduct(grid, lit.data(), obs.x.data(), count, 3);
        const double Y = IntegrateProduct(grid, lit.data(), obs.y.data(), count, 3);
        const double Z = IntegrateProduct(grid, lit.data(), obs.z.data(), count, 3);
        XyToUvPrime(X / (X + Y + Z), Y / (X + Y + Z), &u[l][i], &v[l][i]);
      }
    }
    auto area = [](const double* pu, const double* pv, int n) {
      double a = 0.0;
      for (int k = 0; k < n; ++k) {
        const int next = (k + 1) % n;
        a += (pu[next] - pu[k]) * (pv[next] + pv[k]) * 0.5;
      }
      return a;
    };
    const Rendering e = Evaluate(light.s5.data(), cct, count);
    EXPECT_NEAR(e.g[0], std::fabs(area(u[0], v[0], 8) / 0.007354 * 100.0), 1e-9);
    EXPECT_NEAR(e.g[1], std::fabs(area(u[0], v[0], 8) / area(u[1], v[1], 8) * 100.0), 1e-9);
    EXPECT_NEAR(e.g[2], std::fabs(area(u[0], v[0], 15) / area(u[1], v[1], 15) * 100.0), 1e-9);
  }
}

TEST(RenderingTest, EqualEnergyLightHasGamutAreaIndexNear100) {
  Spectrum5 ones;
  ones.fill(1.0);
  const Rendering e = Evaluate(ones.data(), 5455.0);
  EXPECT_NEAR(e.g[0], 100.0, 0.5);
}

// Every sample under monochromatic light has the light's own chromaticity: no area at all.
TEST(RenderingTest, MonochromaticLightHasNoGamut) {
  Spectrum5 line{};
  line[40] = 1.0;  // 580 nm
  const Rendering e = Evaluate(line.data(), 3000.0);
  EXPECT_NEAR(e.g[0], 0.0, 1e-9);
  EXPECT_NEAR(e.g[1], 0.0, 1e-9);
  EXPECT_NEAR(e.g[2], 0.0, 1e-9);
}

// ComputeColorResult takes the three methods at once, sharing their common work: every value
// must have the digits of the separate functions, whether the gamut reference is the CRI's (a
// CCT that is a single-precision value) or its own, and where a method gives up or is skipped.
TEST(RenderingTest, CombinedEvaluationHasTheDigitsOfTheSeparateFunctions) {
  static const Observer5 obs;
  const StandardLight f2 = LoadStandardLight(9);
  Spectrum5 redGap = Planck5(3000.0);
  for (int i = 48; i <= 60; ++i) redGap[i] *= -0.62;  // gives up at TCS09
  const struct {
    const char* name;
    Spectrum5 s;
    double cct;
  } cases[] = {
      {"Planck at a float CCT", Planck5(3000.0), 3000.0},
      {"daylight at a float CCT", Daylight5(6500.0), 6500.0},
      {"F2 at its own CCT", f2.s5, f2.cct},
      {"F2 at a CCT that is not a float", f2.s5, 4230.123456789},
      {"F2 just above the switch", f2.s5, 5000.000000001},
      {"zero CCT: CQS only", f2.s5, 0.0},
      {"giving up midway", redGap, 3000.0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Rendering separate = Evaluate(c.s.data(), c.cct);
    RenderingIndices combined;
    combined.ra = combined.qa = -1.0;
    for (double& v : combined.r) v = -1.0;
    for (double& v : combined.q) v = -1.0;
    for (double& v : combined.g) v = -1.0;
    ComputeRenderingIndices(GetWavelengthGrid5nm(), c.s.data(), kGrid5nmCount, c.cct, obs.x.data(),
                            obs.y.data(), obs.z.data(), &combined);
    EXPECT_EQ(combined.ra, separate.ra);
    EXPECT_EQ(combined.qa, separate.qa);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(combined.r[i], separate.r[i]) << "R" << i + 1;
    for (int i = 0; i < 15; ++i) EXPECT_EQ(combined.q[i], separate.q[i]) << "Q" << i + 1;
    for (int i = 0; i < 3; ++i) EXPECT_EQ(combined.g[i], separate.g[i]) << "gamut " << i;
  }
  // Not vacuous: F2 gets every index, the gamut ones included.
  const Rendering rated = Evaluate(f2.s5.data(), 4230.123456789);
  EXPECT_GT(rated.ra, 0.0);
  EXPECT_GT(rated.qa, 0.0);
  EXPECT_GT(rated.g[2], 0.0);
}

TEST(RenderingTest, ZeroCctWritesNoRenderingOrGamutValues) {
  const Rendering e = Evaluate(Planck5(3000.0).data(), 0.0);
  EXPECT_EQ(e.ra, 0.0);
  for (double v : e.r) EXPECT_EQ(v, -1.0);
  for (double v : e.g) EXPECT_EQ(v, -1.0);
}

TEST(RenderingTest, NegativeLightGivesUpWithoutWriting) {
  Spectrum5 negative = Planck5(3000.0);
  for (double& v : negative) v = -v;
  const Rendering e = Evaluate(negative.data(), 3000.0);
  EXPECT_EQ(e.ra, 0.0);
  EXPECT_EQ(e.qa, 0.0);
  for (double v : e.r) EXPECT_EQ(v, -1.0);
  for (double v : e.q) EXPECT_EQ(v, -1.0);
  for (double v : e.g) EXPECT_EQ(v, -1.0);
}

// A light with a deep negative red band: its white and the first samples stay positive, the
// strongly red TCS09 does not. The scores reached before it stay, the rest is left alone.
TEST(RenderingTest, GivingUpMidwayKeepsEarlierSamplesOnly) {
  Spectrum5 light = Planck5(3000.0);
  for (int i = 48; i <= 60; ++i) light[i] *= -0.62;  // 620..680 nm
  const Rendering e = Evaluate(light.data(), 3000.0);
  EXPECT_EQ(e.ra, 0.0);
  for (int i = 0; i < 8; ++i) EXPECT_NE(e.r[i], -1.0) << "R" << i + 1;
  for (int i = 8; i < 16; ++i) EXPECT_EQ(e.r[i], -1.0) << "R" << i + 1;
  for (double v : e.g) EXPECT_EQ(v, -1.0);
}

TEST(RenderingTest, CountOutsideTheFiveNanometreGridIsRefused) {
  std::vector<double> wide(200, 1.0);
  for (int count : {0, 1, kGrid5nmCount + 1, 200}) {
    SCOPED_TRACE(count);
    const Rendering e = Evaluate(wide.data(), 5455.0, count);
    EXPECT_EQ(e.ra, 0.0);
    EXPECT_EQ(e.qa, 0.0);
    for (double v : e.r) EXPECT_EQ(v, -1.0);
    for (double v : e.q) EXPECT_EQ(v, -1.0);
    for (double v : e.g) EXPECT_EQ(v, -1.0);
  }
}

// ComputeColorResult puts each value in its ParamId slot.
TEST(RenderingTest, ColorResultCarriesTheRenderingValues) {
  const StandardLight light = LoadStandardLight(9);  // F2
  ColorResult result;
  ASSERT_EQ(ComputeColorResult(GetWavelengthGrid1nm(), light.s1.data(), kGrid1nmCount, 0, &result),
            0);
  const Rendering e = Evaluate(light.s5.data(), result[kParamCct]);
  EXPECT_EQ(result[kParamRa], e.ra);
  EXPECT_EQ(result[kParamRe], e.r[15]);
  for (int i = 0; i < 15; ++i) {
    EXPECT_EQ(result[kParamR1 + i], e.r[i]) << "R" << i + 1;
    EXPECT_EQ(result[kParamQ1 + i], e.q[i]) << "Q" << i + 1;
  }
  EXPECT_EQ(result[kParamCqs], e.qa);
  EXPECT_EQ(result[kParamGai], e.g[0]);
  EXPECT_EQ(result[kParamGaiBb8], e.g[1]);
  EXPECT_EQ(result[kParamGaiBb15], e.g[2]);
  EXPECT_NEAR(result[kParamRa], 64.0, 1.0);
}

// Every standard light evaluates fully; A and the D series are their own references, near
// enough (their CCT is found from the spectrum), except for TM-30 at D50, whose reference
// blends Planck at 4500 K with daylight at 5500 K.
TEST(RenderingTest, EveryStandardLightGetsEveryRenderingValue) {
  const int fields[] = {kParamRa,     kParamRe,     kParamCqs,    kParamTlciQa, kParamGai,
                        kParamRfTm30, kParamRgTm30, kParamGaiBb8, kParamGaiBb15};
  for (int index = 0; index < kStandardLightCount; ++index) {
    SCOPED_TRACE(GetStandardLightId(index));
    const StandardLight light = LoadStandardLight(index);
    ColorResult result;
    ComputeColorResult(GetWavelengthGrid1nm(), light.s1.data(), kGrid1nmCount, 0, &result);
    for (int id : fields) {
      EXPECT_GT(result[id], 0.0) << "ParamId " << id;
      EXPECT_TRUE(std::isfinite(result[id])) << "ParamId " << id;
    }
    for (int i = 0; i < 15; ++i) {
      EXPECT_LE(result[kParamR1 + i], 100.0 + 1e-9) << "R" << i + 1;
      EXPECT_GT(result[kParamQ1 + i], 0.0) << "Q" << i + 1;
    }
    EXPECT_LE(result[kParamRa], 100.0 + 1e-9);
    EXPECT_LE(result[kParamRfTm30], kCqsPerfect + 1e-9);
    const bool ownReference = index == 0 || (index >= 3 && index <= 6);
    if (ownReference) {
      EXPECT_GT(result[kParamRa], 99.5);
      EXPECT_GT(result[kParamCqs], 99.5);
      if (index != 3) {
        EXPECT_GT(result[kParamRfTm30], 99.5);
      }
      EXPECT_GT(result[kParamTlciQa], 99.0);
    }
  }
}

// A Planck light through the whole evaluation: its CCT lands within a kelvin of the truth, so
// every rendering score is all but perfect.
TEST(RenderingTest, PlanckLightThroughColorResultRendersPerfectly) {
  std::vector<double> s(kGrid1nmCount);
  PlanckSpectrum(GetWavelengthGrid1nm(), s.data(), kGrid1nmCount, 3000.0);
  ColorResult result;
  ComputeColorResult(GetWavelengthGrid1nm(), s.data(), kGrid1nmCount, 0, &result);
  EXPECT_NEAR(result[kParamCct], 3000.0, 1.0);
  EXPECT_NEAR(result[kParamRa], 100.0, 0.01);
  EXPECT_NEAR(result[kParamRe], 100.0, 0.01);
  for (int i = 0; i < 15; ++i) {
    EXPECT_NEAR(result[kParamR1 + i], 100.0, 0.02);
    EXPECT_NEAR(result[kParamQ1 + i], kCqsPerfect, 0.02);
  }
  EXPECT_NEAR(result[kParamCqs], kCqsPerfect, 0.01);
  EXPECT_NEAR(result[kParamGaiBb8], 100.0, 0.1);
  EXPECT_NEAR(result[kParamGaiBb15], 100.0, 0.1);
}

}  // namespace
