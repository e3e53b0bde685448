#include "colour/fast/tlci_rows.h"

#include "colour/fast/sample_sums.h"
#include "colour/fast/simd_path.h"
#include "colour/fast/vec4.h"
#include "colour/fast/vector_math.h"
#include "colour/tables.h"
#include "kernels/ciede2000.h"
#include "kernels/tlci_model.h"

namespace fast {
namespace {

using kernels::TlciAngles;

// The coloured patches by wavelength, side by side and padded with zero patches to whole
// blocks of FilmPatches, so that four patches are filmed in one pass over the wavelengths.
constexpr int kColouredPatchCount = kTlciColouredPatchCount;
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

// The camera and display curves and the CIELAB f of kernels/tlci_model.h on whole rows, with
// the kernel's constants and operations: the powers of a row run as one vector row and the
// branch picks lane by lane.
void CameraTransferRow(double* row, int n) {
  double power[kColouredPatchCount];
  PowRow(row, kernels::kTlciCameraGamma<double>, power, n);
  for (int j = 0; j < n; ++j) {
    row[j] = row[j] < kernels::kTlciCameraKnee<double>
                 ? kernels::kTlciCameraSlope<double> * row[j]
                 : kernels::kTlciCameraGain<double> * power[j] - kernels::kTlciCameraOffset<double>;
  }
}

// A negative camera signal has no real power; its NaN is taken as 0 by the CIELAB step.
void DisplayTransferRow(double* row, int n) {
  PowRow(row, kernels::kTlciDisplayGamma<double>, row, n);
}

// The CIELAB f of n ratios, each already limited to >= 0.
void LabFRow(const double* t, double* f, int n) {
  PowRow(t, kernels::kTlciLabExponent<double>, f, n);
  for (int j = 0; j < n; ++j) {
    if (!(t[j] >= kernels::kTlciLabKnee<double>)) f[j] = kernels::TlciLabLine(t[j]);
  }
}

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

// Six sums of four patches per block on either path; the AVX2 path fuses the multiply-adds.
void FilmPatches(const double* reference, const double* test,
                 double (&signals)[6][kTlciColouredPatchCount]) {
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
  double padded[6][kPaddedPatchCount];
  double* const sums[6] = {padded[0], padded[1], padded[2], padded[3], padded[4], padded[5]};
  if (ActiveSimdPath() == SimdPath::kAvx2) {
    SumSixRowsFusedAvx2<1>(&ColouredPatchesByWavelength().r[0][0], kPaddedPatchCount,
                           kTlciGridCount, rows, sums);
  } else {
    SumSampleBlocks<Vec2, 6, 2, false>(&ColouredPatchesByWavelength().r[0][0], kPaddedPatchCount,
                                       kTlciGridCount, rows, sums);
  }
  for (int s = 0; s < 6; ++s) {
    for (int p = 0; p < kColouredPatchCount; ++p) signals[s][p] = padded[s][p];
  }
}

void RenderSignals(const double* const (&camera)[3], int n, double* const (&lab)[3]) {
  double v[3][kColouredPatchCount];
  for (int j = 0; j < n; ++j) {
    const double in[3] = {camera[0][j], camera[1][j], camera[2][j]};
    double matrixed[3];
    kernels::Apply3x3(kernels::kTlciCameraMatrix<double>, in, matrixed);
    double saturated[3];
    kernels::Apply3x3(kernels::kTlciSaturationMatrix<double>, matrixed, saturated);
    for (int c = 0; c < 3; ++c) v[c][j] = saturated[c];
  }
  for (int c = 0; c < 3; ++c) {
    CameraTransferRow(v[c], n);
    DisplayTransferRow(v[c], n);
  }
  double ratio[3][kColouredPatchCount];
  for (int j = 0; j < n; ++j) {
    const double shown[3] = {v[0][j], v[1][j], v[2][j]};
    double xyz[3];
    kernels::Apply3x3(kernels::kTlciDisplayToXyz<double>, shown, xyz);
    for (int c = 0; c < 3; ++c) {
      const double r = xyz[c] / kernels::kTlciDisplayWhite<double>[c];
      // "!(t >= 0)" also catches NaN.
      ratio[c][j] = r >= 0.0 ? r : 0.0;
    }
  }
  double f[3][kColouredPatchCount];
  for (int c = 0; c < 3; ++c) LabFRow(ratio[c], f[c], n);
  for (int j = 0; j < n; ++j) {
    double colour[3];
    kernels::TlciLabFromF(f[0][j], f[1][j], f[2][j], colour);
    for (int c = 0; c < 3; ++c) lab[c][j] = colour[c];
  }
}

void DeltaE2000Row(LabRows lab1, LabRows lab2, double* dE, int n) {
  for (int start = 0; start < n; start += kDifferenceBlock) {
    const int count = n - start < kDifferenceBlock ? n - start : kDifferenceBlock;
    const LabRows block1 = {lab1.L + start, lab1.a + start, lab1.b + start};
    const LabRows block2 = {lab2.L + start, lab2.a + start, lab2.b + start};
    DeltaE2000Block(block1, block2, dE + start, count);
  }
}

}  // namespace fast
