// The steps of the TLCI's model camera and display on a number type T, shared by the engine
// (double) and the device library (float), with their matrices.
//
// The camera and display constants are single precision in the method, so they are written as
// floats and widened for double. The CIELAB constants are decimals whose double rounds to the
// same float as the decimal itself.
#pragma once

#include <cmath>

#include "kernels/matrix3.h"

namespace kernels {

// The circle constants of the colour differences (CIEDE2000 steps of ciede2000.h), truncated to
// twelve decimals.
struct TlciAngles {
  static constexpr double kPi = 3.141592653589;
  static constexpr double kTwoPi = 6.283185307178;
};

// The exposure: the camera's white level is this share of a light's own signals.
template <typename T>
inline constexpr T kTlciExposure = T(0.9f);

// The camera's colour matrix, then its saturation matrix.
template <typename T>
inline constexpr T kTlciCameraMatrix[3][3] = {
    {T(1.182), T(-0.209), T(0.027)},
    {T(0.107), T(0.89), T(0.003)},
    {T(0.04), T(-0.134), T(1.094)},
};
template <typename T>
inline constexpr T kTlciSaturationDiagonal = T(0.9333333149552345);
template <typename T>
inline constexpr T kTlciSaturationOther = T(0.033333343267440796);
template <typename T>
inline constexpr T kTlciSaturationMatrix[3][3] = {
    {kTlciSaturationDiagonal<T>, kTlciSaturationOther<T>, kTlciSaturationOther<T>},
    {kTlciSaturationOther<T>, kTlciSaturationDiagonal<T>, kTlciSaturationOther<T>},
    {kTlciSaturationOther<T>, kTlciSaturationOther<T>, kTlciSaturationDiagonal<T>},
};
// Display primaries (BT.709 / sRGB) to XYZ, and the display's D65 white for CIELAB.
template <typename T>
inline constexpr T kTlciDisplayToXyz[3][3] = {
    {T(0.412391), T(0.357584), T(0.180481)},
    {T(0.212639), T(0.715169), T(0.072192)},
    {T(0.019331), T(0.119195), T(0.950532)},
};
template <typename T>
inline constexpr T kTlciDisplayWhite[3] = {T(0.95047), T(1), T(1.08883)};

// BT.709 camera transfer: slope · v below the knee, gain · v^gamma - offset above it.
template <typename T>
inline constexpr T kTlciCameraKnee = T(0.018f);
template <typename T>
inline constexpr T kTlciCameraSlope = T(4.5f);
template <typename T>
inline constexpr T kTlciCameraGain = T(1.099f);
template <typename T>
inline constexpr T kTlciCameraGamma = T(0.45f);
template <typename T>
inline constexpr T kTlciCameraOffset = T(0.099f);

template <typename T>
T CameraTransfer(T v) {
  if (v < kTlciCameraKnee<T>) return kTlciCameraSlope<T> * v;
  return kTlciCameraGain<T> * std::pow(v, kTlciCameraGamma<T>) - kTlciCameraOffset<T>;
}

// Display transfer. A negative camera signal has no real power; the NaN it gives is taken as 0
// by the CIELAB step.
template <typename T>
inline constexpr T kTlciDisplayGamma = T(2.4f);

template <typename T>
T DisplayTransfer(T v) {
  return std::pow(v, kTlciDisplayGamma<T>);
}

// The CIELAB f of a ratio already limited to >= 0: a cube-like root at and above the knee, the
// straight line TlciLabLine below it.
template <typename T>
inline constexpr T kTlciLabKnee = T(0.00885645);
template <typename T>
inline constexpr T kTlciLabExponent = T(0.3333);

template <typename T>
T TlciLabLine(T t) {
  return T(0.3333333) * T(23.3611111) * t + T(16) / T(116);
}

template <typename T>
T TlciLabF(T t) {
  if (t >= kTlciLabKnee<T>) return std::pow(t, kTlciLabExponent<T>);
  return TlciLabLine(t);
}

// L*, a*, b* from the f of the three ratios.
template <typename T>
void TlciLabFromF(T fx, T fy, T fz, T lab[3]) {
  lab[0] = T(116) * fy - T(16);
  lab[1] = T(500) * (fx - fy);
  lab[2] = T(200) * (fy - fz);
}

// CIELAB from the three ratios to the white; "!(t >= 0)" takes a negative or NaN ratio as 0.
template <typename T>
void TlciCieLab(T xRatio, T yRatio, T zRatio, T lab[3]) {
  if (!(xRatio >= T(0))) xRatio = T(0);
  if (!(yRatio >= T(0))) yRatio = T(0);
  if (!(zRatio >= T(0))) zRatio = T(0);
  TlciLabFromF(TlciLabF(xRatio), TlciLabF(yRatio), TlciLabF(zRatio), lab);
}

// What the model camera and display make of camera signals (already divided by the white
// level), as CIELAB.
template <typename T>
void TlciRender(const T camera[3], T lab[3]) {
  T matrixed[3], saturated[3], shown[3], xyz[3];
  Apply3x3(kTlciCameraMatrix<T>, camera, matrixed);
  Apply3x3(kTlciSaturationMatrix<T>, matrixed, saturated);
  for (int c = 0; c < 3; ++c) shown[c] = DisplayTransfer(CameraTransfer(saturated[c]));
  Apply3x3(kTlciDisplayToXyz<T>, shown, xyz);
  TlciCieLab(xyz[0] / kTlciDisplayWhite<T>[0], xyz[1] / kTlciDisplayWhite<T>[1],
             xyz[2] / kTlciDisplayWhite<T>[2], lab);
}

}  // namespace kernels
