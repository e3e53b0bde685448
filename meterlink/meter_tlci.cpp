// TLCI-2012 (EBU Tech 3355): a model camera and display render 24 patches under the source and
// a reference; Qa summarises the CIEDE2000 differences of the 18 coloured patches.
#include <cmath>

#include "meterlink/meter_colour.h"
#include "meterlink/meter_rendering.h"
#include "meterlink/meter_tables.h"

namespace meterlink {

namespace {

constexpr float kPi = 3.1415927f;
constexpr float kTwoPi = 6.2831855f;
constexpr float kDegToRad = kPi / 180.0f;
// Only the first 18 entries of kTlciPatches are scored.
constexpr int kColouredPatches = 18;
constexpr float kExposure = 0.9f;

constexpr float kCameraMatrix[3][3] = {
    {1.182f, -0.209f, 0.027f},
    {0.107f, 0.89f, 0.003f},
    {0.04f, -0.134f, 1.094f},
};
// Each row sums to 0.93333 + 2 × 0.03333 = 1, so a neutral signal with equal channels passes
// through unchanged.
constexpr float kSatDiagonal = 0.9333333149552345f;
constexpr float kSatOther = 0.033333343267440796f;
constexpr float kSaturationMatrix[3][3] = {
    {kSatDiagonal, kSatOther, kSatOther},
    {kSatOther, kSatDiagonal, kSatOther},
    {kSatOther, kSatOther, kSatDiagonal},
};
// The middle row sums to 1, so display white (1, 1, 1) has Y = 1. The X and Z rows sum to about
// 0.9505 and 1.0891, close to kWhiteX and kWhiteZ.
constexpr float kDisplayToXyz[3][3] = {
    {0.412391f, 0.357584f, 0.180481f},
    {0.212639f, 0.715169f, 0.072192f},
    {0.019331f, 0.119195f, 0.950532f},
};
constexpr float kWhiteX = 0.95047f;
constexpr float kWhiteZ = 1.08883f;

void Apply(const float (&m)[3][3], const float in[3], float out[3]) {
  for (int i = 0; i < 3; ++i) out[i] = m[i][0] * in[0] + m[i][1] * in[1] + m[i][2] * in[2];
}

// The two branches meet at 0.018, where 4.5 × 0.018 = 0.081 and 1.099 × 0.018^0.45 - 0.099 ≈
// 0.0813. Negative input takes the linear branch.
float CameraTransfer(float v) {
  if (v < 0.018f) return 4.5f * v;
  return 1.099f * std::pow(v, 0.45f) - 0.099f;
}

// A negative camera signal has no real power; the NaN it gives counts as 0 in CIELAB.
float DisplayTransfer(float v) { return std::pow(v, 2.4f); }

float LabF(float t) {
  // The linear slope is 0.3333333 × 23.3611111 ≈ 7.787. At the threshold both branches give about
  // 0.2069.
  if (t >= 0.00885645f) return std::pow(t, 0.3333f);
  return 0.3333333f * 23.3611111f * t + 16.0f / 116.0f;
}

void ToLab(float xr, float yr, float zr, float lab[3]) {
  // The negated test also turns a NaN into 0.
  if (!(xr >= 0.0f)) xr = 0.0f;
  if (!(yr >= 0.0f)) yr = 0.0f;
  if (!(zr >= 0.0f)) zr = 0.0f;
  const float fx = LabF(xr), fy = LabF(yr), fz = LabF(zr);
  lab[0] = 116.0f * fy - 16.0f;
  lab[1] = 500.0f * (fx - fy);
  lab[2] = 200.0f * (fy - fz);
}

// The camera signal passes through the camera matrix, the saturation matrix, both transfer curves
// and the display matrix. Lab is taken with X and Z divided by the display white, while Y is used
// as it is.
void Render(const float camera[3], float lab[3]) {
  float matrixed[3], saturated[3], shown[3], xyz[3];
  Apply(kCameraMatrix, camera, matrixed);
  Apply(kSaturationMatrix, matrixed, saturated);
  for (int c = 0; c < 3; ++c) shown[c] = DisplayTransfer(CameraTransfer(saturated[c]));
  Apply(kDisplayToXyz, shown, xyz);
  ToLab(xyz[0] / kWhiteX, xyz[1], xyz[2] / kWhiteZ, lab);
}

// The hue lies in [0, 2π) radians. It is 0 when both a and b are 0.
float Hue(float b, float a) {
  if (a == 0.0f && b == 0.0f) return 0.0f;
  const float h = std::atan2(b, a);
  return h < 0.0f ? h + kTwoPi : h;
}

float Pow7(float x) {
  const float x2 = x * x;
  return x2 * x2 * x2 * x;
}

float DeltaE2000(const float lab1[3], const float lab2[3]) {
  // This is 25 to the seventh power.
  const float pow25To7 = 6103515625.0f;
  const float c1 = std::sqrt(lab1[1] * lab1[1] + lab1[2] * lab1[2]);
  const float c2 = std::sqrt(lab2[1] * lab2[1] + lab2[2] * lab2[2]);
  const float cMean7 = Pow7((c1 + c2) / 2.0f);
  const float g = 0.5f * (1.0f - std::sqrt(cMean7 / (cMean7 + pow25To7)));
  const float a1 = (1.0f + g) * lab1[1];
  const float a2 = (1.0f + g) * lab2[1];
  const float c1p = std::sqrt(a1 * a1 + lab1[2] * lab1[2]);
  const float c2p = std::sqrt(a2 * a2 + lab2[2] * lab2[2]);
  const float h1p = Hue(lab1[2], a1);
  const float h2p = Hue(lab2[2], a2);
  const bool achromatic = c1p * c2p == 0.0f;
  const float dL = lab2[0] - lab1[0];
  const float dC = c2p - c1p;
  float dh = 0.0f;
  if (!achromatic) {
    dh = h2p - h1p;
    // Example: with h1 = 350° and h2 = 10°, dh = -340°, which wraps to 20°.
    if (dh > kPi) {
      dh -= kTwoPi;
    } else if (dh < -kPi) {
      dh += kTwoPi;
    }
  }
  const float dH = 2.0f * std::sqrt(c1p * c2p) * std::sin(dh / 2.0f);
  const float lMean = (lab1[0] + lab2[0]) / 2.0f;
  const float cMeanP = (c1p + c2p) / 2.0f;
  float hMean = h1p + h2p;
  if (!achromatic) {
    // Example: h1 = 350° and h2 = 10° differ by more than 180°, and their sum of 360° is not below
    // 360°, so the mean is 0°. When either chroma is zero, hMean keeps the plain sum.
    if (std::fabs(h1p - h2p) <= kPi) {
      hMean = (h1p + h2p) / 2.0f;
    } else if (h1p + h2p < kTwoPi) {
      hMean = (h1p + h2p + kTwoPi) / 2.0f;
    } else {
      hMean = (h1p + h2p - kTwoPi) / 2.0f;
    }
  }
  const float t = 1.0f - 0.17f * std::cos(hMean - 30.0f * kDegToRad) +
                  0.24f * std::cos(2.0f * hMean) +
                  0.32f * std::cos(3.0f * hMean + 6.0f * kDegToRad) -
                  0.20f * std::cos(4.0f * hMean - 63.0f * kDegToRad);
  const float lOffset2 = (lMean - 50.0f) * (lMean - 50.0f);
  const float sl = 1.0f + 0.015f * lOffset2 / std::sqrt(20.0f + lOffset2);
  const float sc = 1.0f + 0.045f * cMeanP;
  const float sh = 1.0f + 0.015f * cMeanP * t;
  // All angles are in radians, so the centre of 275° and the width of 25° are converted here.
  const float hueOffset = (hMean - 275.0f * kDegToRad) / (25.0f * kDegToRad);
  const float dTheta = 30.0f * kDegToRad * std::exp(-hueOffset * hueOffset);
  const float cMeanP7 = Pow7(cMeanP);
  const float rc = 2.0f * std::sqrt(cMeanP7 / (cMeanP7 + pow25To7));
  const float rt = -std::sin(2.0f * dTheta) * rc;
  const float l = dL / sl;
  const float c = dC / sc;
  const float h = dH / sh;
  return std::sqrt(l * l + c * c + h * h + rt * c * h);
}

// Camera signals of a light (times a patch, or alone) by the plain sums of the method.
void CameraSignals(const float* grid, const float* light, const float* patch, float out[3]) {
  float lit[kTlciGrid];
  // A null patch gives the signals of the light alone, which the caller uses as the white.
  for (int i = 0; i < kTlciGrid; ++i) lit[i] = patch ? patch[i] * light[i] : light[i];
  out[0] = IntegrateProduct(grid, lit, tables::kTlciCameraR, kTlciGrid, kMeterSum);
  out[1] = IntegrateProduct(grid, lit, tables::kTlciCameraG, kTlciGrid, kMeterSum);
  out[2] = IntegrateProduct(grid, lit, tables::kTlciCameraB, kTlciGrid, kMeterSum);
}

}  // namespace

// Divides the spectrum by its value at the 560 nm index and blends a reference. Each patch's
// camera signals are divided per channel by the white signals reduced to 0.9. Both renderings are
// compared by CIEDE2000, and the fourth-power mean over the 18 patches sets qa.
int MeterTlci(const float* grid, const float* spectrum, int count, float cct, float* qa) {
  if (spectrum == nullptr || !IsGrid5nm(grid, count)) return kMeterBadGrid;
  // Only the first kTlciGrid points of a longer spectrum are used.
  if (count < kTlciGrid) return kMeterTlciPoints;
  if (!(cct >= 1500.0f && cct <= 100000.0f)) return kMeterReferenceCct;
  const float norm = spectrum[kIndex560nm5];
  // A zero at 560 nm is refused before the division.
  if (norm == 0.0f) return kMeterTlciZero560;
  float test[kTlciGrid];
  for (int i = 0; i < kTlciGrid; ++i) test[i] = spectrum[i] / norm;
  float reference[kTlciGrid];
  if (const int code = MeterBlendReference(grid, reference, kTlciGrid, cct, 3400, 5000))
    return code;

  float whiteTest[3], whiteRef[3];
  CameraSignals(grid, test, nullptr, whiteTest);
  CameraSignals(grid, reference, nullptr, whiteRef);
  for (int c = 0; c < 3; ++c) {
    whiteTest[c] *= kExposure;
    whiteRef[c] *= kExposure;
  }
  float sumFourth = 0.0f;
  for (int p = 0; p < kColouredPatches; ++p) {
    float ref[3], tst[3];
    CameraSignals(grid, reference, tables::kTlciPatches[p], ref);
    CameraSignals(grid, test, tables::kTlciPatches[p], tst);
    for (int c = 0; c < 3; ++c) {
      ref[c] /= whiteRef[c];
      tst[c] /= whiteTest[c];
    }
    float labRef[3], labTest[3];
    Render(ref, labRef);
    Render(tst, labTest);
    const float dE = DeltaE2000(labTest, labRef);
    sumFourth += dE * dE * dE * dE;
  }
  const float delta = std::pow(sumFourth / static_cast<float>(kColouredPatches), 0.25f);
  *qa = 100.0f / (std::pow(delta / 3.16f, 2.4f) + 1.0f);
  return kMeterOk;
}

}  // namespace meterlink
