// Chromaticity steps on a number type T, for the engine (double) and the device library
// (float): uniform coordinates, the hue angle and distance from the white point, Robertson's
// correlated colour temperature, and the S/P ratio that goes with them in the results. Each
// library keeps its own white point, circle constants and iso-temperature table; every other
// constant is exact in both types or a decimal whose double rounds to the same float as the
// decimal itself.
#pragma once

#include <cmath>

namespace kernels {

// (u, v) = (4x, vScale·y) / (-2x + 12y + 3): vScale 6 gives CIE 1960 (u, v), 9 gives
// CIE 1976 (u', v'). Returns false, writing nothing, when the denominator is 0.
template <typename T>
bool XyToUcs(T x, T y, T vScale, T* u, T* v) {
  const T d = T(-2) * x + T(12) * y + T(3);
  if (d == T(0)) return false;
  *u = T(4) * x / d;
  *v = vScale * y / d;
  return true;
}

// The angle of the direction (dx, dy) from the white point, for dx != 0, in -1.5 .. 2π - 1.5
// so that the spectral locus from 780 nm to 380 nm is one rising range. Angles supplies static
// constexpr T kPi and kTwoPi.
template <typename T, typename Angles>
T HueAngleFromWhite(T dx, T dy) {
  T a = std::atan(dy / dx);
  if (dx < T(0)) a += dy >= T(0) ? Angles::kPi : -Angles::kPi;
  if (a < T(-1.5)) a += Angles::kTwoPi;
  return a;
}

template <typename T>
T DistanceFromWhite(T x, T y, T white) {
  return std::sqrt((x - white) * (x - white) + (y - white) * (y - white));
}

// Robertson's signed distance of (u, v) from the iso-temperature line through (ui, vi) with the
// given slope; norm is √(1 + slope²).
template <typename T>
T IsoTemperatureDistance(T u, T v, T ui, T vi, T slope, T norm) {
  return ((u - ui) - (v - vi) * slope) / norm;
}

// The temperature between two neighbouring lines (reciprocal megakelvin mj, mj1) at which the
// distances dj, dj1 of opposite sign interpolate to zero.
template <typename T>
T CctBetweenLines(T mj, T mj1, T dj, T dj1) {
  const T rj = mj * T(1e-6);
  const T rj1 = mj1 * T(1e-6);
  return T(1) / (rj + (rj1 - rj) * dj / (dj - dj1));
}

// The S/P ratio: scotopic over photopic luminance, each with its own maximum efficacy, from
// the scotopic integral Y' and the photopic Y (not 0).
template <typename T>
T ScotopicPhotopicRatio(T yScotopic, T Y) {
  return T(1700.1267) * yScotopic / (Y * T(683.0017));
}

}  // namespace kernels
