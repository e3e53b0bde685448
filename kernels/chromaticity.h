// Uniform chromaticity coordinates from (x, y) on a number type T, for the engine (double) and
// the device library (float).
#pragma once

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

}  // namespace kernels
