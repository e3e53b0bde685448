#include "colour/tlci.h"

#include <cmath>

#include "colour/color_result.h"
#include "colour/grid_resample.h"
#include "colour/illuminants.h"
#include "colour/numeric.h"
#include "colour/fast/sample_sums.h"
#include "colour/fast/simd_path.h"
#include "colour/tables.h"
#include "colour/fast/tlci_rows.h"
#include "colour/fast/vec4.h"
#include "colour/fast/vector_math.h"
#include "kernels/ciede2000.h"
#include "kernels/tlci_model.h"

namespace {

// The circle constants of the colour differences, truncated to twelve decimals.
struct TlciAngles {
  static constexpr double kPi = 3.141592653589;
  static constexpr double kTwoPi = 6.283185307178;
};

constexpr int kColouredPatchCount = 18;  // the neutral patches that follow do not count
constexpr int k560nm = 36;               // index of 560 nm on the 5 nm grid

// The camera model's fixed constants are single precision.
constexpr double kExposure = 0.9f;

constexpr double kCameraMatrix[3][3] = {
    {1.182, -0.209, 0.027},
    {0.107, 0.89, 0.003},
    {0.04, -0.134, 1.094},
};
constexpr double kSaturationDiagonal = 0.9333333149552345;
constexpr double kSaturationOther = 0.033333343267440796;
constexpr double kSaturationMatrix[3][3] = {
    {kSaturationDiagonal, kSaturationOther, kSaturationOther},
    {kSaturationOther, kSaturationDiagonal, kSaturationOther},
    {kSaturationOther, kSaturationOther, kSaturationDiagonal},
};
// Display primaries (BT.709 / sRGB) to XYZ.
constexpr double kDisplayToXyz[3][3] = {
    {0.412391, 0.357584, 0.180481},
    {0.212639, 0.715169, 0.072192},
    {0.019331, 0.119195, 0.950532},
};
// D65 white of the display, for CIELAB.
constexpr double kWhiteX = 0.95047;
constexpr double kWhiteY = 1.0;
constexpr double kWhiteZ = 1.08883;

// The coloured patches by wavelength, side by side and padded with zero patches to whole
// blocks of FilmPatches, so that four patches are filmed in one pass over the wavelengths.
constexpr int kPaddedPatchCount = (kColouredPatchCount + 3) / 4 * 4;

struct PatchesByWavelength {
  double r[kTlciGridCount][kPaddedPatchCount];
};

const PatchesByWavelength& ColouredPatchesByWavelength() {
  static const PatchesByWavelength table = [] {
    PatchesByWavelength t{};
    for (int p = 0; p < kColouredPatchCount; ++p) {
      const double* patch = GetTlciPatch(p);
      for (int i = 0; i < kTlciGridCount; ++i) t.r[i][p] = patch[i];
    }
    return t;
  }();
  return table;
}

// Camera signals Σ E·R·patch, Σ E·G·patch, Σ E·B·patch of every coloured patch: rows 0..2
// under the reference, 3..5 under the test light.
struct PatchSignals {
  double s[6][kPaddedPatchCount];
};

// Six sums of four patches per block on either path; the AVX2 path fuses the multiply-adds.
void FilmPatches(const double* reference, const double* test, PatchSignals* out) {
  const double* const camera[3] = {GetTlciCameraR(), GetTlciCameraG(), GetTlciCameraB()};
  double weighted[6][kTlciGridCount];  // each light times each camera curve
  for (int c = 0; c < 3; ++c) {
    for (int i = 0; i < kTlciGridCount; ++i) {
      weighted[c][i] = reference[i] * camera[c][i];
      weighted[3 + c][i] = test[i] * camera[c][i];
    }
  }
  const double* const rows[6] = {weighted[0], weighted[1], weighted[2],
                                 weighted[3], weighted[4], weighted[5]};
  double* const signals[6] = {out->s[0], out->s[1], out->s[2], out->s[3], out->s[4], out->s[5]};
  if (ActiveSimdPath() == SimdPath::kAvx2) {
    SumSixRowsFusedAvx2<1>(&ColouredPatchesByWavelength().r[0][0], kPaddedPatchCount,
                           kTlciGridCount, rows, signals);
  } else {
    SumSampleBlocks<Vec2, 6, 2, false>(&ColouredPatchesByWavelength().r[0][0], kPaddedPatchCount,
                                       kTlciGridCount, rows, signals);
  }
}

// n values per row: camera R, G, B in, CIELAB L*, a*, b* out.
struct PatchRows {
  double v[3][kColouredPatchCount];
};

// The camera and display curves and the CIELAB f of kernels/tlci_model.h on whole rows, with
// the same constants and operations: the powers of a row run as one vector row and the branch
// picks lane by lane.
constexpr double kCameraKnee = 0.018f;
constexpr double kCameraSlope = 4.5f;
constexpr double kCameraGain = 1.099f;
constexpr double kCameraGamma = 0.45f;
constexpr double kCameraOffset = 0.099f;
constexpr double kDisplayGamma = 2.4f;
constexpr double kLabKnee = 0.00885645;
constexpr double kLabExponent = 0.3333;

void CameraTransferRow(double* row, int n) {
  double power[kColouredPatchCount];
  PowRow(row, kCameraGamma, power, n);
  for (int j = 0; j < n; ++j) {
    row[j] = row[j] < kCameraKnee ? kCameraSlope * row[j] : kCameraGain * power[j] - kCameraOffset;
  }
}

// A negative camera signal has no real power; its NaN is taken as 0 by the CIELAB step.
void DisplayTransferRow(double* row, int n) { PowRow(row, kDisplayGamma, row, n); }

// The CIELAB f of n ratios, each already limited to >= 0.
void LabFRow(const double* t, double* f, int n) {
  PowRow(t, kLabExponent, f, n);
  for (int j = 0; j < n; ++j) {
    if (!(t[j] >= kLabKnee)) f[j] = 0.3333333 * 23.3611111 * t[j] + 16.0 / 116.0;
  }
}

// What the model camera and display make of camera signals (already divided by the white
// level), as CIELAB, for n patches at once.
void RenderSignals(const PatchRows& camera, int n, PatchRows* lab) {
  PatchRows v;
  for (int j = 0; j < n; ++j) {
    const double in[3] = {camera.v[0][j], camera.v[1][j], camera.v[2][j]};
    double matrixed[3];
    kernels::Apply3x3(kCameraMatrix, in, matrixed);
    double saturated[3];
    kernels::Apply3x3(kSaturationMatrix, matrixed, saturated);
    for (int c = 0; c < 3; ++c) v.v[c][j] = saturated[c];
  }
  for (int c = 0; c < 3; ++c) {
    CameraTransferRow(v.v[c], n);
    DisplayTransferRow(v.v[c], n);
  }
  PatchRows ratio;
  for (int j = 0; j < n; ++j) {
    const double shown[3] = {v.v[0][j], v.v[1][j], v.v[2][j]};
    double xyz[3];
    kernels::Apply3x3(kDisplayToXyz, shown, xyz);
    const double ratios[3] = {xyz[0] / kWhiteX, xyz[1] / kWhiteY, xyz[2] / kWhiteZ};
    // "!(t >= 0)" also catches NaN.
    for (int c = 0; c < 3; ++c) ratio.v[c][j] = ratios[c] >= 0.0 ? ratios[c] : 0.0;
  }
  PatchRows f;
  for (int c = 0; c < 3; ++c) LabFRow(ratio.v[c], f.v[c], n);
  for (int j = 0; j < n; ++j) {
    const double fx = f.v[0][j], fy = f.v[1][j], fz = f.v[2][j];
    lab->v[0][j] = 116.0 * fy - 16.0;
    lab->v[1][j] = 500.0 * (fx - fy);
    lab->v[2][j] = 200.0 * (fy - fz);
  }
}

// CIELAB of every coloured patch under one light: signals divided by that light's white level.
void RenderPatches(const PatchSignals& signals, int firstRow, const double white[3],
                   PatchRows* lab) {
  PatchRows camera;
  for (int c = 0; c < 3; ++c) {
    for (int p = 0; p < kColouredPatchCount; ++p) {
      camera.v[c][p] = signals.s[firstRow + c][p] / white[c];
    }
  }
  RenderSignals(camera, kColouredPatchCount, lab);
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
  for (int c = 0; c < 3; ++c) white[c] = kExposure * sum[c];
}

// ---- colour differences on rows: kernels::DeltaE2000 step by step -------------------------

// A row is taken in blocks of at most this many pairs, so that every step keeps its rows on the
// stack; the coloured patches make one block.
constexpr int kDifferenceBlock = 32;

// The kernel's steps for every pair of a block, with each of its arc tangents, cosines, sines
// and exponentials taken as one row. A row that holds two or four values per pair keeps the
// second colour or the next term at n + j, 2n + j, 3n + j.
void DeltaE2000Block(LabRows lab1, LabRows lab2, double* dE, int n) {
  using Stretched = kernels::StretchedChromas<double>;
  using HueTerms = kernels::HueTerms<double>;
  double colour1[kDifferenceBlock][3], colour2[kDifferenceBlock][3];
  Stretched stretched[kDifferenceBlock];
  double hueB[2 * kDifferenceBlock] = {}, hueA[2 * kDifferenceBlock] = {};
  double arcTangent[2 * kDifferenceBlock];
  for (int j = 0; j < n; ++j) {
    colour1[j][0] = lab1.L[j], colour1[j][1] = lab1.a[j], colour1[j][2] = lab1.b[j];
    colour2[j][0] = lab2.L[j], colour2[j][1] = lab2.a[j], colour2[j][2] = lab2.b[j];
    stretched[j] = kernels::StretchChromas(colour1[j], colour2[j]);
    hueB[j] = lab1.b[j];
    hueA[j] = stretched[j].a1;
    hueB[n + j] = lab2.b[j];
    hueA[n + j] = stretched[j].a2;
  }
  Atan2Row(hueB, hueA, arcTangent, 2 * n);

  HueTerms terms[kDifferenceBlock];
  double cosines[4 * kDifferenceBlock];
  double exponential[kDifferenceBlock];
  double sines[2 * kDifferenceBlock];  // of dh / 2, then of 2Δθ
  for (int j = 0; j < n; ++j) {
    const double h1p =
        kernels::HueFromArcTangent<double, TlciAngles>(arcTangent[j], hueB[j], hueA[j]);
    const double h2p =
        kernels::HueFromArcTangent<double, TlciAngles>(arcTangent[n + j], hueB[n + j], hueA[n + j]);
    terms[j] = kernels::MakeHueTerms<double, TlciAngles>(h1p, h2p, stretched[j]);
    for (int k = 0; k < 4; ++k) cosines[k * n + j] = terms[j].cosineArguments[k];
    exponential[j] = terms[j].exponent;
    sines[j] = terms[j].dh / 2.0;
  }
  CosRow(cosines, cosines, 4 * n);
  ExpRow(exponential, exponential, n);
  for (int j = 0; j < n; ++j) {
    sines[n + j] = kernels::DoubleRotation<double, TlciAngles>(exponential[j]);
  }
  SinRow(sines, sines, 2 * n);

  for (int j = 0; j < n; ++j) {
    const double cosinesOfPair[4] = {cosines[j], cosines[n + j], cosines[2 * n + j],
                                     cosines[3 * n + j]};
    dE[j] = kernels::CombineDifference(colour1[j], colour2[j], stretched[j], sines[j],
                                       cosinesOfPair, sines[n + j]);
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
  return kernels::DeltaE2000<double, TlciAngles>(lab1, lab2);
}

void DeltaE2000Row(LabRows lab1, LabRows lab2, double* dE, int n) {
  for (int start = 0; start < n; start += kDifferenceBlock) {
    const int count = n - start < kDifferenceBlock ? n - start : kDifferenceBlock;
    const LabRows block1 = {lab1.L + start, lab1.a + start, lab1.b + start};
    const LabRows block2 = {lab2.L + start, lab2.a + start, lab2.b + start};
    DeltaE2000Block(block1, block2, dE + start, count);
  }
}

void ComputeTlci(const double* wavelengths, const double* values, int count, double cct,
                 double* qa) {
  if (qa == nullptr) return;
  const double* grid = GetWavelengthGrid5nm();
  double source[kTlciGridCount] = {};
  if (count > 0) ResampleToGrid5nm(wavelengths, values, count, source, kTlciGridCount);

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
  DeltaE2000Row({labTest.v[0], labTest.v[1], labTest.v[2]}, {labRef.v[0], labRef.v[1], labRef.v[2]},
                dE, kColouredPatchCount);
  double sumFourth = 0.0;
  for (int p = 0; p < kColouredPatchCount; ++p) sumFourth += dE[p] * dE[p] * dE[p] * dE[p];
  const double delta = std::pow(sumFourth / kColouredPatchCount, 0.25);
  *qa = 100.0 / (std::pow(delta / 3.16, 2.4) + 1.0);
}
