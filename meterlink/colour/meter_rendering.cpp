// CIE 13.3 colour rendering, the Colour Quality Scale and the gamut-area indices.
#include "meterlink/colour/meter_rendering.h"

#include <cmath>

#include "kernels/rendering_steps.h"
#include "meterlink/colour/meter_colour.h"
#include "meterlink/colour/meter_tables.h"

namespace meterlink {

namespace {

using Xyz = kernels::Xyz<float>;
using Uv = kernels::Uv<float>;
using kernels::Scaled;

// Grid and CCT checks shared by the rendering routines.
int CheckInput(const float* grid, const float* spectrum, int count, float cct) {
  // Requires exactly 81 points on the 5 nm grid; the negated range test also rejects a NaN CCT.
  if (spectrum == nullptr || count != kGrid5nm || !IsGrid5nm(grid, count)) return kMeterBadGrid;
  if (!(cct >= 1500.0f && cct <= 100000.0f)) return kMeterReferenceCct;
  return kMeterOk;
}

// CRI and CQS judge against Planck up to 5000 K and daylight above.
int RenderingReference(const float* grid, float* out, float cct) {
  // A CCT of exactly 5000 K takes Planck.
  return cct > 5000.0f ? MeterDaylight(grid, out, kGrid5nm, cct)
                       : MeterPlanck(grid, out, kGrid5nm, cct);
}

// Integrates with the 5 nm observer tables, so grid and light must hold 81 points; every caller
// here passes Simpson 3/8.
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

int Uv1960Of(const Xyz& t, Uv* uv) {
  const float sum = t.X + t.Y + t.Z;
  return MeterUv1960(t.X / sum, t.Y / sum, &uv->u, &uv->v);
}

// CMCCAT2000 and its inverse (the inverse worked out in double and held in single precision).
constexpr double kCmcCatD[3][3] = {
    {0.7982, 0.3389, -0.1371},
    {-0.5918, 1.5512, 0.0406},
    {0.0008, 0.0239, 0.9753},
};

// Wraps the array so that a constexpr function can return a float matrix.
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

// The inverse is taken in double at compile time and only then narrowed to float.
constexpr Matrix3 InverseOf(const double (&a)[3][3]) { return ToFloat(kernels::Inverse3x3(a).m); }

constexpr Matrix3 kCmcCat = ToFloat(kCmcCatD);
constexpr Matrix3 kCmcCatInverse = InverseOf(kCmcCatD);

}  // namespace

// The reference white, the test white and the 15 samples under each light are integrated,
// converted to CIE 1960 (u, v) and scored by the kernels.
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
  // One factor per illuminant is applied to its samples, so sample Y values are relative to a
  // white of Y 100.
  const float kRef = 100.0f / refWhite.Y;
  const float kTest = 100.0f / testWhite.Y;
  Uv uvRef, uvTest;
  if (const int code = Uv1960Of(refWhite, &uvRef)) return code;
  if (const int code = Uv1960Of(testWhite, &uvTest)) return code;
  const kernels::CriWhites<float> whites{uvRef, kernels::ToCd(uvRef), kernels::ToCd(uvTest)};

  // Results go to a local array first, so r and ra are written only after all 15 samples succeed;
  // any failing step returns its code with the outputs untouched.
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

    values[i] = kernels::CriSampleIndex(whites, underRef.Y, uvRefSample, underTest.Y, uvTestSample);
  }
  for (int i = 0; i < kTcsCount; ++i) r[i] = values[i];
  // CriMeans fills *ra and r[15] from the 15 sample values.
  kernels::CriMeans(values, ra, &r[15]);
  return kMeterOk;
}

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
  // Unlike in MeterCri, the whites themselves are scaled here, because the adaptation and Lab
  // steps below take them as references.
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
    // The test sample is adapted by CMCCAT2000 from the test white to the reference white before
    // both are taken to Lab relative to the reference white.
    const Xyz adapted = kernels::AdaptCmcCat2000(kCmcCat.m, kCmcCatInverse.m,
                                                 Scaled(underTest, kTest), testWhite, refWhite);
    const float dESaturation = kernels::CqsSaturationDifference(kernels::CqsLab(underRef, refWhite),
                                                                kernels::CqsLab(adapted, refWhite));
    values[i] = kernels::CqsScore(dESaturation);
    // The squares feed Qa: their root mean square over 15 samples is scored the same way as each
    // Qi.
    sumSquares += dESaturation * dESaturation;
  }
  for (int i = 0; i < kCqsCount; ++i) q[i] = values[i];
  *qa = kernels::CqsScore(std::sqrt(sumSquares / 15.0f));
  return kMeterOk;
}

int MeterGamut(const float* grid, const float* spectrum, int count, float cct, float g[3]) {
  if (const int code = CheckInput(grid, spectrum, count, cct)) return code;
  float reference[kGrid5nm];
  // lo = hi = 5000 gives Planck at or below 5000 K and daylight above, the same split as
  // RenderingReference, with no blending.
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
    // No Y scaling is needed because u' and v' depend only on chromaticity; the sums are nonzero
    // after a successful Tristimulus2.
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
  // g is written only after all 15 samples succeed.
  kernels::GamutIndices(uTest, vTest, uRef, vRef, g);
  return kMeterOk;
}

}  // namespace meterlink
