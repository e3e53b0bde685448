// CIECAM02 and CAM02-UCS under the viewing conditions of TM-30 (La = 100 cd/m², Yb = 20,
// Yw = 100, average surround), step by step on a number type T: the engine evaluates them on
// double, the device library on float, and the engine's vector rows on whole vectors of doubles.
//
// The model's fixed constants are single precision, so they are written as floats and widened
// for double; the matrices are decimals whose double rounds to the same float as the decimal
// itself. The steps stop at the transcendental functions (powers, the logarithm, the hue's
// cosine and sine), which each caller takes in its own way: the device library one sample at a
// time through the hue angle, the engine straight from a and b, one sample or a whole row at a
// time.
#pragma once

#include <cmath>

#include "kernels/matrix3.h"

namespace kernels {

// Every step is forced inline: on the engine's rows it must never become a real call that a
// vector crosses (the calling conventions for vectors differ between instruction sets).
//
// The scalar type of the constants that meet a value of type T. The engine's vector rows
// specialise it for their vector types, whose arithmetic with a scalar works lane by lane.
template <typename T>
struct Cam02Scalar {
  using Type = T;
};
template <typename T>
using Cam02ScalarOf = typename Cam02Scalar<T>::Type;

// CAT02 from XYZ to sharpened cone responses, its inverse, and Hunt-Pointer-Estevez from XYZ.
template <typename T>
inline constexpr T kCat02[3][3] = {
    {T(0.7328), T(0.4296), T(-0.1624)},
    {T(-0.7036), T(1.6975), T(0.0061)},
    {T(0.003), T(0.0136), T(0.9834)},
};
template <typename T>
inline constexpr T kCat02Inverse[3][3] = {
    {T(1.096124), T(-0.278869), T(0.182745)},
    {T(0.454369), T(0.473533), T(0.072098)},
    {T(-0.009628), T(-0.005698), T(1.015326)},
};
template <typename T>
inline constexpr T kHpe[3][3] = {
    {T(0.38971), T(0.68898), T(-0.07868)},
    {T(-0.22981), T(1.1834), T(0.04641)},
    {T(0.0), T(0.0), T(1.0)},
};

// Viewing conditions of the evaluation.
template <typename T>
inline constexpr T kCam02AdaptingLuminance = T(100);  // La, cd/m²
template <typename T>
inline constexpr T kCam02Background = T(20);  // Yb
template <typename T>
inline constexpr T kCam02WhiteY = T(100);  // Yw
template <typename T>
inline constexpr T kCam02SurroundC = T(0.69);  // c, average surround
template <typename T>
inline constexpr T kCam02SurroundNc = T(1);  // Nc

// Terms of CIECAM02 that depend only on the viewing conditions.
template <typename T>
struct Cam02Viewing {
  T fl;            // luminance-level adaptation factor F_L
  T n;             // Yb / Yw
  T nbb;           // N_bb = N_cb
  T z;             // base exponent of J
  T flQuarter;     // F_L^0.25
  T chromaFactor;  // (1.64 - 0.29^n)^0.73
};

template <typename T>
Cam02Viewing<T> MakeCam02Viewing() {
  Cam02Viewing<T> vc{};
  const T la5 = T(5) * kCam02AdaptingLuminance<T>;
  const T k = T(1) / (la5 + T(1));
  const T k4 = k * k * k * k;
  vc.fl = T(0.2) * k4 * la5 + T(0.1) * (T(1) - k4) * (T(1) - k4) * std::pow(la5, T(0.3333f));
  vc.n = kCam02Background<T> / kCam02WhiteY<T>;
  vc.nbb = T(0.725) * std::pow(T(1) / vc.n, T(0.2));
  vc.z = T(1.48) + std::sqrt(vc.n);
  vc.flQuarter = std::pow(vc.fl, T(0.25));
  vc.chromaFactor = std::pow(T(1.64f) - std::pow(T(0.29f), vc.n), T(0.73f));
  return vc;
}

// The exponent of A/Aw in J: c·z.
template <typename T>
[[gnu::always_inline]] inline T LightnessExponent(const Cam02Viewing<T>& vc) {
  return kCam02SurroundC<T> * vc.z;
}

// The compression power of the cone responses.
template <typename T>
inline constexpr T kResponsePower = T(0.42f);
// The power of t in the chroma.
template <typename T>
inline constexpr T kChromaPower = T(0.9f);

// Hunt-Pointer-Estevez responses of a sample after the CAT02 gains of its white, each limited
// to >= 0 and scaled by F_L / 100: the arguments of the compression power. S is the scalar
// type of the values V.
template <typename S, typename V>
[[gnu::always_inline]] inline void ConeResponseArguments(S fl, const S gain[3], const V xyz[3],
                                                         V out[3]) {
  V rgb[3];
  Apply3x3(kCat02<S>, xyz, rgb);
  for (int c = 0; c < 3; ++c) rgb[c] *= gain[c];
  V adaptedXyz[3];
  Apply3x3(kCat02Inverse<S>, rgb, adaptedXyz);
  V hpe[3];
  Apply3x3(kHpe<S>, adaptedXyz, hpe);
  for (int c = 0; c < 3; ++c) out[c] = fl * (hpe[c] < S(0) ? V{} : hpe[c]) / S(100);
}

// The post-adaptation response R', G' or B' from the power p of its cone response argument.
template <typename T>
[[gnu::always_inline]] inline T CompressedResponse(T p) {
  using S = Cam02ScalarOf<T>;
  return S(400) * p / (S(27.13f) + p) + S(0.1f);
}

// The achromatic response A of R', G', B'.
template <typename T, typename S>
[[gnu::always_inline]] inline T AchromaticResponse(S nbb, const T r[3]) {
  return (S(2) * r[0] + r[1] + r[2] / S(20) - S(0.305)) * nbb;
}

// The opponent coordinates a and b of R', G', B'.
template <typename T>
[[gnu::always_inline]] inline T OpponentA(const T r[3]) {
  using S = Cam02ScalarOf<T>;
  return r[0] - S(12) * r[1] / S(11) + r[2] / S(11);
}
template <typename T>
[[gnu::always_inline]] inline T OpponentB(const T r[3]) {
  using S = Cam02ScalarOf<T>;
  return (r[0] + r[1] - S(2) * r[2]) / S(9);
}

// cos 2 and sin 2 for the angle-sum rule below. They belong to the rule, not to the model, so
// they are written to double precision.
template <typename T>
inline constexpr T kCosOf2Rad = T(-0.41614683654714241);
template <typename T>
inline constexpr T kSinOf2Rad = T(0.90929742682568170);

// cos(h + 2 rad), the argument of the eccentricity, from cos h and sin h by the angle-sum rule:
// for a caller that has cos h and sin h from a and b, not the hue angle.
template <typename T>
[[gnu::always_inline]] inline T CosHuePlus2(T cosHue, T sinHue) {
  using S = Cam02ScalarOf<T>;
  return cosHue * kCosOf2Rad<S> - sinHue * kSinOf2Rad<S>;
}

// The eccentricity factor e_t from cos(h + 2 rad).
template <typename T>
[[gnu::always_inline]] inline T Eccentricity(T cosHuePlus2) {
  using S = Cam02ScalarOf<T>;
  return S(0.25) * (cosHuePlus2 + S(3.8f));
}

// t of the chroma from the eccentricity, the length of (a, b) and R', G', B'.
template <typename T, typename S>
[[gnu::always_inline]] inline T ChromaBase(const Cam02Viewing<S>& vc, T et, T radius,
                                           const T r[3]) {
  const S factor = S(3846.15380859375) * kCam02SurroundNc<S> * vc.nbb;
  return (factor * et * radius) / (r[0] + r[1] + S(1.05f) * r[2]);
}

// The colourfulness M from t^0.9 and the lightness J.
template <typename T, typename S>
[[gnu::always_inline]] inline T Colourfulness(const Cam02Viewing<S>& vc, T tPower,
                                              T sqrtOfLightnessShare) {
  const T chroma = tPower * sqrtOfLightnessShare * vc.chromaFactor;
  return chroma * vc.flQuarter;
}

// The argument 1 + 0.0228·M of the logarithm of CAM02-UCS's M'.
template <typename T>
[[gnu::always_inline]] inline T UcsColourfulnessArgument(T colourfulness) {
  using S = Cam02ScalarOf<T>;
  return S(1) + S(0.0228f) * colourfulness;
}

// M' from the logarithm of its argument.
template <typename T>
[[gnu::always_inline]] inline T UcsColourfulness(T logArgument) {
  using S = Cam02ScalarOf<T>;
  return logArgument * S(43.859649658203125);
}

// J' from J.
template <typename T>
[[gnu::always_inline]] inline T UcsLightness(T lightness) {
  using S = Cam02ScalarOf<T>;
  return S(1.7f) * lightness / (S(1) + S(0.007f) * lightness);
}

}  // namespace kernels
