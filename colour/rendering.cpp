#include "colour/rendering.h"

#include <cmath>

#include "colour/chromaticity.h"
#include "colour/fast/fast.h"
#include "colour/illuminants.h"
#include "colour/numeric.h"
#include "colour/tables.h"
#include "kernels/rendering_steps.h"

namespace {

using Xyz = kernels::Xyz<double>;
using kernels::HasNegative;
using kernels::Scaled;

// The spectral arrays below live on the stack, so a count beyond the 5 nm grid must never
// reach them; fewer than two samples cannot be integrated.
bool UsableCount(int count) { return count >= 2 && count <= kGrid5nmCount; }

struct Observer {
  const double* grid;
  const double* xbar;
  const double* ybar;
  const double* zbar;
  int count;
};

// Weights w[k] of an integration rule over the first n grid points, such that the rule applied
// to a product a·b is Σ w[k]·a[k]·b[k]. The 3/8 rule runs over groups of three intervals and
// finishes a leftover interval with the trapezoid rule, two leftover intervals with Simpson's
// rule; every other rule code is the plain sum.
void RuleWeights(const double* x, int n, int rule, double* w) {
  if (rule != kIntegrateSimpson38) {
    for (int k = 0; k < n; ++k) w[k] = 1.0;
    return;
  }
  for (int k = 0; k < n; ++k) w[k] = 0.0;
  const int leftOver = (n - 1) % 3;
  const int m = n - leftOver;
  if (m >= 4) {
    const double h = (x[m - 1] - x[0]) / (m - 1);
    const double c = 3.0 * h / 8.0;
    for (int i = 0; i < m - 1; i += 3) {
      w[i] += c;
      w[i + 1] += 3.0 * c;
      w[i + 2] += 3.0 * c;
      w[i + 3] += c;
    }
  }
  if (leftOver == 1) {
    const double h = x[n - 1] - x[n - 2];
    w[n - 2] += h / 2.0;
    w[n - 1] += h / 2.0;
  } else if (leftOver == 2) {
    const double h = (x[n - 1] - x[n - 3]) / 2.0;
    w[n - 3] += h / 3.0;
    w[n - 2] += 4.0 * h / 3.0;
    w[n - 1] += h / 3.0;
  }
}

// The 15 test samples of one method: their reflectances (15 rows of 81) and the fast path's
// name for them.
struct SampleTable {
  const double* (*reflectances)();
  fast::RenderingSamples fastName;
};
constexpr SampleTable kTcsSamples = {GetTcsTable, fast::RenderingSamples::kTcs};
constexpr SampleTable kCqsSamples = {GetCqsTable, fast::RenderingSamples::kCqs};
constexpr int kSampleCount = fast::kRenderingSampleCount;
static_assert(kTcsCount == kSampleCount && kCqsCount == kSampleCount);

// One light as the samples see it: the rule's weight times light times observer, per
// colour-matching function, and their sums, the light's own X, Y, Z.
struct WeightedLight {
  double w[3][kGrid5nmCount];
  Xyz white;
};

void WeighLight(const Observer& obs, const double* ruleWeights, const double* light,
                WeightedLight* out) {
  const double* cmf[3] = {obs.xbar, obs.ybar, obs.zbar};
  double white[3] = {};
  for (int c = 0; c < 3; ++c) {
    for (int k = 0; k < obs.count; ++k) {
      const double wl = ruleWeights[k] * light[k] * cmf[c][k];
      out->w[c][k] = wl;
      white[c] += wl;
    }
  }
  out->white = {white[0], white[1], white[2]};
}

// X, Y, Z of every sample (rows 0..2) under one weighted light, summed over the wavelengths
// in order with plain products and sums: under a narrow-band light every sample has the light's
// own chromaticity, the colour-rendering steps subtract the two, and the result is made of the
// sums' last digits, which are kept as they are.
void SumSamples(const SampleTable& samples, const double* const (&weights)[3], int n,
                double (&xyz)[3][kSampleCount]) {
  if (fast::RowsActive()) {
    fast::SumRenderingSamples(samples.fastName, weights, n, xyz);
    return;
  }
  const double* table = samples.reflectances();
  for (int j = 0; j < kSampleCount; ++j) {
    const double* reflectance = table + j * kGrid5nmCount;
    for (int c = 0; c < 3; ++c) {
      double sum = 0.0;
      for (int k = 0; k < n; ++k) sum += weights[c][k] * reflectance[k];
      xyz[c][j] = sum;
    }
  }
}

// X, Y, Z of a light and of the 15 samples under it, by one integration rule.
struct LitSamples {
  Xyz white;
  Xyz sample[kSampleCount];
};

void EvaluateLight(const Observer& obs, const double* ruleWeights, const double* light,
                   const SampleTable& samples, LitSamples* out) {
  WeightedLight weighted;
  WeighLight(obs, ruleWeights, light, &weighted);
  const double* const weights[3] = {weighted.w[0], weighted.w[1], weighted.w[2]};
  double xyz[3][kSampleCount];
  SumSamples(samples, weights, obs.count, xyz);
  out->white = weighted.white;
  for (int j = 0; j < kSampleCount; ++j) {
    out->sample[j] = {xyz[0][j], xyz[1][j], xyz[2][j]};
  }
}

// The CRI and CQS switch from Planck to daylight above 5000 K.
void BuildRenderingReference(const double* grid, double* out, int count, double cct) {
  if (cct > 5000.0) {
    DaylightSpectrum(grid, out, count, cct);
  } else {
    PlanckSpectrum(grid, out, count, cct);
  }
}

using Uv = kernels::Uv<double>;

Uv Uv1960(const Xyz& t) {
  const double sum = t.X + t.Y + t.Z;
  Uv uv;
  XyToUv1960(t.X / sum, t.Y / sum, &uv.u, &uv.v);
  return uv;
}

// ---- CQS -------------------------------------------------------------------------------

// CMCCAT2000 forward matrix and its inverse.
constexpr double kCmcCat[3][3] = {
    {0.7982, 0.3389, -0.1371},
    {-0.5918, 1.5512, 0.0406},
    {0.0008, 0.0239, 0.9753},
};

constexpr kernels::Matrix3<double> kCmcCatInverse = kernels::Inverse3x3(kCmcCat);

// ---- the three methods from the lit samples -----------------------------------------------

double CriFromSamples(const LitSamples& refLit, const LitSamples& testLit, double* r) {
  const Xyz& refWhite = refLit.white;
  const Xyz& testWhite = testLit.white;
  if (HasNegative(refWhite) || HasNegative(testWhite)) return 0.0;
  const double kRef = 100.0 / refWhite.Y;
  const double kTest = 100.0 / testWhite.Y;
  const Uv uvRef = Uv1960(refWhite);
  const Uv uvTest = Uv1960(testWhite);
  const kernels::CriWhites<double> whites{uvRef, kernels::ToCd(uvRef), kernels::ToCd(uvTest)};

  for (int i = 0; i < kTcsCount; ++i) {
    if (HasNegative(refLit.sample[i]) || HasNegative(testLit.sample[i])) return 0.0;
    const Xyz underRef = Scaled(refLit.sample[i], kRef);
    const Xyz underTest = Scaled(testLit.sample[i], kTest);
    r[i] = kernels::CriSampleIndex(whites, underRef.Y, Uv1960(underRef), underTest.Y,
                                   Uv1960(underTest));
  }

  double ra = 0.0;
  kernels::CriMeans(r, &ra, &r[15]);
  return ra;
}

// Q1..Q15 and Qa. The samples before the first with a negative tristimulus value get their
// scores; such a sample stops the evaluation without Qa.
double CqsFromSamples(const LitSamples& refLit, const LitSamples& testLit, double* q) {
  const Xyz& refWhiteRaw = refLit.white;
  const Xyz& testWhiteRaw = testLit.white;
  if (HasNegative(refWhiteRaw) || HasNegative(testWhiteRaw)) return 0.0;
  const double kRef = 100.0 / refWhiteRaw.Y;
  const double kTest = 100.0 / testWhiteRaw.Y;
  const Xyz refWhite = Scaled(refWhiteRaw, kRef);
  const Xyz testWhite = Scaled(testWhiteRaw, kTest);

  int usable = 0;
  while (usable < kCqsCount && !HasNegative(refLit.sample[usable]) &&
         !HasNegative(testLit.sample[usable])) {
    ++usable;
  }
  Xyz underRef[kCqsCount];
  Xyz adapted[kCqsCount];  // the test sample adapted to the reference white
  for (int i = 0; i < usable; ++i) {
    underRef[i] = Scaled(refLit.sample[i], kRef);
    adapted[i] = kernels::AdaptCmcCat2000(kCmcCat, kCmcCatInverse.m,
                                          Scaled(testLit.sample[i], kTest), testWhite, refWhite);
  }
  if (fast::RowsActive()) return fast::CqsScores(underRef, adapted, refWhite, usable, q);

  double sumSquares = 0.0;
  for (int i = 0; i < usable; ++i) {
    const double dESaturation = kernels::CqsSaturationDifference(
        kernels::CqsLab(underRef[i], refWhite), kernels::CqsLab(adapted[i], refWhite));
    q[i] = kernels::CqsScore(dESaturation);
    sumSquares += dESaturation * dESaturation;
  }
  if (usable < kCqsCount) return 0.0;
  return kernels::CqsScore(std::sqrt(sumSquares / kCqsCount));
}

void GamutFromSamples(const LitSamples& testLit, const LitSamples& refLit, double* g) {
  double uTest[kTcsCount], vTest[kTcsCount], uRef[kTcsCount], vRef[kTcsCount];
  for (int i = 0; i < kTcsCount; ++i) {
    const Xyz& underTest = testLit.sample[i];
    const Xyz& underRef = refLit.sample[i];
    if (HasNegative(underTest) || HasNegative(underRef)) return;
    const double sumTest = underTest.X + underTest.Y + underTest.Z;
    XyToUvPrime(underTest.X / sumTest, underTest.Y / sumTest, &uTest[i], &vTest[i]);
    const double sumRef = underRef.X + underRef.Y + underRef.Z;
    XyToUvPrime(underRef.X / sumRef, underRef.Y / sumRef, &uRef[i], &vRef[i]);
  }

  kernels::GamutIndices(uTest, vTest, uRef, vRef, g);
}

// The gamut indices' reference, BlendReference with the band 5000..5000 K at the CCT rounded to
// single precision: Planck up to 5000 K, daylight above.
void BuildGamutReference(const double* grid, double* out, int count, double cct) {
  BlendReference(grid, out, count, static_cast<float>(cct), 5000, 5000);
}

// The same switch at the same temperature gives the same spectrum: the CRI's reference serves
// the gamut indices when the CCT is a single-precision value already.
bool GamutSharesRenderingReference(double cct) {
  return static_cast<double>(static_cast<float>(cct)) == cct;
}

}  // namespace

