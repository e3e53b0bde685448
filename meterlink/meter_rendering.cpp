// CIE 13.3 colour rendering, the Colour Quality Scale and the gamut-area indices.
#include "meterlink/meter_rendering.h"

#include <cmath>

#include "meterlink/meter_colour.h"
#include "meterlink/meter_tables.h"

namespace meterlink {

namespace {

// A tristimulus triple. All three members start at zero.
struct Xyz {
  float X = 0.0f;
  float Y = 0.0f;
  float Z = 0.0f;
};

Xyz Scaled(const Xyz& t, float k) { return {t.X * k, t.Y * k, t.Z * k}; }

// Grid and CCT checks shared by the rendering routines.
int CheckInput(const float* grid, const float* spectrum, int count, float cct) {
  // The spectrum must have exactly kGrid5nm points, and IsGrid5nm must accept the grid.
  if (spectrum == nullptr || count != kGrid5nm || !IsGrid5nm(grid, count)) return kMeterBadGrid;
  // The negated range test also rejects a NaN CCT.
  if (!(cct >= 1500.0f && cct <= 100000.0f)) return kMeterReferenceCct;
  return kMeterOk;
}

// CRI and CQS judge against Planck up to 5000 K and daylight above.
int RenderingReference(const float* grid, float* out, float cct) {
  // Exactly 5000 K still uses Planck.
  return cct > 5000.0f ? MeterDaylight(grid, out, kGrid5nm, cct)
                       : MeterPlanck(grid, out, kGrid5nm, cct);
}

// Integrates the light, times the reflectance, against the observer's x2, y2 and z2 columns.
// Callers pass nullptr as reflectance to get the light's own white. On failure the code is passed
// on and *out is left untouched.
int Tristimulus2(const float* grid, const float* light, const float* reflectance, int rule,
                 Xyz* out) {
  const Observer5nm& o = MeterObserver5nm();
  float xyz[3];
  if (const int code =
          SampleTristimulus(grid, light, reflectance, kGrid5nm, o.x2, o.y2, o.z2, rule, xyz)) {
    return code;
  }
  *out = {xyz[0], xyz[1], xyz[2]};
  return kMeterOk;
}

struct Uv {
  float u = 0.0f;
  float v = 0.0f;
};

// Forms x and y from X/sum and Y/sum. A zero sum gives non-finite inputs, and whatever MeterUv1960
// returns for them is passed on.
int Uv1960Of(const Xyz& t, Uv* uv) {
  const float sum = t.X + t.Y + t.Z;
  return MeterUv1960(t.X / sum, t.Y / sum, &uv->u, &uv->v);
}

struct Cd {
  float c;
  float d;
};

// The c, d coordinates of the CIE 13.3 von Kries adaptation.
Cd ToCd(const Uv& uv) {
  return {(4.0f - uv.u - 10.0f * uv.v) / uv.v, (1.708f * uv.v + 0.404f - 1.481f * uv.u) / uv.v};
}

// With Y scaled so that white is 100, this gives 25 × 4.6416 - 17 ≈ 99.04.
float WhiteLightness(float Y) { return 25.0f * std::pow(Y, 0.333333f) - 17.0f; }

// CMCCAT2000 and its inverse (the inverse worked out in double and held in single precision).
constexpr double kCmcCatD[3][3] = {
    {0.7982, 0.3389, -0.1371},
    {-0.5918, 1.5512, 0.0406},
    {0.0008, 0.0239, 0.9753},
};

struct Matrix3 {
  float m[3][3];
};

constexpr Matrix3 ToFloat(const double (&a)[3][3]) {
  Matrix3 r{};
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) r.m[i][j] = static_cast<float>(a[i][j]);
  }
  return r;
}

