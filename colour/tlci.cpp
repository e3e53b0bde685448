#include "colour/tlci.h"

#include <cmath>

#include "colour/chromaticity.h"
#include "colour/fast/fast.h"
#include "colour/grid_resample.h"
#include "colour/illuminants.h"
#include "colour/numeric.h"
#include "colour/tables.h"
#include "kernels/ciede2000.h"
#include "kernels/tlci_model.h"

namespace {

constexpr int kColouredPatchCount = 18;  // the neutral patches that follow do not count
constexpr int k560nm = 36;               // index of 560 nm on the 5 nm grid
static_assert(kColouredPatchCount == fast::kTlciColouredPatchCount);

// Camera signals Σ E·R·patch, Σ E·G·patch, Σ E·B·patch of every coloured patch: rows 0..2
// under the reference, 3..5 under the test light.
struct PatchSignals {
  double s[6][kColouredPatchCount];
};

// Each sum runs over the wavelengths in order.
void FilmPatches(const double* reference, const double* test, PatchSignals* out) {
  if (fast::RowsActive()) {
    fast::FilmPatches(reference, test, out->s);
    return;
  }
  const double* const camera[3] = {GetTlciCameraR(), GetTlciCameraG(), GetTlciCameraB()};
  for (int p = 0; p < kColouredPatchCount; ++p) {
    const double* patch = GetTlciPatch(p);
    for (int c = 0; c < 3; ++c) {
      double underRef = 0.0, underTest = 0.0;
      for (int i = 0; i < kTlciGridCount; ++i) {
        underRef += reference[i] * camera[c][i] * patch[i];
        underTest += test[i] * camera[c][i] * patch[i];
      }
      out->s[c][p] = underRef;
      out->s[3 + c][p] = underTest;
    }
  }
}

// n values per row: L*, a*, b*.
struct PatchRows {
  double v[3][kColouredPatchCount];
};

// CIELAB of every coloured patch under one light: signals divided by that light's white level.
void RenderPatches(const PatchSignals& signals, int firstRow, const double white[3],
                   PatchRows* lab) {
  PatchRows camera;
  for (int c = 0; c < 3; ++c) {
    for (int p = 0; p < kColouredPatchCount; ++p) {
      camera.v[c][p] = signals.s[firstRow + c][p] / white[c];
    }
  }
  if (fast::RowsActive()) {
    const double* const in[3] = {camera.v[0], camera.v[1], camera.v[2]};
    double* const out[3] = {lab->v[0], lab->v[1], lab->v[2]};
    fast::RenderSignals(in, kColouredPatchCount, out);
    return;
  }
  for (int p = 0; p < kColouredPatchCount; ++p) {
    const double signals[3] = {camera.v[0][p], camera.v[1][p], camera.v[2][p]};
    double colour[3];
    kernels::TlciRender(signals, colour);
    for (int c = 0; c < 3; ++c) lab->v[c][p] = colour[c];
  }
}

void WhiteLevels(const double* light, double white[3]) {
  const double* camR = GetTlciCameraR();
  const double* camG = GetTlciCameraG();
  const double* camB = GetTlciCameraB();
  double sum[3] = {0.0, 0.0, 0.0};
  for (int i = 0; i < kTlciGridCount; ++i) {
    sum[0] += light[i] * camR[i];
    sum[1] += light[i] * camG[i];
    sum[2] += light[i] * camB[i];
  }
  for (int c = 0; c < 3; ++c) white[c] = kernels::kTlciExposure<double> * sum[c];
}

// CIEDE2000 of the coloured patches under the test light and under the reference.
void PatchDifferences(const PatchRows& labTest, const PatchRows& labRef, double* dE) {
  if (fast::RowsActive()) {
    fast::DeltaE2000Row({labTest.v[0], labTest.v[1], labTest.v[2]},
                        {labRef.v[0], labRef.v[1], labRef.v[2]}, dE, kColouredPatchCount);
    return;
  }
  for (int p = 0; p < kColouredPatchCount; ++p) {
    const double test[3] = {labTest.v[0][p], labTest.v[1][p], labTest.v[2][p]};
    const double ref[3] = {labRef.v[0][p], labRef.v[1][p], labRef.v[2][p]};
    dE[p] = kernels::DeltaE2000<double, kernels::TlciAngles>(test, ref);
  }
}

}  // namespace

void XyzToCieLab(double xRatio, double yRatio, double zRatio, double* L, double* a, double* b) {
  double lab[3];
  kernels::TlciCieLab(xRatio, yRatio, zRatio, lab);
  *L = lab[0];
  *a = lab[1];
  *b = lab[2];
}

double DeltaE2000(const double lab1[3], const double lab2[3]) {
  return kernels::DeltaE2000<double, kernels::TlciAngles>(lab1, lab2);
}

void ComputeTlci(const double* wavelengths, const double* values, int count, double cct,
                 double* qa) {
  if (qa == nullptr) return;
  double source[kTlciGridCount] = {};
  if (count > 0) ResampleToGrid5nm(wavelengths, values, count, source, kTlciGridCount);
  ComputeTlciOnGrid5nm(source, cct, qa);
}

void ComputeTlciOnGrid5nm(const double* source, double cct, double* qa) {
  if (qa == nullptr || source == nullptr) return;
  const double* grid = GetWavelengthGrid5nm();

  // Everything is relative to the 560 nm value; without a usable one there is no rating.
  const double norm = static_cast<float>(source[k560nm]);
  if (norm == 0.0 || !std::isfinite(norm)) return;
  double test[kTlciGridCount];
  for (int i = 0; i < kTlciGridCount; ++i) test[i] = source[i] / norm;

  // The rating uses the CCT of the spectrum as the camera sees it, on 380..760 nm.
  const double* cmfX = GetCmf2X();
  const double* cmfY = GetCmf2Y();
  const double* cmfZ = GetCmf2Z();
  double X = 0.0, Y = 0.0, Z = 0.0;
  for (int i = 0; i < kTlciGridCount; ++i) {
    X += test[i] * cmfX[5 * i];
    Y += test[i] * cmfY[5 * i];
    Z += test[i] * cmfZ[5 * i];
  }
  if (X > 0.0 && Y > 0.0 && Z > 0.0) {
    const double x = X / (X + Y + Z);
    const double y = Y / (X + Y + Z);
    if (x > 0.0 && x <= 1.0 && y > 0.0 && y <= 1.0) cct = ComputeCct(x, y);
  }
  if (cct == 0.0) return;

  double reference[kTlciGridCount];
  BlendReference(grid, reference, kTlciGridCount, static_cast<float>(cct), kTlciBlendLow,
                 kTlciBlendHigh);

  double whiteTest[3], whiteRef[3];
  WhiteLevels(test, whiteTest);
  WhiteLevels(reference, whiteRef);

  PatchSignals signals;
  FilmPatches(reference, test, &signals);
  PatchRows labRef, labTest;
  RenderPatches(signals, 0, whiteRef, &labRef);
  RenderPatches(signals, 3, whiteTest, &labTest);

  double dE[kColouredPatchCount];
  PatchDifferences(labTest, labRef, dE);
  double sumFourth = 0.0;
  for (int p = 0; p < kColouredPatchCount; ++p) sumFourth += dE[p] * dE[p] * dE[p] * dE[p];
  const double delta = std::pow(sumFourth / kColouredPatchCount, 0.25);
  *qa = 100.0 / (std::pow(delta / 3.16, 2.4) + 1.0);
}
