// TLCI-2012 (EBU Tech 3355): a model camera and display render 24 patches under the source and
// a reference; Qa summarises the CIEDE2000 differences of the 18 coloured patches.
#include <cmath>

#include "kernels/ciede2000.h"
#include "kernels/tlci_model.h"
#include "meterlink/colour/meter_colour.h"
#include "meterlink/colour/meter_rendering.h"
#include "meterlink/colour/meter_tables.h"

namespace meterlink {

namespace {

constexpr int kColouredPatches = 18;
constexpr float kExposure = 0.9f;

constexpr float kCameraMatrix[3][3] = {
    {1.182f, -0.209f, 0.027f},
    {0.107f, 0.89f, 0.003f},
    {0.04f, -0.134f, 1.094f},
};
constexpr float kSatDiagonal = 0.9333333149552345f;
constexpr float kSatOther = 0.033333343267440796f;
constexpr float kSaturationMatrix[3][3] = {
    {kSatDiagonal, kSatOther, kSatOther},
    {kSatOther, kSatDiagonal, kSatOther},
    {kSatOther, kSatOther, kSatDiagonal},
};
constexpr float kDisplayToXyz[3][3] = {
    {0.412391f, 0.357584f, 0.180481f},
    {0.212639f, 0.715169f, 0.072192f},
    {0.019331f, 0.119195f, 0.950532f},
};
constexpr float kWhiteX = 0.95047f;
constexpr float kWhiteZ = 1.08883f;

// The circle constants of the colour differences, to single precision.
struct FloatAngles {
  static constexpr float kPi = 3.1415927f;
  static constexpr float kTwoPi = 6.2831855f;
};

void Render(const float camera[3], float lab[3]) {
  float matrixed[3], saturated[3], shown[3], xyz[3];
  kernels::Apply3x3(kCameraMatrix, camera, matrixed);
  kernels::Apply3x3(kSaturationMatrix, matrixed, saturated);
  for (int c = 0; c < 3; ++c) {
    shown[c] = kernels::DisplayTransfer(kernels::CameraTransfer(saturated[c]));
  }
  kernels::Apply3x3(kDisplayToXyz, shown, xyz);
  kernels::TlciCieLab(xyz[0] / kWhiteX, xyz[1], xyz[2] / kWhiteZ, lab);
}

// Camera signals of a light (times a patch, or alone) by the plain sums of the method.
void CameraSignals(const float* grid, const float* light, const float* patch, float out[3]) {
  float lit[kTlciGrid];
  for (int i = 0; i < kTlciGrid; ++i) lit[i] = patch ? patch[i] * light[i] : light[i];
  out[0] = IntegrateProduct(grid, lit, tables::kTlciCameraR, kTlciGrid, kMeterSum);
  out[1] = IntegrateProduct(grid, lit, tables::kTlciCameraG, kTlciGrid, kMeterSum);
  out[2] = IntegrateProduct(grid, lit, tables::kTlciCameraB, kTlciGrid, kMeterSum);
}

}  // namespace

int MeterTlci(const float* grid, const float* spectrum, int count, float cct, float* qa) {
  if (spectrum == nullptr || !IsGrid5nm(grid, count)) return kMeterBadGrid;
  if (count < kTlciGrid) return kMeterTlciPoints;
  if (!(cct >= 1500.0f && cct <= 100000.0f)) return kMeterReferenceCct;
  const float norm = spectrum[kIndex560nm5];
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
    const float dE = kernels::DeltaE2000<float, FloatAngles>(labTest, labRef);
    sumFourth += dE * dE * dE * dE;
  }
  const float delta = std::pow(sumFourth / static_cast<float>(kColouredPatches), 0.25f);
  *qa = 100.0f / (std::pow(delta / 3.16f, 2.4f) + 1.0f);
  return kMeterOk;
}

}  // namespace meterlink