// Builds the inverse as the adjugate over the determinant, reusing the first-row cofactors for the
// determinant. The work is done in double and rounded to float once, in constexpr, so
// kCmcCatInverse is fixed at compile time.
constexpr Matrix3 InverseOf(const double (&a)[3][3]) {
  const double c00 = a[1][1] * a[2][2] - a[1][2] * a[2][1];
  const double c01 = a[1][2] * a[2][0] - a[1][0] * a[2][2];
  const double c02 = a[1][0] * a[2][1] - a[1][1] * a[2][0];
  const double det = a[0][0] * c00 + a[0][1] * c01 + a[0][2] * c02;
  double r[3][3] = {};
  r[0][0] = c00 / det;
  r[1][0] = c01 / det;
  r[2][0] = c02 / det;
  r[0][1] = (a[0][2] * a[2][1] - a[0][1] * a[2][2]) / det;
  r[1][1] = (a[0][0] * a[2][2] - a[0][2] * a[2][0]) / det;
  r[2][1] = (a[0][1] * a[2][0] - a[0][0] * a[2][1]) / det;
  r[0][2] = (a[0][1] * a[1][2] - a[0][2] * a[1][1]) / det;
  r[1][2] = (a[0][2] * a[1][0] - a[0][0] * a[1][2]) / det;
  r[2][2] = (a[0][0] * a[1][1] - a[0][1] * a[1][0]) / det;
  return ToFloat(r);
}

constexpr Matrix3 kCmcCat = ToFloat(kCmcCatD);
constexpr Matrix3 kCmcCatInverse = InverseOf(kCmcCatD);

void Apply(const Matrix3& m, const float in[3], float out[3]) {
  for (int i = 0; i < 3; ++i) out[i] = m.m[i][0] * in[0] + m.m[i][1] * in[1] + m.m[i][2] * in[2];
}

// Maps all three XYZ values into CMCCAT2000 space, scales each sample channel by the ratio of the
// reference white to the test white, and maps back. In MeterCqs both whites have Y = 100, so
// luminanceRatio is 1.
Xyz AdaptCmcCat2000(const Xyz& sample, const Xyz& testWhite, const Xyz& refWhite) {
  const float wk[3] = {testWhite.X, testWhite.Y, testWhite.Z};
  const float wr[3] = {refWhite.X, refWhite.Y, refWhite.Z};
  const float s[3] = {sample.X, sample.Y, sample.Z};
  float rgbK[3], rgbR[3], rgbS[3];
  Apply(kCmcCat, wk, rgbK);
  Apply(kCmcCat, wr, rgbR);
  Apply(kCmcCat, s, rgbS);
  const float luminanceRatio = testWhite.Y / refWhite.Y;
  float adapted[3];
  for (int c = 0; c < 3; ++c) adapted[c] = rgbR[c] / rgbK[c] * luminanceRatio * rgbS[c];
  float out[3];
  Apply(kCmcCatInverse, adapted, out);
  return {out[0], out[1], out[2]};
}

struct Lab {
  float L;
  float a;
  float b;
};

// Negative ratios are clamped to 0 before the cube root, and no linear segment is used near zero.
float CqsLabF(float t) { return std::pow(t > 0.0f ? t : 0.0f, 0.3333f); }

Lab CqsLab(const Xyz& t, const Xyz& white) {
  const float fx = CqsLabF(t.X / white.X);
  const float fy = CqsLabF(t.Y / white.Y);
  const float fz = CqsLabF(t.Z / white.Z);
  return {116.0f * fy - 16.0f, 500.0f * (fx - fy), 200.0f * (fy - fz)};
}

// Keeps scores positive and nearly unchanged when they are high. x = 100 gives about 100.0005, x =
// 0 gives 10 ln 2 ≈ 6.93, and large negative x approaches 0.
float CqsScale(float x) { return 10.0f * std::log(std::exp(x / 10.0f) + 1.0f); }

// Sums the signed area under each edge, with the closing edge running from the last point back to
// the first. The sign follows the winding order, so callers take fabs.
float PolygonArea(const float* u, const float* v, int n) {
  float area = 0.0f;
  for (int k = 0; k + 1 < n; ++k) area += (u[k + 1] - u[k]) * (v[k + 1] + v[k]) * 0.5f;
  area += (u[0] - u[n - 1]) * (v[0] + v[n - 1]) * 0.5f;
  return area;
}

// 1 / 0.007354, the area of samples 1..8 under the equal-energy illuminant.
constexpr float kEqualEnergyGamutScale = 135.98041881968996f;

}  // namespace

