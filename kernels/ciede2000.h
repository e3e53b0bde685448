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

// The hue angle of (a, b) in radians, 0..2π; 0 for a neutral colour.
template <typename T, typename Angles>
T HueAngle(T b, T a) {
  if (a == T(0) && b == T(0)) return T(0);
  const T h = std::atan2(b, a);
  return h < T(0) ? h + Angles::kTwoPi : h;
}

template <typename T>
T Pow7(T x) {
  const T x2 = x * x;
  return x2 * x2 * x2 * x;
}

template <typename T, typename Angles>
T DeltaE2000(const T lab1[3], const T lab2[3]) {
  constexpr T kPi = Angles::kPi;
  constexpr T kTwoPi = Angles::kTwoPi;
  constexpr T kDegToRad = kPi / T(180);
  const T pow25To7 = T(6103515625.0);  // 25^7
  const T c1 = std::sqrt(lab1[1] * lab1[1] + lab1[2] * lab1[2]);
  const T c2 = std::sqrt(lab2[1] * lab2[1] + lab2[2] * lab2[2]);
  const T cMean7 = Pow7((c1 + c2) / T(2));
  const T g = T(0.5) * (T(1) - std::sqrt(cMean7 / (cMean7 + pow25To7)));
  const T a1 = (T(1) + g) * lab1[1];
  const T a2 = (T(1) + g) * lab2[1];
  const T c1p = std::sqrt(a1 * a1 + lab1[2] * lab1[2]);
  const T c2p = std::sqrt(a2 * a2 + lab2[2] * lab2[2]);
  const T h1p = HueAngle<T, Angles>(lab1[2], a1);
  const T h2p = HueAngle<T, Angles>(lab2[2], a2);
  const bool achromatic = c1p * c2p == T(0);

  const T dL = lab2[0] - lab1[0];
  const T dC = c2p - c1p;
  T dh = T(0);
  if (!achromatic) {
    dh = h2p - h1p;
    if (dh > kPi) {
      dh -= kTwoPi;
    } else if (dh < -kPi) {
      dh += kTwoPi;
    }
  }
  const T dH = T(2) * std::sqrt(c1p * c2p) * std::sin(dh / T(2));

  const T lMean = (lab1[0] + lab2[0]) / T(2);
  const T cMeanP = (c1p + c2p) / T(2);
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

  const T t = T(1) - T(0.17) * std::cos(hMean - T(30) * kDegToRad) +
              T(0.24) * std::cos(T(2) * hMean) +
              T(0.32) * std::cos(T(3) * hMean + T(6) * kDegToRad) -
              T(0.20) * std::cos(T(4) * hMean - T(63) * kDegToRad);
  const T lOffset2 = (lMean - T(50)) * (lMean - T(50));
  const T sl = T(1) + T(0.015) * lOffset2 / std::sqrt(T(20) + lOffset2);
  const T sc = T(1) + T(0.045) * cMeanP;
  const T sh = T(1) + T(0.015) * cMeanP * t;
  const T hueOffset = (hMean - T(275) * kDegToRad) / (T(25) * kDegToRad);
  const T dTheta = T(30) * kDegToRad * std::exp(-hueOffset * hueOffset);
  const T cMeanP7 = Pow7(cMeanP);
  const T rc = T(2) * std::sqrt(cMeanP7 / (cMeanP7 + pow25To7));
  const T rt = -std::sin(T(2) * dTheta) * rc;

  const T l = dL / sl;
  const T c = dC / sc;
  const T h = dH / sh;
  return std::sqrt(l * l + c * c + h * h + rt * c * h);
}

}  // namespace kernels
