// The per-sample steps of the colour rendering index, the Colour Quality Scale and the gamut
// areas on a number type T, shared by the engine (double) and the device library (float).
// How the samples are lit and summed, and how a failure is reported, stay with each library.
//
// Every constant is a decimal whose double rounds to the same float as the decimal itself, so
// the float instantiation does exactly the single-precision operations of a float-only version.
#pragma once

#include <cmath>

#include "kernels/matrix3.h"
#include "kernels/soft_floor.h"

namespace kernels {

template <typename T>
struct Xyz {
  T X = T(0);
  T Y = T(0);
  T Z = T(0);
};

template <typename T>
Xyz<T> Scaled(const Xyz<T>& t, T k) {
  return {t.X * k, t.Y * k, t.Z * k};
}

template <typename T>
bool HasNegative(const Xyz<T>& t) {
  return t.X < T(0) || t.Y < T(0) || t.Z < T(0);
}

// ---- CIE 13.3 colour rendering index ---------------------------------------------------------

template <typename T>
struct Uv {
  T u = T(0);
  T v = T(0);
};

// The c, d coordinates of the von Kries adaptation.
template <typename T>
struct Cd {
  T c;
  T d;
};

template <typename T>
Cd<T> ToCd(const Uv<T>& uv) {
  return {(T(4) - uv.u - T(10) * uv.v) / uv.v,
          (T(1.708) * uv.v + T(0.404) - T(1.481) * uv.u) / uv.v};
}

// W* of the U*V*W* space from a Y on the 0..100 scale.
template <typename T>
T WhiteLightness(T Y) {
  return T(25) * std::pow(Y, T(0.333333)) - T(17);
}

// The whites both samples are judged against: the reference's (u, v) and the (c, d) of both.
template <typename T>
struct CriWhites {
  Uv<T> uvRef;
  Cd<T> cdRef;
  Cd<T> cdTest;
};

// The special index Ri of one sample from its Y (scaled to a white of 100) and (u, v) under
// the reference and under the test light: the test colour adapted to the reference white by
// von Kries, then 100 - 4.6 ΔE in U*V*W*.
template <typename T>
T CriSampleIndex(const CriWhites<T>& whites, T yRef, const Uv<T>& uvRefSample, T yTest,
                 const Uv<T>& uvTestSample) {
  const Cd<T> cdSample = ToCd(uvTestSample);
  const T c = whites.cdRef.c / whites.cdTest.c * cdSample.c;
  const T d = whites.cdRef.d / whites.cdTest.d * cdSample.d;
  const T denom = T(16.518) + T(1.481) * c - d;
  const T uAdapted = (T(10.872) + T(0.404) * c - T(4) * d) / denom;
  const T vAdapted = T(5.52) / denom;

  const Uv<T>& uvRef = whites.uvRef;
  const T wRef = WhiteLightness(yRef);
  const T uStarRef = T(13) * wRef * (uvRefSample.u - uvRef.u);
  const T vStarRef = T(13) * wRef * (uvRefSample.v - uvRef.v);
  const T wTest = WhiteLightness(yTest);
  const T uStarTest = T(13) * wTest * (uAdapted - uvRef.u);
  const T vStarTest = T(13) * wTest * (vAdapted - uvRef.v);

  const T dU = uStarRef - uStarTest;
  const T dV = vStarRef - vStarTest;
  const T dW = wRef - wTest;
  return T(100) - T(4.6) * std::sqrt(dU * dU + dV * dV + dW * dW);
}

// Ra, the mean of R1..R8, and Re, the mean of all fifteen.
template <typename T>
void CriMeans(const T r[15], T* ra, T* re) {
  T sum8 = T(0);
  for (int i = 0; i < 8; ++i) sum8 += r[i];
  T sum15 = T(0);
  for (int i = 0; i < 15; ++i) sum15 += r[i];
  *re = sum15 * (T(1) / T(15));
  *ra = sum8 * T(0.125);
}

// ---- Colour Quality Scale --------------------------------------------------------------------

// Full (D = 1) CMCCAT2000 adaptation of a sample seen under the test white to the reference
// white, with the library's own matrix and inverse.
template <typename T>
Xyz<T> AdaptCmcCat2000(const T (&matrix)[3][3], const T (&inverse)[3][3], const Xyz<T>& sample,
                       const Xyz<T>& testWhite, const Xyz<T>& refWhite) {
  const T wk[3] = {testWhite.X, testWhite.Y, testWhite.Z};
  const T wr[3] = {refWhite.X, refWhite.Y, refWhite.Z};
  const T s[3] = {sample.X, sample.Y, sample.Z};
  T rgbK[3], rgbR[3], rgbS[3];
  Apply3x3(matrix, wk, rgbK);
  Apply3x3(matrix, wr, rgbR);
  Apply3x3(matrix, s, rgbS);
  const T luminanceRatio = testWhite.Y / refWhite.Y;
  T adapted[3];
  for (int c = 0; c < 3; ++c) adapted[c] = rgbR[c] / rgbK[c] * luminanceRatio * rgbS[c];
  T out[3];
  Apply3x3(inverse, adapted, out);
  return {out[0], out[1], out[2]};
}

template <typename T>
struct Lab {
  T L;
  T a;
  T b;
};

// CIELAB without the linear segment near black, as the CQS evaluates it: f(t) = max(t, 0)^0.3333
// of each ratio t to the white, the exponent not exactly one third.
template <typename T>
inline constexpr T kCqsLabExponent = T(0.3333);

// The ratio t limited to >= 0 (a NaN to 0), the argument of f's power.
template <typename T>
T CqsLabArgument(T t) {
  return t > T(0) ? t : T(0);
}

template <typename T>
T CqsLabF(T t) {
  return std::pow(CqsLabArgument(t), kCqsLabExponent<T>);
}

// L*, a*, b* from f of X/Xw, Y/Yw and Z/Zw.
template <typename T>
Lab<T> LabFromF(T fx, T fy, T fz) {
  return {T(116) * fy - T(16), T(500) * (fx - fy), T(200) * (fy - fz)};
}

template <typename T>
Lab<T> CqsLab(const Xyz<T>& t, const Xyz<T>& white) {
  const T fx = CqsLabF(t.X / white.X);
  const T fy = CqsLabF(t.Y / white.Y);
  const T fz = CqsLabF(t.Z / white.Z);
  return LabFromF(fx, fy, fz);
}

// ΔE of a sample with a gain in chroma not held against the source. dE >= |dC| in exact
// arithmetic; the floor at 0 keeps rounding from turning an unchanged sample into a NaN.
template <typename T>
T CqsSaturationDifference(const Lab<T>& labRef, const Lab<T>& labTest) {
  const T dL = labTest.L - labRef.L;
  const T da = labTest.a - labRef.a;
  const T db = labTest.b - labRef.b;
  const T dE = std::sqrt(dL * dL + da * da + db * db);
  const T chromaRef = std::sqrt(labRef.a * labRef.a + labRef.b * labRef.b);
  const T chromaTest = std::sqrt(labTest.a * labTest.a + labTest.b * labTest.b);
  const T dC = chromaTest - chromaRef;
  if (!(dC >= T(0))) return dE;
  const T remainder = dE * dE - dC * dC;
  return std::sqrt(remainder > T(0) ? remainder : T(0));
}

// The CQS maps scores onto 0..100 with a soft floor at 0.
template <typename T>
T CqsScale(T x) {
  return SoftFloor(x);
}

// 100 - 3.2·ΔE: the score of a difference before the scale.
template <typename T>
T CqsUnscaledScore(T dE) {
  return T(100) - T(3.2) * dE;
}

// A sample's score from its difference, and Qa from the root mean square of the fifteen.
template <typename T>
T CqsScore(T dE) {
  return CqsScale(CqsUnscaledScore(dE));
}

// ---- gamut areas -----------------------------------------------------------------------------

template <typename T>
T PolygonArea(const T* u, const T* v, int n) {
  T area = T(0);
  for (int k = 0; k + 1 < n; ++k) area += (u[k + 1] - u[k]) * (v[k + 1] + v[k]) * T(0.5);
  area += (u[0] - u[n - 1]) * (v[0] + v[n - 1]) * T(0.5);
  return area;
}

// GAI (samples 1..8 against the equal-energy area, 0.007354), GAI BB8 and GAI BB15 (eight and
// fifteen samples against the reference), in percent, from the (u', v') of the fifteen samples.
template <typename T>
void GamutIndices(const T uTest[15], const T vTest[15], const T uRef[15], const T vRef[15],
                  T g[3]) {
  const T kEqualEnergyScale = T(135.98041881968996);  // 1 / 0.007354
  const T area8Test = PolygonArea(uTest, vTest, 8);
  const T area8Ref = PolygonArea(uRef, vRef, 8);
  const T area15Test = PolygonArea(uTest, vTest, 15);
  const T area15Ref = PolygonArea(uRef, vRef, 15);
  g[0] = std::fabs(area8Test * kEqualEnergyScale * T(100));
  g[1] = std::fabs(area8Test / area8Ref * T(100));
  g[2] = std::fabs(area15Test / area15Ref * T(100));
}

}  // namespace kernels