double ComputeCri(const double* grid, const double* spectrum, int count, double cct,
                  const double* xbar, const double* ybar, const double* zbar, double* r) {
  if (cct == 0.0 || !UsableCount(count)) return 0.0;
  const Observer obs{grid, xbar, ybar, zbar, count};
  double reference[kGrid5nmCount];
  BuildRenderingReference(grid, reference, count, cct);
  double w[kGrid5nmCount];
  RuleWeights(grid, count, kIntegrateSimpson38, w);
  LitSamples refLit, testLit;
  EvaluateLight(obs, w, reference, kTcsSamples, &refLit);
  EvaluateLight(obs, w, spectrum, kTcsSamples, &testLit);
  return CriFromSamples(refLit, testLit, r);
}

double ComputeCqs(const double* grid, const double* spectrum, int count, double cct,
                  const double* xbar, const double* ybar, const double* zbar, double* q) {
  if (!UsableCount(count)) return 0.0;
  const Observer obs{grid, xbar, ybar, zbar, count};
  double reference[kGrid5nmCount];
  BuildRenderingReference(grid, reference, count, cct);
  double w[kGrid5nmCount];
  RuleWeights(grid, count, kIntegrateSum, w);
  LitSamples refLit, testLit;
  EvaluateLight(obs, w, reference, kCqsSamples, &refLit);
  EvaluateLight(obs, w, spectrum, kCqsSamples, &testLit);
  return CqsFromSamples(refLit, testLit, q);
}