// Scales both whites to Y = 100 and adapts each test sample with the c, d ratios of the two
// whites. Each sample's W*U*V* distance then gives Ri = 100 - 4.6 ΔE. r receives the kTcsCount
// sample scores. r[15] holds their sum divided by 15, and ra is the mean of the first eight.
int MeterCri(const float* grid, const float* spectrum, int count, float cct, float r[16],
             float* ra) {
  if (const int code = CheckInput(grid, spectrum, count, cct)) return code;
  float reference[kGrid5nm];
  if (const int code = RenderingReference(grid, reference, cct)) return code;
  Xyz refWhite, testWhite;
  if (const int code = Tristimulus2(grid, reference, nullptr, kMeterSimpson38, &refWhite))
    return code;
  if (const int code = Tristimulus2(grid, spectrum, nullptr, kMeterSimpson38, &testWhite))
    return code;
  // Example: a white with Y = 12.5 gives a factor of 8, which brings it to 100.
  const float kRef = 100.0f / refWhite.Y;
  const float kTest = 100.0f / testWhite.Y;
  Uv uvRef, uvTest;
  if (const int code = Uv1960Of(refWhite, &uvRef)) return code;
  if (const int code = Uv1960Of(testWhite, &uvTest)) return code;
  const Cd cdRef = ToCd(uvRef);
  const Cd cdTest = ToCd(uvTest);

  float values[15];
  for (int i = 0; i < kTcsCount; ++i) {
    Xyz underRef, underTest;
    if (const int code =
            Tristimulus2(grid, reference, tables::kTcs[i], kMeterSimpson38, &underRef)) {
      return code;
    }
    if (const int code =
            Tristimulus2(grid, spectrum, tables::kTcs[i], kMeterSimpson38, &underTest)) {
      return code;
    }
    underRef = Scaled(underRef, kRef);
    underTest = Scaled(underTest, kTest);
    Uv uvRefSample, uvTestSample;
    if (const int code = Uv1960Of(underRef, &uvRefSample)) return code;
    if (const int code = Uv1960Of(underTest, &uvTestSample)) return code;

    const Cd cdSample = ToCd(uvTestSample);
    // Each sample's c and d are scaled by the ratio of the reference white to the test white.
    const float c = cdRef.c / cdTest.c * cdSample.c;
    const float d = cdRef.d / cdTest.d * cdSample.d;
    const float denom = 16.518f + 1.481f * c - d;
    // Turns the adapted c and d back into 1960 u and v.
    const float uAdapted = (10.872f + 0.404f * c - 4.0f * d) / denom;
    const float vAdapted = 5.52f / denom;

    // The reference sample is placed relative to the reference white by its own u and v. The test
    // sample uses its adapted u and v, which are also measured from the reference white.
    const float wRef = WhiteLightness(underRef.Y);
    const float uStarRef = 13.0f * wRef * (uvRefSample.u - uvRef.u);
    const float vStarRef = 13.0f * wRef * (uvRefSample.v - uvRef.v);
    const float wTest = WhiteLightness(underTest.Y);
    const float uStarTest = 13.0f * wTest * (uAdapted - uvRef.u);
    const float vStarTest = 13.0f * wTest * (vAdapted - uvRef.v);
    const float dU = uStarRef - uStarTest;
    const float dV = vStarRef - vStarTest;
    const float dW = wRef - wTest;
    values[i] = 100.0f - 4.6f * std::sqrt(dU * dU + dV * dV + dW * dW);
  }
  float sum8 = 0.0f;
  for (int i = 0; i < 8; ++i) sum8 += values[i];
  float sum15 = 0.0f;
  for (int i = 0; i < kTcsCount; ++i) sum15 += values[i];
  for (int i = 0; i < kTcsCount; ++i) r[i] = values[i];
  r[15] = sum15 * (1.0f / 15.0f);
  *ra = sum8 * 0.125f;
  return kMeterOk;
}

