#include "colour/tlci.h"

#include <cmath>

#include "colour/color_result.h"
#include "colour/grid_resample.h"
#include "colour/illuminants.h"
#include "colour/numeric.h"
#include "colour/sample_sums.h"
#include "colour/simd_path.h"
#include "colour/tables.h"
#include "colour/tlci_rows.h"
#include "colour/vec4.h"
#include "colour/vector_math.h"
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
void FilmPatchesBaseline(const double* const (&weighted)[6], double* const (&signals)[6]) {
  SumSampleBlocks<Vec2, 6, 2, false>(&ColouredPatchesByWavelength().r[0][0], kPaddedPatchCount,
                                     kTlciGridCount, weighted, signals);
}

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
    FilmPatchesBaseline(rows, signals);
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

constexpr double kPow25To7 = 6103515625.0;  // 25^7
constexpr double kDegToRad = TlciAngles::kPi / 180.0;

// What the steps of a block hand on. Pair j sits at index j; where a row holds two or four
// values per pair, the second colour or the next term follows at n + j, 2n + j, 3n + j.
struct DifferenceRows {
  int n;
  double c1p[kDifferenceBlock], c2p[kDifferenceBlock];  // chroma with a* stretched by G
  // b* and the stretched a* of both colours, and then their arc tangents.
  double hueB[2 * kDifferenceBlock], hueA[2 * kDifferenceBlock], hue[2 * kDifferenceBlock];
  double cosines[4 * kDifferenceBlock];  // the four hue terms of T
  double sines[2 * kDifferenceBlock];    // of dh / 2 for ΔH and of 2Δθ for R_T
};

// kernels::HueAngle from the arc tangent h of (b, a), taken beforehand.
double HueAngleOf(double h, double b, double a) {
  if (a == 0.0 && b == 0.0) return 0.0;
  return h < 0.0 ? h + TlciAngles::kTwoPi : h;
}

void StretchedChromaAndHues(LabRows lab1, LabRows lab2, DifferenceRows* r) {
  const int n = r->n;
  for (int j = 0; j < n; ++j) {
    const double c1 = std::sqrt(lab1.a[j] * lab1.a[j] + lab1.b[j] * lab1.b[j]);
    const double c2 = std::sqrt(lab2.a[j] * lab2.a[j] + lab2.b[j] * lab2.b[j]);
    const double cMean7 = kernels::Pow7((c1 + c2) / 2.0);
    const double g = 0.5 * (1.0 - std::sqrt(cMean7 / (cMean7 + kPow25To7)));
    const double a1 = (1.0 + g) * lab1.a[j];
    const double a2 = (1.0 + g) * lab2.a[j];
    r->c1p[j] = std::sqrt(a1 * a1 + lab1.b[j] * lab1.b[j]);
    r->c2p[j] = std::sqrt(a2 * a2 + lab2.b[j] * lab2.b[j]);
    r->hueB[j] = lab1.b[j];
    r->hueA[j] = a1;
    r->hueB[n + j] = lab2.b[j];
    r->hueA[n + j] = a2;
  }
  Atan2Row(r->hueB, r->hueA, r->hue, 2 * n);
}

// The hue difference and the mean hue, with the kernel's rules for a neutral colour and for
// hues across 0, give the arguments of the cosines, sines and exponential, each taken as one
// row. The sine of 2Δθ waits for the exponential.
void HueTerms(DifferenceRows* r) {
  constexpr double kPi = TlciAngles::kPi;
  constexpr double kTwoPi = TlciAngles::kTwoPi;
  const int n = r->n;
  double exponential[kDifferenceBlock];
  for (int j = 0; j < n; ++j) {
    const double h1p = HueAngleOf(r->hue[j], r->hueB[j], r->hueA[j]);
    const double h2p = HueAngleOf(r->hue[n + j], r->hueB[n + j], r->hueA[n + j]);
    const bool achromatic = r->c1p[j] * r->c2p[j] == 0.0;
    double dh = 0.0;
    if (!achromatic) {
      dh = h2p - h1p;
      if (dh > kPi) {
        dh -= kTwoPi;
      } else if (dh < -kPi) {
        dh += kTwoPi;
      }
    }
    double hMean = h1p + h2p;
    if (!achromatic) {
      if (std::fabs(h1p - h2p) <= kPi) {
        hMean = (h1p + h2p) / 2.0;
      } else if (h1p + h2p < kTwoPi) {
        hMean = (h1p + h2p + kTwoPi) / 2.0;
      } else {
        hMean = (h1p + h2p - kTwoPi) / 2.0;
      }
    }
    r->sines[j] = dh / 2.0;
    r->cosines[j] = hMean - 30.0 * kDegToRad;
    r->cosines[n + j] = 2.0 * hMean;
    r->cosines[2 * n + j] = 3.0 * hMean + 6.0 * kDegToRad;
    r->cosines[3 * n + j] = 4.0 * hMean - 63.0 * kDegToRad;
    const double hueOffset = (hMean - 275.0 * kDegToRad) / (25.0 * kDegToRad);
    exponential[j] = -hueOffset * hueOffset;
  }
  CosRow(r->cosines, r->cosines, 4 * n);
  ExpRow(exponential, exponential, n);
  for (int j = 0; j < n; ++j) {
    const double dTheta = 30.0 * kDegToRad * exponential[j];
    r->sines[n + j] = 2.0 * dTheta;
  }
  SinRow(r->sines, r->sines, 2 * n);
}

void CombineDifferences(LabRows lab1, LabRows lab2, const DifferenceRows& r, double* dE) {
  const int n = r.n;
  for (int j = 0; j < n; ++j) {
    const double dL = lab2.L[j] - lab1.L[j];
    const double dC = r.c2p[j] - r.c1p[j];
    const double dH = 2.0 * std::sqrt(r.c1p[j] * r.c2p[j]) * r.sines[j];
    const double lMean = (lab1.L[j] + lab2.L[j]) / 2.0;
    const double cMeanP = (r.c1p[j] + r.c2p[j]) / 2.0;
    const double t = 1.0 - 0.17 * r.cosines[j] + 0.24 * r.cosines[n + j] +
                     0.32 * r.cosines[2 * n + j] - 0.20 * r.cosines[3 * n + j];
    const double lOffset2 = (lMean - 50.0) * (lMean - 50.0);
    const double sl = 1.0 + 0.015 * lOffset2 / std::sqrt(20.0 + lOffset2);
    const double sc = 1.0 + 0.045 * cMeanP;
    const double sh = 1.0 + 0.015 * cMeanP * t;
    const double cMeanP7 = kernels::Pow7(cMeanP);
    const double rc = 2.0 * std::sqrt(cMeanP7 / (cMeanP7 + kPow25To7));
    const double rt = -r.sines[n + j] * rc;
    const double l = dL / sl;
    const double c = dC / sc;
    const double h = dH / sh;
    dE[j] = std::sqrt(l * l + c * c + h * h + rt * c * h);
  }
}

void DeltaE2000Block(LabRows lab1, LabRows lab2, double* dE, int n) {
  DifferenceRows rows;
  rows.n = n;
  StretchedChromaAndHues(lab1, lab2, &rows);
  HueTerms(&rows);
  CombineDifferences(lab1, lab2, rows, dE);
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
