// The steps of the TLCI's model camera and display on a number type T, shared by the engine
// (double) and the device library (float); each keeps its own matrices.
//
// The camera and display constants are single precision in the method, so they are written as
// floats and widened for double. The CIELAB constants are decimals whose double rounds to the
// same float as the decimal itself.
#pragma once

#include <cmath>

#include "kernels/matrix3.h"

namespace kernels {

// BT.709 camera transfer: linear below the knee, a power above it.
template <typename T>
T CameraTransfer(T v) {
  if (v < T(0.018f)) return T(4.5f) * v;
  return T(1.099f) * std::pow(v, T(0.45f)) - T(0.099f);
}

// Display transfer. A negative camera signal has no real power; the NaN it gives is taken as 0
// by the CIELAB step.
template <typename T>
T DisplayTransfer(T v) {
  return std::pow(v, T(2.4f));
}

// The CIELAB f of a ratio already limited to >= 0: a cube-like root above the knee, a straight
// line below it.
template <typename T>
T TlciLabF(T t) {
  if (t >= T(0.00885645)) return std::pow(t, T(0.3333));
  return T(0.3333333) * T(23.3611111) * t + T(16) / T(116);
}

// CIELAB from the three ratios to the white; "!(t >= 0)" takes a negative or NaN ratio as 0.
template <typename T>
void TlciCieLab(T xRatio, T yRatio, T zRatio, T lab[3]) {
  if (!(xRatio >= T(0))) xRatio = T(0);
  if (!(yRatio >= T(0))) yRatio = T(0);
  if (!(zRatio >= T(0))) zRatio = T(0);
  const T fx = TlciLabF(xRatio);
  const T fy = TlciLabF(yRatio);
  const T fz = TlciLabF(zRatio);
  lab[0] = T(116) * fy - T(16);
  lab[1] = T(500) * (fx - fy);
  lab[2] = T(200) * (fy - fz);
}

}  // namespace kernels
