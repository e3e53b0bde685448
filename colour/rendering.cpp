#include "colour/rendering.h"

#include <cmath>
#include <cstring>

#include "colour/color_result.h"
#include "colour/illuminants.h"
#include "colour/numeric.h"
#include "colour/tables.h"

namespace {

struct Xyz {
  double X = 0.0;
  double Y = 0.0;
  double Z = 0.0;
};

// The spectral arrays below live on the stack, so a count beyond the 5 nm grid must never
// reach them; fewer than two samples cannot be integrated.
bool UsableCount(int count) { return count >= 2 && count <= kGrid5nmCount; }

bool HasNegative(const Xyz& t) { return t.X < 0.0 || t.Y < 0.0 || t.Z < 0.0; }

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

// A sample table (15 rows of 81) by wavelength, the samples side by side and padded to whole
// blocks, so that a block of samples is summed in one pass over the wavelengths.
constexpr int kSampleBlock = 4;
constexpr int kPaddedSampleCount = 16;
static_assert(kTcsCount == kCqsCount && kTcsCount <= kPaddedSampleCount);

// Two doubles that the processor adds and multiplies lane by lane.
typedef double Pair __attribute__((vector_size(2 * sizeof(double))));

Pair LoadPair(const double* p) {
  Pair v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

struct SamplesByWavelength {
  double r[kGrid5nmCount][kPaddedSampleCount];
};

SamplesByWavelength Transpose(const double* table) {
  SamplesByWavelength t{};
  for (int j = 0; j < kTcsCount; ++j) {
    for (int i = 0; i < kGrid5nmCount; ++i) t.r[i][j] = table[j * kGrid5nmCount + i];
  }
  return t;
}

const SamplesByWavelength& TcsByWavelength() {
  static const SamplesByWavelength table = Transpose(GetTcsTable());
  return table;
}

const SamplesByWavelength& CqsByWavelength() {
  static const SamplesByWavelength table = Transpose(GetCqsTable());
  return table;
}

// X, Y, Z of two lights and of the 15 samples under each, by one integration rule.
struct SampleSet {
  Xyz white[2];
  Xyz sample[2][kPaddedSampleCount];
};

void EvaluateSamples(const Observer& obs, const double* firstLight, const double* secondLight,
                     const SamplesByWavelength& samples, int rule, SampleSet* out) {
  const int n = obs.count;
  double w[kGrid5nmCount];
  RuleWeights(obs.grid, n, rule, w);
  // The rule's weight times light times observer, per light and per colour-matching function.
  const double* cmf[3] = {obs.xbar, obs.ybar, obs.zbar};
  const double* lights[2] = {firstLight, secondLight};
  double weighted[6][kGrid5nmCount];
  double white[6] = {};
  for (int l = 0; l < 2; ++l) {
    for (int c = 0; c < 3; ++c) {
      double* wl = weighted[3 * l + c];
      for (int k = 0; k < n; ++k) {
        wl[k] = w[k] * lights[l][k] * cmf[c][k];
        white[3 * l + c] += wl[k];
      }
    }
  }
  out->white[0] = {white[0], white[1], white[2]};
  out->white[1] = {white[3], white[4], white[5]};
  // Two samples per vector lane pair, two pairs per block: twelve independent sums that the
  // processor runs side by side. Each lane does exactly the scalar arithmetic.
  for (int j0 = 0; j0 < kPaddedSampleCount; j0 += kSampleBlock) {
    Pair sum[6][2] = {};
    for (int k = 0; k < n; ++k) {
      const Pair r0 = LoadPair(samples.r[k] + j0);
      const Pair r1 = LoadPair(samples.r[k] + j0 + 2);
      for (int s = 0; s < 6; ++s) {
        const Pair weight = {weighted[s][k], weighted[s][k]};
        sum[s][0] += weight * r0;
        sum[s][1] += weight * r1;
      }
    }
    for (int c = 0; c < kSampleBlock; ++c) {
      out->sample[0][j0 + c] = {sum[0][c / 2][c % 2], sum[1][c / 2][c % 2], sum[2][c / 2][c % 2]};
      out->sample[1][j0 + c] = {sum[3][c / 2][c % 2], sum[4][c / 2][c % 2], sum[5][c / 2][c % 2]};
    }
  }
}

Xyz Scaled(const Xyz& t, double k) { return {t.X * k, t.Y * k, t.Z * k}; }

// The CRI and CQS switch from Planck to daylight above 5000 K.
void BuildRenderingReference(const double* grid, double* out, int count, double cct) {
  if (cct > 5000.0) {
    DaylightSpectrum(grid, out, count, cct);
  } else {
    PlanckSpectrum(grid, out, count, cct);
  }
}

struct Uv {
  double u = 0.0;
  double v = 0.0;
};

Uv Uv1960(const Xyz& t) {
  const double sum = t.X + t.Y + t.Z;
  Uv uv;
  XyToUv1960(t.X / sum, t.Y / sum, &uv.u, &uv.v);
  return uv;
}

// The c, d coordinates of the CIE 13.3 von Kries adaptation.
struct Cd {
  double c;
  double d;
};

Cd ToCd(const Uv& uv) {
  return {(4.0 - uv.u - 10.0 * uv.v) / uv.v, (1.708 * uv.v + 0.404 - 1.481 * uv.u) / uv.v};
}

double WhiteLightness(double Y) { return 25.0 * std::pow(Y, 0.333333) - 17.0; }

// ---- CQS -------------------------------------------------------------------------------

// CMCCAT2000 forward matrix and its inverse.
constexpr double kCmcCat[3][3] = {
    {0.7982, 0.3389, -0.1371},
    {-0.5918, 1.5512, 0.0406},
    {0.0008, 0.0239, 0.9753},
};

struct Matrix3 {
  double m[3][3];
};

constexpr Matrix3 Inverse(const double (&a)[3][3]) {
  const double c00 = a[1][1] * a[2][2] - a[1][2] * a[2][1];
  const double c01 = a[1][2] * a[2][0] - a[1][0] * a[2][2];
  const double c02 = a[1][0] * a[2][1] - a[1][1] * a[2][0];
  const double det = a[0][0] * c00 + a[0][1] * c01 + a[0][2] * c02;
  Matrix3 r{};
  r.m[0][0] = c00 / det;
  r.m[1][0] = c01 / det;
  r.m[2][0] = c02 / det;
  r.m[0][1] = (a[0][2] * a[2][1] - a[0][1] * a[2][2]) / det;
  r.m[1][1] = (a[0][0] * a[2][2] - a[0][2] * a[2][0]) / det;
  r.m[2][1] = (a[0][1] * a[2][0] - a[0][0] * a[2][1]) / det;
  r.m[0][2] = (a[0][1] * a[1][2] - a[0][2] * a[1][1]) / det;
  r.m[1][2] = (a[0][2] * a[1][0] - a[0][0] * a[1][2]) / det;
  r.m[2][2] = (a[0][0] * a[1][1] - a[0][1] * a[1][0]) / det;
  return r;
}

constexpr Matrix3 kCmcCatInverse = Inverse(kCmcCat);

void Apply(const double (&m)[3][3], const double in[3], double out[3]) {
  for (int i = 0; i < 3; ++i) out[i] = m[i][0] * in[0] + m[i][1] * in[1] + m[i][2] * in[2];
}

// Full (D = 1) CMCCAT2000 adaptation of a sample seen under the test white to the reference
// white.
Xyz AdaptCmcCat2000(const Xyz& sample, const Xyz& testWhite, const Xyz& refWhite) {
  const double wk[3] = {testWhite.X, testWhite.Y, testWhite.Z};
  const double wr[3] = {refWhite.X, refWhite.Y, refWhite.Z};
  const double s[3] = {sample.X, sample.Y, sample.Z};
  double rgbK[3], rgbR[3], rgbS[3];
  Apply(kCmcCat, wk, rgbK);
  Apply(kCmcCat, wr, rgbR);
  Apply(kCmcCat, s, rgbS);
  const double luminanceRatio = testWhite.Y / refWhite.Y;
  double adapted[3];
  for (int c = 0; c < 3; ++c) adapted[c] = rgbR[c] / rgbK[c] * luminanceRatio * rgbS[c];
  double out[3];
  Apply(kCmcCatInverse.m, adapted, out);
  return {out[0], out[1], out[2]};
}

struct Lab {
  double L;
  double a;
  double b;
};

// CIELAB without the linear segment near black, as the CQS evaluates it.
double CqsLabF(double t) { return std::pow(t > 0.0 ? t : 0.0, 0.3333); }

Lab CqsLab(const Xyz& t, const Xyz& white) {
  const double fx = CqsLabF(t.X / white.X);
  const double fy = CqsLabF(t.Y / white.Y);
  const double fz = CqsLabF(t.Z / white.Z);
  return {116.0 * fy - 16.0, 500.0 * (fx - fy), 200.0 * (fy - fz)};
}

// The CQS maps scores onto 0..100 with a soft floor at 0.
double CqsScale(double x) { return 10.0 * std::log(std::exp(x / 10.0) + 1.0); }

// ---- gamut area ------------------------------------------------------------------------

double PolygonArea(const double* u, const double* v, int n) {
  double area = 0.0;
  for (int k = 0; k + 1 < n; ++k) area += (u[k + 1] - u[k]) * (v[k + 1] + v[k]) * 0.5;
  area += (u[0] - u[n - 1]) * (v[0] + v[n - 1]) * 0.5;
  return area;
}

// 1 / 0.007354, the area of samples 1..8 under the equal-energy illuminant.
constexpr double kEqualEnergyGamutScale = 135.98041881968996;

}  // namespace

double ComputeCri(const double* grid, const double* spectrum, int count, double cct,
                  const double* xbar, const double* ybar, const double* zbar, double* r) {
  if (cct == 0.0 || !UsableCount(count)) return 0.0;
  const Observer obs{grid, xbar, ybar, zbar, count};
  double reference[kGrid5nmCount];
  BuildRenderingReference(grid, reference, count, cct);

  SampleSet set;
  EvaluateSamples(obs, reference, spectrum, TcsByWavelength(), kIntegrateSimpson38, &set);
  const Xyz& refWhite = set.white[0];
  const Xyz& testWhite = set.white[1];
  if (HasNegative(refWhite) || HasNegative(testWhite)) return 0.0;
  const double kRef = 100.0 / refWhite.Y;
  const double kTest = 100.0 / testWhite.Y;
  const Uv uvRef = Uv1960(refWhite);
  const Uv uvTest = Uv1960(testWhite);
  const Cd cdRef = ToCd(uvRef);
  const Cd cdTest = ToCd(uvTest);

  for (int i = 0; i < kTcsCount; ++i) {
    if (HasNegative(set.sample[0][i]) || HasNegative(set.sample[1][i])) return 0.0;
    const Xyz underRef = Scaled(set.sample[0][i], kRef);
    const Xyz underTest = Scaled(set.sample[1][i], kTest);
    const Uv uvRefSample = Uv1960(underRef);
    const Uv uvTestSample = Uv1960(underTest);

    // Von Kries adaptation of the test sample to the reference illuminant.
    const Cd cdSample = ToCd(uvTestSample);
    const double c = cdRef.c / cdTest.c * cdSample.c;
    const double d = cdRef.d / cdTest.d * cdSample.d;
    const double denom = 16.518 + 1.481 * c - d;
    const double uAdapted = (10.872 + 0.404 * c - 4.0 * d) / denom;
    const double vAdapted = 5.52 / denom;

    const double wRef = WhiteLightness(underRef.Y);
    const double uStarRef = 13.0 * wRef * (uvRefSample.u - uvRef.u);
    const double vStarRef = 13.0 * wRef * (uvRefSample.v - uvRef.v);
    const double wTest = WhiteLightness(underTest.Y);
    const double uStarTest = 13.0 * wTest * (uAdapted - uvRef.u);
    const double vStarTest = 13.0 * wTest * (vAdapted - uvRef.v);

    const double dU = uStarRef - uStarTest;
    const double dV = vStarRef - vStarTest;
    const double dW = wRef - wTest;
    r[i] = 100.0 - 4.6 * std::sqrt(dU * dU + dV * dV + dW * dW);
  }

  double sum8 = 0.0;
  for (int i = 0; i < 8; ++i) sum8 += r[i];
  double sum15 = 0.0;
  for (int i = 0; i < kTcsCount; ++i) sum15 += r[i];
  r[15] = sum15 * (1.0 / 15.0);
  return sum8 * 0.125;
}

double ComputeCqs(const double* grid, const double* spectrum, int count, double cct,
                  const double* xbar, const double* ybar, const double* zbar, double* q) {
  if (!UsableCount(count)) return 0.0;
  const Observer obs{grid, xbar, ybar, zbar, count};
  double reference[kGrid5nmCount];
  BuildRenderingReference(grid, reference, count, cct);

  SampleSet set;
  EvaluateSamples(obs, reference, spectrum, CqsByWavelength(), kIntegrateSum, &set);
  const Xyz& refWhiteRaw = set.white[0];
  const Xyz& testWhiteRaw = set.white[1];
  if (HasNegative(refWhiteRaw) || HasNegative(testWhiteRaw)) return 0.0;
  const double kRef = 100.0 / refWhiteRaw.Y;
  const double kTest = 100.0 / testWhiteRaw.Y;
  const Xyz refWhite = Scaled(refWhiteRaw, kRef);
  const Xyz testWhite = Scaled(testWhiteRaw, kTest);

  double sumSquares = 0.0;
  for (int i = 0; i < kCqsCount; ++i) {
    if (HasNegative(set.sample[0][i]) || HasNegative(set.sample[1][i])) return 0.0;
    const Xyz underRef = Scaled(set.sample[0][i], kRef);
    const Xyz adapted = AdaptCmcCat2000(Scaled(set.sample[1][i], kTest), testWhite, refWhite);

    const Lab labRef = CqsLab(underRef, refWhite);
    const Lab labTest = CqsLab(adapted, refWhite);
    const double dL = labTest.L - labRef.L;
    const double da = labTest.a - labRef.a;
    const double db = labTest.b - labRef.b;
    const double dE = std::sqrt(dL * dL + da * da + db * db);
    const double chromaRef = std::sqrt(labRef.a * labRef.a + labRef.b * labRef.b);
    const double chromaTest = std::sqrt(labTest.a * labTest.a + labTest.b * labTest.b);
    const double dC = chromaTest - chromaRef;
    // A gain in chroma is not held against the source. dE >= |dC| in exact arithmetic; the
    // floor at 0 keeps rounding from turning an unchanged sample into a NaN.
    double dESaturation = dE;
    if (dC >= 0.0) {
      const double remainder = dE * dE - dC * dC;
      dESaturation = std::sqrt(remainder > 0.0 ? remainder : 0.0);
    }
    q[i] = CqsScale(100.0 - 3.2 * dESaturation);
    sumSquares += dESaturation * dESaturation;
  }
  const double dERms = std::sqrt(sumSquares / 15.0);
  return CqsScale(100.0 - 3.2 * dERms);
}

void ComputeGamutIndices(const double* grid, const double* spectrum, int count, double cct,
                         const double* xbar, const double* ybar, const double* zbar, double* g) {
  if (cct == 0.0 || !UsableCount(count)) return;
  const Observer obs{grid, xbar, ybar, zbar, count};
  double reference[kGrid5nmCount];
  BlendReference(grid, reference, count, static_cast<float>(cct), 5000, 5000);

  SampleSet set;
  EvaluateSamples(obs, spectrum, reference, TcsByWavelength(), kIntegrateSimpson38, &set);
  double uTest[kTcsCount], vTest[kTcsCount], uRef[kTcsCount], vRef[kTcsCount];
  for (int i = 0; i < kTcsCount; ++i) {
    const Xyz& underTest = set.sample[0][i];
    const Xyz& underRef = set.sample[1][i];
    if (HasNegative(underTest) || HasNegative(underRef)) return;
    const double sumTest = underTest.X + underTest.Y + underTest.Z;
    XyToUvPrime(underTest.X / sumTest, underTest.Y / sumTest, &uTest[i], &vTest[i]);
    const double sumRef = underRef.X + underRef.Y + underRef.Z;
    XyToUvPrime(underRef.X / sumRef, underRef.Y / sumRef, &uRef[i], &vRef[i]);
  }

  const double area8Test = PolygonArea(uTest, vTest, 8);
  const double area8Ref = PolygonArea(uRef, vRef, 8);
  const double area15Test = PolygonArea(uTest, vTest, kTcsCount);
  const double area15Ref = PolygonArea(uRef, vRef, kTcsCount);
  g[0] = std::fabs(area8Test * kEqualEnergyGamutScale * 100.0);
  g[1] = std::fabs(area8Test / area8Ref * 100.0);
  g[2] = std::fabs(area15Test / area15Ref * 100.0);
}
