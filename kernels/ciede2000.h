// The CIEDE2000 colour difference on a number type T, for the TLCI of the engine (double) and
// of the device library (float).
//
// Angles supplies the circle constants, static constexpr T kPi and kTwoPi: each library keeps
// its own (the engine's are truncated decimals, the device library's the nearest floats), and
// the differences are sensitive to them in their last digits. Every other constant is a
// decimal whose double rounds to the same float as the decimal itself.
#pragma once

#include <cmath>

namespace kernels {

// The hue angle in radians, 0..2π, of (a, b) from its arc tangent h = atan2(b, a); 0 for a
// neutral colour.
template <typename T, typename Angles>
T HueFromArcTangent(T h, T b, T a) {
  if (a == T(0) && b == T(0)) return T(0);
  return h < T(0) ? h + Angles::kTwoPi : h;
}

// The hue angle of (a, b) in radians, 0..2π; 0 for a neutral colour.
template <typename T, typename Angles>
T HueAngle(T b, T a) {
  if (a == T(0) && b == T(0)) return T(0);
  return HueFromArcTangent<T, Angles>(std::atan2(b, a), b, a);
}

template <typename T>
T Pow7(T x) {
  const T x2 = x * x;
  return x2 * x2 * x2 * x;
}

// The steps of DeltaE2000 between its transcendental functions, so that a caller can take those
// functions over whole rows of colours and still do exactly the same operations.

template <typename T>
inline constexpr T kPow25To7 = T(6103515625.0);  // 25^7

// a* of both colours stretched by G, and their chromas C'.
template <typename T>
struct StretchedChromas {
  T a1, a2;
  T c1p, c2p;
};

template <typename T>
StretchedChromas<T> StretchChromas(const T lab1[3], const T lab2[3]) {
  const T c1 = std::sqrt(lab1[1] * lab1[1] + lab1[2] * lab1[2]);
  const T c2 = std::sqrt(lab2[1] * lab2[1] + lab2[2] * lab2[2]);
  const T cMean7 = Pow7((c1 + c2) / T(2));
  const T g = T(0.5) * (T(1) - std::sqrt(cMean7 / (cMean7 + kPow25To7<T>)));
  StretchedChromas<T> s;
  s.a1 = (T(1) + g) * lab1[1];
  s.a2 = (T(1) + g) * lab2[1];
  s.c1p = std::sqrt(s.a1 * s.a1 + lab1[2] * lab1[2]);
  s.c2p = std::sqrt(s.a2 * s.a2 + lab2[2] * lab2[2]);
  return s;
}

// The hue difference dh and the mean hue, with the rules for a neutral colour and for hues on
// either side of 0; and from the mean hue, the arguments of the four cosines of T and of the
// exponential of Δθ.
template <typename T>
struct HueTerms {
  T dh;
  T cosineArguments[4];
  T exponent;
};

template <typename T, typename Angles>
HueTerms<T> MakeHueTerms(T h1p, T h2p, const StretchedChromas<T>& s) {
  constexpr T kPi = Angles::kPi;
  constexpr T kTwoPi = Angles::kTwoPi;
  constexpr T kDegToRad = kPi / T(180);
  const bool achromatic = s.c1p * s.c2p == T(0);
  HueTerms<T> terms;
  terms.dh = T(0);
  if (!achromatic) {
    terms.dh = h2p - h1p;
    if (terms.dh > kPi) {
      terms.dh -= kTwoPi;
    } else if (terms.dh < -kPi) {
      terms.dh += kTwoPi;
    }
  }
  T hMean = h1p + h2p;
  if (!achromatic) {
    if (std::fabs(h1p - h2p) <= kPi) {
      hMean = (h1p + h2p) / T(2);
    } else if (h1p + h2p < kTwoPi) {
      hMean = (h1p + h2p + kTwoPi) / T(2);
    } else {
      hMean = (h1p + h2p - kTwoPi) / T(2);
    }
  }
  terms.cosineArguments[0] = hMean - T(30) * kDegToRad;
  terms.cosineArguments[1] = T(2) * hMean;
  terms.cosineArguments[2] = T(3) * hMean + T(6) * kDegToRad;
  terms.cosineArguments[3] = T(4) * hMean - T(63) * kDegToRad;
  const T hueOffset = (hMean - T(275) * kDegToRad) / (T(25) * kDegToRad);
  terms.exponent = -hueOffset * hueOffset;
  return terms;
}

// 2Δθ, the argument of R_T's sine, from the exponential of HueTerms::exponent.
template <typename T, typename Angles>
T DoubleRotation(T exponential) {
  constexpr T kDegToRad = Angles::kPi / T(180);
  const T dTheta = T(30) * kDegToRad * exponential;
  return T(2) * dTheta;
}

// ΔE00 from the stretched chromas, the sine of dh / 2, the four cosines of T and the sine of
// 2Δθ.
template <typename T>
T CombineDifference(const T lab1[3], const T lab2[3], const StretchedChromas<T>& s, T sineOfHalfDh,
                    const T cosines[4], T sineOfDoubleRotation) {
  const T dL = lab2[0] - lab1[0];
  const T dC = s.c2p - s.c1p;
  const T dH = T(2) * std::sqrt(s.c1p * s.c2p) * sineOfHalfDh;

  const T lMean = (lab1[0] + lab2[0]) / T(2);
  const T cMeanP = (s.c1p + s.c2p) / T(2);
  const T t = T(1) - T(0.17) * cosines[0] + T(0.24) * cosines[1] + T(0.32) * cosines[2] -
              T(0.20) * cosines[3];
  const T lOffset2 = (lMean - T(50)) * (lMean - T(50));
  const T sl = T(1) + T(0.015) * lOffset2 / std::sqrt(T(20) + lOffset2);
  const T sc = T(1) + T(0.045) * cMeanP;
  const T sh = T(1) + T(0.015) * cMeanP * t;
  const T cMeanP7 = Pow7(cMeanP);
  const T rc = T(2) * std::sqrt(cMeanP7 / (cMeanP7 + kPow25To7<T>));
  const T rt = -sineOfDoubleRotation * rc;

  const T l = dL / sl;
  const T c = dC / sc;
  const T h = dH / sh;
  return std::sqrt(l * l + c * c + h * h + rt * c * h);
}

template <typename T, typename Angles>
T DeltaE2000(const T lab1[3], const T lab2[3]) {
  const StretchedChromas<T> s = StretchChromas(lab1, lab2);
  const T h1p = HueAngle<T, Angles>(lab1[2], s.a1);
  const T h2p = HueAngle<T, Angles>(lab2[2], s.a2);
  const HueTerms<T> terms = MakeHueTerms<T, Angles>(h1p, h2p, s);
  T cosines[4];
  for (int k = 0; k < 4; ++k) cosines[k] = std::cos(terms.cosineArguments[k]);
  const T rotation = DoubleRotation<T, Angles>(std::exp(terms.exponent));
  return CombineDifference(lab1, lab2, s, std::sin(terms.dh / T(2)), cosines, std::sin(rotation));
}

}  // namespace kernels
