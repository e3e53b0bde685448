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

// The circle constants of the colour differences, to single precision.
struct FloatAngles {
  static constexpr float kPi = 3.1415927f;
  static constexpr float kTwoPi = 6.2831855f;
};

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
    whiteTest[c] *= kernels::kTlciExposure<float>;
    whiteRef[c] *= kernels::kTlciExposure<float>;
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
    kernels::TlciRender(ref, labRef);
    kernels::TlciRender(tst, labTest);
    const float dE = kernels::DeltaE2000<float, FloatAngles>(labTest, labRef);
    sumFourth += dE * dE * dE * dE;
  }
  const float delta = std::pow(sumFourth / static_cast<float>(kColouredPatches), 0.25f);
  *qa = 100.0f / (std::pow(delta / 3.16f, 2.4f) + 1.0f);
  return kMeterOk;
}

}  // namespace meterlink