void ComputeGamutIndices(const double* grid, const double* spectrum, int count, double cct,
                         const double* xbar, const double* ybar, const double* zbar, double* g) {
  if (cct == 0.0 || !UsableCount(count)) return;
  const Observer obs{grid, xbar, ybar, zbar, count};
  double reference[kGrid5nmCount];
  BuildGamutReference(grid, reference, count, cct);
  double w[kGrid5nmCount];
  RuleWeights(grid, count, kIntegrateSimpson38, w);
  LitSamples testLit, refLit;
  EvaluateLight(obs, w, spectrum, kTcsSamples, &testLit);
  EvaluateLight(obs, w, reference, kTcsSamples, &refLit);
  GamutFromSamples(testLit, refLit, g);
}

void ComputeRenderingIndices(const double* grid, const double* spectrum, int count, double cct,
                             const double* xbar, const double* ybar, const double* zbar,
                             RenderingIndices* out) {
  if (out == nullptr) return;
  out->ra = 0.0;
  out->qa = 0.0;
  if (!UsableCount(count)) return;
  const Observer obs{grid, xbar, ybar, zbar, count};
  double reference[kGrid5nmCount];
  BuildRenderingReference(grid, reference, count, cct);
  double simpson[kGrid5nmCount];
  RuleWeights(grid, count, kIntegrateSimpson38, simpson);
  double plainSum[kGrid5nmCount];
  RuleWeights(grid, count, kIntegrateSum, plainSum);

  // The CQS runs whatever the CCT.
  LitSamples cqsRef, cqsTest;
  EvaluateLight(obs, plainSum, reference, kCqsSamples, &cqsRef);
  EvaluateLight(obs, plainSum, spectrum, kCqsSamples, &cqsTest);
  out->qa = CqsFromSamples(cqsRef, cqsTest, out->q);
  if (cct == 0.0) return;

  // The CRI and the gamut indices light the same samples by the same rule; the test light's
  // share is common to both.
  LitSamples tcsTest, tcsRef;
  EvaluateLight(obs, simpson, spectrum, kTcsSamples, &tcsTest);
  EvaluateLight(obs, simpson, reference, kTcsSamples, &tcsRef);
  out->ra = CriFromSamples(tcsRef, tcsTest, out->r);

  if (GamutSharesRenderingReference(cct)) {
    GamutFromSamples(tcsTest, tcsRef, out->g);
    return;
  }
  double gamutReference[kGrid5nmCount];
  BuildGamutReference(grid, gamutReference, count, cct);
  LitSamples gamutRef;
  EvaluateLight(obs, simpson, gamutReference, kTcsSamples, &gamutRef);
  GamutFromSamples(tcsTest, gamutRef, out->g);
}
