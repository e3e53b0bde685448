// The steps of kernels/cam02.h return whole vectors; every one is forced inline, so none of
// them crosses a real call (see vec4.h).
#pragma GCC diagnostic ignored "-Wpsabi"

#include "colour/fast/cam02_rows.h"

#include "colour/fast/sample_sums.h"
#include "colour/fast/simd_path.h"
#include "colour/fast/vec4.h"
#include "colour/fast/vector_math.h"

// The steps of kernels/cam02.h take the engine's vectors, whose arithmetic with a double works
// lane by lane.
template <>
struct kernels::Cam02Scalar<Vec2> {
  using Type = double;
};
template <>
struct kernels::Cam02Scalar<Vec4> {
  using Type = double;
};

namespace fast {
namespace {

using Viewing = kernels::Cam02Viewing<double>;

// Each quantity is a row of values, padded to whole vectors of four. The arithmetic runs four
// samples per vector on the AVX2 path and two on the baseline path (the kernels are templates
// on the vector type), and the powers and the logarithm go through vector_math.h a whole row at
// a time.
constexpr int kPaddedSamples = (kCesCount + 3) / 4 * 4;

struct Rows3 {
  double v[3][kPaddedSamples];
};

// The padding of the first n values of a row up to a whole vector; the padding lanes are
// computed along and never read.
int PaddedCount(int n) { return (n + 3) / 4 * 4; }

void ClearPadding(Rows3* rows, int n) {
  for (int c = 0; c < 3; ++c) {
    for (int j = n; j < PaddedCount(n); ++j) rows->v[c][j] = 0.0;
  }
}

// The working rows of SamplesToUcs; each lane does exactly the plain operations.
struct UcsRows {
  Rows3 xyz;        // in: X, Y, Z
  Rows3 responses;  // F_L·x/100 of each HPE response, its power, then R', G', B'
  double cosHue[kPaddedSamples];
  double sinHue[kPaddedSamples];
  double lightness[kPaddedSamples];    // A/Aw, then (A/Aw)^(c·z), then J
  double t[kPaddedSamples];            // t, then t^0.9
  double logArgument[kPaddedSamples];  // 1 + 0.0228·M, then its logarithm
  Rows3 ucs;                           // out: J', a', b'
};

template <typename V>
DOVO_VEC_INLINE void ConeResponseArguments(const Viewing& vc, const double gain[3], int count,
                                           UcsRows* rows) {
  for (int j = 0; j < count; j += kLanes<V>) {
    V xyz[3];
    for (int c = 0; c < 3; ++c) xyz[c] = LoadLanes<V>(rows->xyz.v[c] + j);
    V arguments[3];
    kernels::ConeResponseArguments(vc.fl, gain, xyz, arguments);
    for (int c = 0; c < 3; ++c) StoreLanes(rows->responses.v[c] + j, arguments[c]);
  }
}

template <typename V>
DOVO_VEC_INLINE void CompressResponses(int count, UcsRows* rows) {
  for (int c = 0; c < 3; ++c) {
    double* row = rows->responses.v[c];
    for (int j = 0; j < count; j += kLanes<V>) {
      StoreLanes(row + j, kernels::CompressedResponse(LoadLanes<V>(row + j)));
    }
  }
}

// Post-adaptation responses R', G', B' (rows->responses) of the n samples in rows->xyz.
template <typename V>
DOVO_VEC_INLINE void PostAdaptationKernel(const Viewing& vc, const double gain[3], int n,
                                          UcsRows* rows) {
  const int count = PaddedCount(n);
  ClearPadding(&rows->xyz, n);
  ConeResponseArguments<V>(vc, gain, count, rows);
  for (int c = 0; c < 3; ++c) {
    PowRow(rows->responses.v[c], kernels::kResponsePower<double>, rows->responses.v[c], n);
  }
  CompressResponses<V>(count, rows);
}

// From R', G', B' to the hue, A/Aw and t.
template <typename V>
DOVO_VEC_INLINE void HueAndChromaArguments(const Viewing& vc, double aw, int count, UcsRows* rows) {
  for (int j = 0; j < count; j += kLanes<V>) {
    V r[3];
    for (int c = 0; c < 3; ++c) r[c] = LoadLanes<V>(rows->responses.v[c] + j);
    const V a = kernels::OpponentA(r);
    const V b = kernels::OpponentB(r);
    // A neutral sample has hue 0.
    const V radius = SqrtLanes(a * a + b * b);
    const auto chromatic = radius > 0.0;
    const V cosHue = chromatic ? a / radius : SplatLanes<V>(1.0);
    const V sinHue = chromatic ? b / radius : SplatLanes<V>(0.0);
    StoreLanes(rows->cosHue + j, cosHue);
    StoreLanes(rows->sinHue + j, sinHue);
    StoreLanes(rows->lightness + j, kernels::AchromaticResponse(vc.nbb, r) / aw);
    const V et = kernels::Eccentricity(kernels::CosHuePlus2(cosHue, sinHue));
    StoreLanes(rows->t + j, kernels::ChromaBase(vc, et, radius, r));
  }
}

// From J and t^0.9 to the argument of the colourfulness logarithm.
template <typename V>
DOVO_VEC_INLINE void ColourfulnessArguments(const Viewing& vc, int count, UcsRows* rows) {
  for (int j = 0; j < count; j += kLanes<V>) {
    const V lightness = 100.0 * LoadLanes<V>(rows->lightness + j);
    StoreLanes(rows->lightness + j, lightness);
    const V colourfulness =
        kernels::Colourfulness(vc, LoadLanes<V>(rows->t + j), SqrtLanes(lightness / 100.0));
    StoreLanes(rows->logArgument + j, kernels::UcsColourfulnessArgument(colourfulness));
  }
}

template <typename V>
DOVO_VEC_INLINE void UcsCoordinates(int count, UcsRows* rows) {
  for (int j = 0; j < count; j += kLanes<V>) {
    const V mPrime = kernels::UcsColourfulness(LoadLanes<V>(rows->logArgument + j));
    StoreLanes(rows->ucs.v[0] + j, kernels::UcsLightness(LoadLanes<V>(rows->lightness + j)));
    StoreLanes(rows->ucs.v[1] + j, mPrime * LoadLanes<V>(rows->cosHue + j));
    StoreLanes(rows->ucs.v[2] + j, mPrime * LoadLanes<V>(rows->sinHue + j));
  }
}

template <typename V>
DOVO_VEC_INLINE void SamplesToUcsKernel(const Viewing& vc, const double gain[3], double aw, int n,
                                        UcsRows* rows) {
  const int count = PaddedCount(n);
  PostAdaptationKernel<V>(vc, gain, n, rows);
  HueAndChromaArguments<V>(vc, aw, count, rows);
  PowRow(rows->lightness, kernels::LightnessExponent(vc), rows->lightness, n);
  PowRow(rows->t, kernels::kChromaPower<double>, rows->t, n);
  ColourfulnessArguments<V>(vc, count, rows);
  LogRow(rows->logArgument, rows->logArgument, n);
  UcsCoordinates<V>(count, rows);
}

void SamplesToUcsBaseline(const Viewing& vc, const double gain[3], double aw, int n,
                          UcsRows* rows) {
  SamplesToUcsKernel<Vec2>(vc, gain, aw, n, rows);
}
DOVO_TARGET_AVX2 void SamplesToUcsAvx2(const Viewing& vc, const double gain[3], double aw, int n,
                                       UcsRows* rows) {
  SamplesToUcsKernel<Vec4>(vc, gain, aw, n, rows);
}

// The CES reflectances by wavelength, the samples side by side and padded with zero samples to
// a whole number of the widest block of SumSampleBlocks, so that a block of samples is summed
// in one pass over the wavelengths.
constexpr int kWidestSampleBlock = 8;  // two vectors of four
constexpr int kPaddedCesCount =
    (kCesCount + kWidestSampleBlock - 1) / kWidestSampleBlock * kWidestSampleBlock;

struct CesByWavelength {
  double r[kGrid5nmCount][kPaddedCesCount];
};

const CesByWavelength& GetCesByWavelength() {
  static const CesByWavelength table = [] {
    CesByWavelength t{};
    for (int j = 0; j < kCesCount; ++j) {
      const double* row = GetCesReflectance(j);
      for (int i = 0; i < kGrid5nmCount; ++i) t.r[i][j] = row[i];
    }
    return t;
  }();
  return table;
}

// Six sums of two vectors of samples per block fill twelve of the sixteen registers on either
// path; the AVX2 path fuses the multiply-adds.
void SumSamplesBaseline(const double* const (&weighted)[6], double* const (&sums)[6]) {
  double repeated[6][2 * kGrid5nmCount];
  for (int s = 0; s < 6; ++s) {
    for (int i = 0; i < kGrid5nmCount; ++i) {
      repeated[s][2 * i] = repeated[s][2 * i + 1] = weighted[s][i];
    }
  }
  const double* const rows[6] = {repeated[0], repeated[1], repeated[2],
                                 repeated[3], repeated[4], repeated[5]};
  SumSampleBlocks<Vec2, 6, 2, false, true>(&GetCesByWavelength().r[0][0], kPaddedCesCount,
                                           kGrid5nmCount, rows, sums);
}

}  // namespace

void SamplesToUcs(const Viewing& vc, const double gain[3], double aw, int n,
                  const double* const (&xyz)[3], double* const (&ucs)[3]) {
  UcsRows rows;
  for (int c = 0; c < 3; ++c) {
    for (int j = 0; j < n; ++j) rows.xyz.v[c][j] = xyz[c][j];
  }
  if (ActiveSimdPath() == SimdPath::kAvx2) {
    SamplesToUcsAvx2(vc, gain, aw, n, &rows);
  } else {
    SamplesToUcsBaseline(vc, gain, aw, n, &rows);
  }
  for (int c = 0; c < 3; ++c) {
    for (int j = 0; j < n; ++j) ucs[c][j] = rows.ucs.v[c][j];
  }
}

void PostAdaptation(const Viewing& vc, const double gain[3], const double xyz[3], double r[3]) {
  UcsRows rows;
  for (int c = 0; c < 3; ++c) rows.xyz.v[c][0] = xyz[c];
  PostAdaptationKernel<Vec2>(vc, gain, 1, &rows);
  for (int c = 0; c < 3; ++c) r[c] = rows.responses.v[c][0];
}

void SumCesSamples(const double* const (&weighted)[6], double* const (&sums)[6]) {
  double padded[6][kPaddedCesCount];
  double* const rows[6] = {padded[0], padded[1], padded[2], padded[3], padded[4], padded[5]};
  if (ActiveSimdPath() == SimdPath::kAvx2) {
    SumSixRowsFusedAvx2<2>(&GetCesByWavelength().r[0][0], kPaddedCesCount, kGrid5nmCount, weighted,
                           rows);
  } else {
    SumSamplesBaseline(weighted, rows);
  }
  for (int s = 0; s < 6; ++s) {
    for (int j = 0; j < kCesCount; ++j) sums[s][j] = padded[s][j];
  }
}

}  // namespace fast
