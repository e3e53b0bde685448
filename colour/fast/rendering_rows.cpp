#include "colour/fast/rendering_rows.h"

#include <cmath>

#include "colour/fast/sample_sums.h"
#include "colour/fast/simd_path.h"
#include "colour/fast/vec4.h"
#include "colour/fast/vector_math.h"
#include "colour/tables.h"

namespace fast {
namespace {

// A sample table (15 rows of 81) by wavelength, the samples side by side and padded with zero
// samples to whole vectors, so that a block of samples is summed in one pass over the
// wavelengths.
constexpr int kPaddedSampleCount = 16;
static_assert(kTcsCount == kRenderingSampleCount && kCqsCount == kRenderingSampleCount);

struct SamplesByWavelength {
  double r[kGrid5nmCount][kPaddedSampleCount];
};

SamplesByWavelength Transpose(const double* table) {
  SamplesByWavelength t{};
  for (int j = 0; j < kRenderingSampleCount; ++j) {
    for (int i = 0; i < kGrid5nmCount; ++i) t.r[i][j] = table[j * kGrid5nmCount + i];
  }
  return t;
}

const SamplesByWavelength& TcsByWavelength() {
  static const SamplesByWavelength table = Transpose(GetTcsTable());
  return table;
}

const SamplesByWavelength& CqsByWavelength() {
  static const SamplesByWavelength table = Transpose(GetCqsTable());
  return table;
}

// Under a narrow-band light every sample has the light's own chromaticity, the colour-rendering
// steps subtract the two, and the result is made of the sums' last digits, which are kept as
// they are: no fused multiply-adds. Three sums of two vectors per block on SSE2 registers, of
// four on AVX2 registers.
void SumSamplesBaseline(const SamplesByWavelength& samples, const double* const (&weights)[3],
                        int n, double* const (&sums)[3]) {
  SumSampleBlocks<Vec2, 3, 2, false>(&samples.r[0][0], kPaddedSampleCount, n, weights, sums);
}
DOVO_TARGET_AVX2 void SumSamplesAvx2(const SamplesByWavelength& samples,
                                     const double* const (&weights)[3], int n,
                                     double* const (&sums)[3]) {
  SumSampleBlocks<Vec4, 3, 4, false>(&samples.r[0][0], kPaddedSampleCount, n, weights, sums);
}

using Xyz = kernels::Xyz<double>;

// A row of the arguments of CIELAB's f of every sample, the ratios to the white X, Y and Z each
// in a block of kRenderingSampleCount; the CIELAB of the samples under the reference, then of the
// adapted ones, make two such rows.
constexpr int kLabRow = 3 * kRenderingSampleCount;

void PutLabArguments(const Xyz& t, const Xyz& white, int i, double* arguments) {
  const double ratio[3] = {t.X / white.X, t.Y / white.Y, t.Z / white.Z};
  for (int c = 0; c < 3; ++c) {
    arguments[c * kRenderingSampleCount + i] = kernels::CqsLabArgument(ratio[c]);
  }
}

// CIELAB of sample i from a row of f values.
kernels::Lab<double> LabAt(const double* f, int i) {
  return kernels::LabFromF(f[i], f[kRenderingSampleCount + i], f[2 * kRenderingSampleCount + i]);
}

}  // namespace

double CqsScores(const Xyz (&underRef)[kRenderingSampleCount],
                 const Xyz (&adapted)[kRenderingSampleCount], const Xyz& refWhite, int usable,
                 double* q) {
  double f[2 * kLabRow] = {};
  for (int i = 0; i < usable; ++i) {
    PutLabArguments(underRef[i], refWhite, i, f);
    PutLabArguments(adapted[i], refWhite, i, f + kLabRow);
  }
  PowRow(f, kernels::kCqsLabExponent<double>, f, 2 * kLabRow);

  double score[kRenderingSampleCount + 1];  // Q1..Q15 and Qa, before the scale
  double sumSquares = 0.0;
  for (int i = 0; i < usable; ++i) {
    const double dESaturation =
        kernels::CqsSaturationDifference(LabAt(f, i), LabAt(f + kLabRow, i));
    score[i] = kernels::CqsUnscaledScore(dESaturation);
    sumSquares += dESaturation * dESaturation;
  }
  const bool complete = usable == kRenderingSampleCount;
  if (complete) {
    score[kRenderingSampleCount] =
        kernels::CqsUnscaledScore(std::sqrt(sumSquares / kRenderingSampleCount));
  }
  SoftFloorRow(score, score, complete ? kRenderingSampleCount + 1 : usable);
  for (int i = 0; i < usable; ++i) q[i] = score[i];
  return complete ? score[kRenderingSampleCount] : 0.0;
}

void SumRenderingSamples(RenderingSamples table, const double* const (&weights)[3], int n,
                         double (&xyz)[3][kRenderingSampleCount]) {
  const SamplesByWavelength& samples =
      table == RenderingSamples::kTcs ? TcsByWavelength() : CqsByWavelength();
  double padded[3][kPaddedSampleCount];
  double* const sums[3] = {padded[0], padded[1], padded[2]};
  if (ActiveSimdPath() == SimdPath::kAvx2) {
    SumSamplesAvx2(samples, weights, n, sums);
  } else {
    SumSamplesBaseline(samples, weights, n, sums);
  }
  for (int c = 0; c < 3; ++c) {
    for (int j = 0; j < kRenderingSampleCount; ++j) xyz[c][j] = padded[c][j];
  }
}

}  // namespace fast
