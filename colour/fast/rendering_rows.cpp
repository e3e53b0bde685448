#include "colour/fast/rendering_rows.h"

#include "colour/fast/sample_sums.h"
#include "colour/fast/simd_path.h"
#include "colour/fast/vec4.h"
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

}  // namespace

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