// Scales both whites to Y = 100, maps each test sample to the reference white with CMCCAT2000, and
// compares the two in Lab relative to the reference white. Each sample's difference, with any
// chroma gain taken out, sets q[i]. qa comes from the root mean square of those differences.
int MeterCqs(const float* grid, const float* spectrum, int count, float cct, float q[15],
             float* qa) {
  if (const int code = CheckInput(grid, spectrum, count, cct)) return code;
  float reference[kGrid5nm];
  if (const int code = RenderingReference(grid, reference, cct)) return code;
  Xyz refWhiteRaw, testWhiteRaw;
  if (const int code = Tristimulus2(grid, reference, nullptr, kMeterSimpson38, &refWhiteRaw)) {
    return code;
  }
  if (const int code = Tristimulus2(grid, spectrum, nullptr, kMeterSimpson38, &testWhiteRaw)) {
    return code;
  }
  const float kRef = 100.0f / refWhiteRaw.Y;
  const float kTest = 100.0f / testWhiteRaw.Y;
  const Xyz refWhite = Scaled(refWhiteRaw, kRef);
  const Xyz testWhite = Scaled(testWhiteRaw, kTest);

  float values[15];
  float sumSquares = 0.0f;
  for (int i = 0; i < kCqsCount; ++i) {
    Xyz underRef, underTest;
    if (const int code =
            Tristimulus2(grid, reference, tables::kCqs[i], kMeterSimpson38, &underRef)) {
      return code;
    }
    if (const int code =
            Tristimulus2(grid, spectrum, tables::kCqs[i], kMeterSimpson38, &underTest)) {
      return code;
    }
    underRef = Scaled(underRef, kRef);
    // The test sample is scaled by kTest before adaptation so that it shares units with testWhite.
    const Xyz adapted = AdaptCmcCat2000(Scaled(underTest, kTest), testWhite, refWhite);
    const Lab labRef = CqsLab(underRef, refWhite);
    const Lab labTest = CqsLab(adapted, refWhite);
    const float dL = labTest.L - labRef.L;
    const float da = labTest.a - labRef.a;
    const float db = labTest.b - labRef.b;
    const float dE = std::sqrt(dL * dL + da * da + db * db);
    const float dC = std::sqrt(labTest.a * labTest.a + labTest.b * labTest.b) -
                     std::sqrt(labRef.a * labRef.a + labRef.b * labRef.b);
    // A gain in chroma is not held against the source; rounding must not make a NaN of an
    // unchanged sample.
    float dESaturation = dE;
    if (dC >= 0.0f) {
      const float remainder = dE * dE - dC * dC;
      // Example: dE = 5 and dC = 3 give sqrt(25 - 9) = 4.
      dESaturation = std::sqrt(remainder > 0.0f ? remainder : 0.0f);
    }
    // Example: a difference of 5 gives 100 - 16 = 84, and CqsScale(84) ≈ 84.0002.
    values[i] = CqsScale(100.0f - 3.2f * dESaturation);
    sumSquares += dESaturation * dESaturation;
  }
  for (int i = 0; i < kCqsCount; ++i) q[i] = values[i];
  *qa = CqsScale(100.0f - 3.2f * std::sqrt(sumSquares / 15.0f));
  return kMeterOk;
}

// Finds u', v' for every sample under the source and under the blended reference. g[0] is the area
// of the first eight test points measured against kEqualEnergyGamutScale. g[1] is the ratio of
// test to reference area over the first eight samples, and g[2] is that ratio over all kTcsCount
// samples.
int MeterGamut(const float* grid, const float* spectrum, int count, float cct, float g[3]) {
  if (const int code = CheckInput(grid, spectrum, count, cct)) return code;
  float reference[kGrid5nm];
  if (const int code = MeterBlendReference(grid, reference, kGrid5nm, cct, 5000, 5000)) return code;
  float uTest[kTcsCount], vTest[kTcsCount], uRef[kTcsCount], vRef[kTcsCount];
  for (int i = 0; i < kTcsCount; ++i) {
    Xyz underTest, underRef;
    if (const int code =
            Tristimulus2(grid, spectrum, tables::kTcs[i], kMeterSimpson38, &underTest)) {
      return code;
    }
    if (const int code =
            Tristimulus2(grid, reference, tables::kTcs[i], kMeterSimpson38, &underRef)) {
      return code;
    }
    const float sumTest = underTest.X + underTest.Y + underTest.Z;
    const float sumRef = underRef.X + underRef.Y + underRef.Z;
    if (const int code =
            MeterUvPrime(underTest.X / sumTest, underTest.Y / sumTest, &uTest[i], &vTest[i])) {
      return code;
    }
    if (const int code =
            MeterUvPrime(underRef.X / sumRef, underRef.Y / sumRef, &uRef[i], &vRef[i])) {
      return code;
    }
  }
  const float area8Test = PolygonArea(uTest, vTest, 8);
  const float area8Ref = PolygonArea(uRef, vRef, 8);
  const float area15Test = PolygonArea(uTest, vTest, kTcsCount);
  const float area15Ref = PolygonArea(uRef, vRef, kTcsCount);
  // Example: a test area of 0.007354 gives 100.
  g[0] = std::fabs(area8Test * kEqualEnergyGamutScale * 100.0f);
  g[1] = std::fabs(area8Test / area8Ref * 100.0f);
  g[2] = std::fabs(area15Test / area15Ref * 100.0f);
  return kMeterOk;
}

}  // namespace meterlink
