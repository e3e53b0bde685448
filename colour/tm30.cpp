#include "colour/tm30.h"

#include <cmath>

#include "colour/illuminants.h"
#include "colour/numeric.h"
#include "colour/fast/sample_sums.h"
#include "colour/fast/simd_path.h"
#include "colour/fast/vec4.h"
#include "colour/fast/vector_math.h"

namespace {

// The angle conversions of this module use π to twelve decimals; keeping one value for both
// directions lets a bin's mean hue survive the trip from degrees to radians unchanged.
constexpr double kPi = 3.141592653589;
constexpr double kRadToDeg = 180.0 / kPi;
constexpr double kCos2 = -0.41614683654714241;  // cos(2 rad)
constexpr double kSin2 = 0.90929742682568170;   // sin(2 rad)

// Viewing conditions of the evaluation.
constexpr double kAdaptingLuminance = 100.0;  // La, cd/m²
constexpr double kBackground = 20.0;          // Yb
constexpr double kWhiteY = 100.0;             // Yw
constexpr double kSurroundC = 0.69;           // average surround
constexpr double kSurroundNc = 1.0;
constexpr double kDegreeOfAdaptation = 1.0;  // D

// Scaling factor of the fidelity scores, single precision like the rest of the model's
// fixed constants.
constexpr double kFidelityScale = 7.54f;

constexpr double kHueBinWidth = 22.5;  // degrees

constexpr double kCat02[3][3] = {
    {0.7328, 0.4296, -0.1624},
    {-0.7036, 1.6975, 0.0061},
    {0.003, 0.0136, 0.9834},
};
constexpr double kCat02Inverse[3][3] = {
    {1.096124, -0.278869, 0.182745},
    {0.454369, 0.473533, 0.072098},
    {-0.009628, -0.005698, 1.015326},
};
constexpr double kHpe[3][3] = {
    {0.38971, 0.68898, -0.07868},
    {-0.22981, 1.1834, 0.04641},
    {0.0, 0.0, 1.0},
};

void Apply(const double (&m)[3][3], const double in[3], double out[3]) {
  for (int i = 0; i < 3; ++i) out[i] = m[i][0] * in[0] + m[i][1] * in[1] + m[i][2] * in[2];
}

// Terms of CIECAM02 that depend only on the viewing conditions.
struct Viewing {
  double fl;            // luminance-level adaptation factor F_L
  double n;             // Yb / Yw
  double nbb;           // N_bb = N_cb
  double z;             // base exponent of J
  double flQuarter;     // F_L^0.25
  double chromaFactor;  // (1.64 - 0.29^n)^0.73
};

Viewing MakeViewing() {
  Viewing vc;
  const double la5 = 5.0 * kAdaptingLuminance;
  const double k = 1.0 / (la5 + 1.0);
  const double k4 = k * k * k * k;
  vc.fl = 0.2 * k4 * la5 + 0.1 * (1.0 - k4) * (1.0 - k4) * std::pow(la5, double{0.3333f});
  vc.n = kBackground / kWhiteY;
  vc.nbb = 0.725 * std::pow(1.0 / vc.n, 0.2);
  vc.z = 1.48 + std::sqrt(vc.n);
  vc.flQuarter = std::pow(vc.fl, 0.25);
  vc.chromaFactor = std::pow(double{1.64f} - std::pow(double{0.29f}, vc.n), double{0.73f});
  return vc;
}

// The viewing conditions are fixed, so their terms are worked out once for the process.
const Viewing& ViewingConditions() {
  static const Viewing vc = MakeViewing();
  return vc;
}

// The model works on whole sets of samples at a time: the 99 CES under one light, or a single
// white. Each quantity is a row of values, padded to whole vectors of four. The arithmetic runs
// four samples per vector on the AVX2 path and two on the baseline path (the kernels are
// templates on the vector type), and the powers and the logarithm go through vector_math.h a
// whole row at a time.
constexpr int kMaxSamples = kCesCount;
constexpr int kPaddedSamples = (kMaxSamples + 3) / 4 * 4;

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

// out = m · in for three rows of lanes, in the order of Apply.
template <typename V>
DOVO_VEC_INLINE void ApplyLanes(const double (&m)[3][3], const V in[3], V out[3]) {
  for (int i = 0; i < 3; ++i) {
    out[i] = SplatLanes<V>(m[i][0]) * in[0] + SplatLanes<V>(m[i][1]) * in[1] +
             SplatLanes<V>(m[i][2]) * in[2];
  }
}

// The white's share of the model: the CAT02 gains and its achromatic response.
struct AdaptedWhite {
  double gain[3];
  double aw;
};

// The working rows of SamplesToUcs. Its steps are CIECAM02 and CAM02-UCS with the model's
// single-precision constants; each step runs over whole rows, and each lane does exactly the
// scalar operations.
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

// Cone responses in Hunt-Pointer-Estevez space after the CAT02 gains, limited to >= 0 and
// scaled for the compression power.
template <typename V>
DOVO_VEC_INLINE void ConeResponseArguments(const Viewing& vc, const double gain[3], int count,
                                           UcsRows* rows) {
  for (int j = 0; j < count; j += kLanes<V>) {
    V xyz[3];
    for (int c = 0; c < 3; ++c) xyz[c] = LoadLanes<V>(rows->xyz.v[c] + j);
    V rgb[3];
    ApplyLanes<V>(kCat02, xyz, rgb);
    for (int c = 0; c < 3; ++c) rgb[c] *= SplatLanes<V>(gain[c]);
    V adaptedXyz[3];
    ApplyLanes<V>(kCat02Inverse, rgb, adaptedXyz);
    V hpe[3];
    ApplyLanes<V>(kHpe, adaptedXyz, hpe);
    for (int c = 0; c < 3; ++c) {
      const V x = hpe[c] < 0.0 ? SplatLanes<V>(0.0) : hpe[c];
      StoreLanes(rows->responses.v[c] + j, SplatLanes<V>(vc.fl) * x / 100.0);
    }
  }
}

// The achromatic response A of R', G', B' (AchromaticResponse, a vector of lanes at a time).
template <typename V>
DOVO_VEC_INLINE V AchromaticLanes(const Viewing& vc, const V r[3]) {
  return (2.0 * r[0] + r[1] + r[2] / 20.0 - 0.305) * SplatLanes<V>(vc.nbb);
}

// The compressed post-adaptation responses R', G', B' from the powers of the cone responses.
template <typename V>
DOVO_VEC_INLINE void CompressResponses(int count, UcsRows* rows) {
  for (int c = 0; c < 3; ++c) {
    double* row = rows->responses.v[c];
    for (int j = 0; j < count; j += kLanes<V>) {
      const V p = LoadLanes<V>(row + j);
      StoreLanes(row + j, 400.0 * p / (double{27.13f} + p) + double{0.1f});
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
    PowRow(rows->responses.v[c], double{0.42f}, rows->responses.v[c], n);
  }
  CompressResponses<V>(count, rows);
}

// From R', G', B' to the hue, A/Aw and t.
template <typename V>
DOVO_VEC_INLINE void HueAndChromaArguments(const Viewing& vc, double aw, int count, UcsRows* rows) {
  for (int j = 0; j < count; j += kLanes<V>) {
    V r[3];
    for (int c = 0; c < 3; ++c) r[c] = LoadLanes<V>(rows->responses.v[c] + j);
    const V a = r[0] - 12.0 * r[1] / 11.0 + r[2] / 11.0;
    const V b = (r[0] + r[1] - 2.0 * r[2]) / 9.0;
    // cos h and sin h come straight from a and b rather than through the hue angle in degrees;
    // that saves four trigonometric calls per sample and agrees to the last digit or two. A
    // neutral sample has hue 0.
    const V radius = SqrtLanes(a * a + b * b);
    const auto chromatic = radius > 0.0;
    const V cosHue = chromatic ? a / radius : SplatLanes<V>(1.0);
    const V sinHue = chromatic ? b / radius : SplatLanes<V>(0.0);
    StoreLanes(rows->cosHue + j, cosHue);
    StoreLanes(rows->sinHue + j, sinHue);
    StoreLanes(rows->lightness + j, AchromaticLanes<V>(vc, r) / aw);

    // cos(h + 2 rad) by the angle-sum rule.
    const V et = 0.25 * (cosHue * kCos2 - sinHue * kSin2 + double{3.8f});
    const double tFactor = double{3846.15380859375} * kSurroundNc * vc.nbb;
    StoreLanes(rows->t + j, (tFactor * et * radius) / (r[0] + r[1] + double{1.05f} * r[2]));
  }
}

// From J and t^0.9 to the argument of the colourfulness logarithm.
template <typename V>
DOVO_VEC_INLINE void ColourfulnessArguments(const Viewing& vc, int count, UcsRows* rows) {
  for (int j = 0; j < count; j += kLanes<V>) {
    const V lightness = 100.0 * LoadLanes<V>(rows->lightness + j);
    StoreLanes(rows->lightness + j, lightness);
    const V chroma =
        LoadLanes<V>(rows->t + j) * SqrtLanes(lightness / 100.0) * SplatLanes<V>(vc.chromaFactor);
    const V colourfulness = chroma * SplatLanes<V>(vc.flQuarter);
    StoreLanes(rows->logArgument + j, 1.0 + double{0.0228f} * colourfulness);
  }
}

template <typename V>
DOVO_VEC_INLINE void UcsCoordinates(int count, UcsRows* rows) {
  for (int j = 0; j < count; j += kLanes<V>) {
    const V lightness = LoadLanes<V>(rows->lightness + j);
    const V mPrime = LoadLanes<V>(rows->logArgument + j) * double{43.859649658203125};
    StoreLanes(rows->ucs.v[0] + j, double{1.7f} * lightness / (1.0 + double{0.007f} * lightness));
    StoreLanes(rows->ucs.v[1] + j, mPrime * LoadLanes<V>(rows->cosHue + j));
    StoreLanes(rows->ucs.v[2] + j, mPrime * LoadLanes<V>(rows->sinHue + j));
  }
}

// CAM02-UCS J', a', b' (rows->ucs) of the n samples in rows->xyz seen against one adapted
// white.
template <typename V>
DOVO_VEC_INLINE void SamplesToUcsKernel(const Viewing& vc, const double gain[3], double aw, int n,
                                        UcsRows* rows) {
  const int count = PaddedCount(n);
  PostAdaptationKernel<V>(vc, gain, n, rows);
  HueAndChromaArguments<V>(vc, aw, count, rows);
  PowRow(rows->lightness, kSurroundC * vc.z, rows->lightness, n);
  PowRow(rows->t, double{0.9f}, rows->t, n);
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

void SamplesToUcs(const Viewing& vc, const AdaptedWhite& w, int n, UcsRows* rows) {
  if (ActiveSimdPath() == SimdPath::kAvx2) {
    SamplesToUcsAvx2(vc, w.gain, w.aw, n, rows);
  } else {
    SamplesToUcsBaseline(vc, w.gain, w.aw, n, rows);
  }
}

double AchromaticResponse(const Viewing& vc, const double r[3]) {
  return (2.0 * r[0] + r[1] + r[2] / 20.0 - 0.305) * vc.nbb;
}

AdaptedWhite AdaptWhite(const Viewing& vc, const double white[3]) {
  AdaptedWhite w;
  double rgb[3];
  Apply(kCat02, white, rgb);
  for (int c = 0; c < 3; ++c) {
    w.gain[c] = kDegreeOfAdaptation * kWhiteY / rgb[c] + 1.0 - kDegreeOfAdaptation;
  }
  // The white's responses by the sample conversion's own steps, as one sample.
  UcsRows rows;
  for (int c = 0; c < 3; ++c) rows.xyz.v[c][0] = white[c];
  PostAdaptationKernel<Vec2>(vc, w.gain, 1, &rows);
  const double r[3] = {rows.responses.v[0][0], rows.responses.v[1][0], rows.responses.v[2][0]};
  w.aw = AchromaticResponse(vc, r);
  return w;
}

// Fidelity scores 10·ln(e^((100 - 7.54·ΔE)/10) + 1) of a row of n colour differences, in place.
void FidelityScoreRow(double* deltaE, int n) {
  for (int j = 0; j < n; ++j) deltaE[j] = 100.0 - kFidelityScale * deltaE[j];
  SoftFloorRow(deltaE, deltaE, n);
}

// Hue bin 0..15 of a reference hue in degrees (-180..180), or -1 for a hue that is not a
// number. A hue a hair below 0 lands on 360 after the shift and belongs in the last bin.
int HueBin(double h) {
  if (std::isnan(h)) return -1;
  const double shifted = h >= 0.0 ? h : h + 360.0;
  const int bin = static_cast<int>(std::floor(shifted / kHueBinWidth));
  if (bin < 0) return 0;
  return bin >= kHueBinCount ? kHueBinCount - 1 : bin;
}

// The CIE 1964 observer at the 5 nm steps, taken once.
struct Observer5nm {
  double x[kGrid5nmCount];
  double y[kGrid5nmCount];
  double z[kGrid5nmCount];
};

const Observer5nm& Cmf10At5nm() {
  static const Observer5nm obs = [] {
    Observer5nm o{};
    for (int i = 0; i < kGrid5nmCount; ++i) {
      o.x[i] = GetCmf10X()[5 * i];
      o.y[i] = GetCmf10Y()[5 * i];
      o.z[i] = GetCmf10Z()[5 * i];
    }
    return o;
  }();
  return obs;
}

// One illuminant's share of the evaluation: its white and the observer-weighted spectrum
// that every sample is summed against.
struct Illuminant {
  double white[3];
  double k;
  double weightedX[kGrid5nmCount];
  double weightedY[kGrid5nmCount];
  double weightedZ[kGrid5nmCount];
};

void PrepareIlluminant(const double* grid, const double* spectrum, Illuminant* e) {
  const Observer5nm& obs = Cmf10At5nm();
  const double* const cmf[3] = {obs.x, obs.y, obs.z};
  double integrals[3];
  IntegrateProductsSimpson38(grid, spectrum, cmf, 3, kGrid5nmCount, integrals);
  e->k = 100.0 / integrals[1];
  e->white[0] = e->k * integrals[0];
  e->white[1] = 100.0;
  e->white[2] = e->k * integrals[2];
  for (int i = 0; i < kGrid5nmCount; ++i) {
    e->weightedX[i] = spectrum[i] * obs.x[i];
    e->weightedY[i] = spectrum[i] * obs.y[i];
    e->weightedZ[i] = spectrum[i] * obs.z[i];
  }
}

// The CES reflectances by wavelength, the samples side by side and padded with zero samples to
// a whole number of the widest block of SumSamples, so that a block of samples is summed in one
// pass over the wavelengths.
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

// Σ E·x̄·R_j, Σ E·ȳ·R_j, Σ E·z̄·R_j of every sample, rows 0..2 under the test light and 3..5
// under the reference, each summed over the wavelengths in order. Sums of the padding samples
// are 0 and unused.
struct SampleSums {
  double s[6][kPaddedCesCount];
};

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

void SumSamples(const Illuminant& testLight, const Illuminant& refLight, SampleSums* out) {
  const double* const weighted[6] = {testLight.weightedX, testLight.weightedY, testLight.weightedZ,
                                     refLight.weightedX,  refLight.weightedY,  refLight.weightedZ};
  double* const sums[6] = {out->s[0], out->s[1], out->s[2], out->s[3], out->s[4], out->s[5]};
  if (ActiveSimdPath() == SimdPath::kAvx2) {
    SumSixRowsFusedAvx2<2>(&GetCesByWavelength().r[0][0], kPaddedCesCount, kGrid5nmCount, weighted,
                           sums);
  } else {
    SumSamplesBaseline(weighted, sums);
  }
}

// Polygon area over the bins that hold samples, in bin order.
double GamutArea(const double* a, const double* b, const int* binCount) {
  int order[kHueBinCount];
  int n = 0;
  for (int k = 0; k < kHueBinCount; ++k) {
    if (binCount[k] > 0) order[n++] = k;
  }
  if (n == 0) return 0.0;
  double area = 0.0;
  for (int i = 0; i + 1 < n; ++i) {
    const int k = order[i];
    const int next = order[i + 1];
    area += (a[next] - a[k]) * (b[next] + b[k]) * 0.5;
  }
  const int first = order[0];
  const int last = order[n - 1];
  area += (a[first] - a[last]) * (b[first] + b[last]) * 0.5;
  return area;
}

}  // namespace

void Cam02Ucs(const double white[3], const double sample[3], double out[3]) {
  const Viewing& vc = ViewingConditions();
  const AdaptedWhite w = AdaptWhite(vc, white);
  UcsRows rows;
  for (int c = 0; c < 3; ++c) rows.xyz.v[c][0] = sample[c];
  SamplesToUcs(vc, w, 1, &rows);
  for (int c = 0; c < 3; ++c) out[c] = rows.ucs.v[c][0];
}

void ComputeTm30(const double* wavelengths, const double* values, int count, float cct,
                 Tm30Result* result) {
  if (result == nullptr) return;
  Tm30Result& out = *result;
  for (double& v : out.values) v = 0.0;

  const double* grid = GetWavelengthGrid5nm();
  double test[kGrid5nmCount] = {};
  if (count > 0) ResampleLinear(wavelengths, values, count, grid, test, kGrid5nmCount);
  double reference[kGrid5nmCount];
  BlendReference(grid, reference, kGrid5nmCount, cct, kTm30BlendLow, kTm30BlendHigh);

  Illuminant testLight;
  Illuminant refLight;
  PrepareIlluminant(grid, test, &testLight);
  PrepareIlluminant(grid, reference, &refLight);

  const Viewing& vc = ViewingConditions();
  const AdaptedWhite testWhite = AdaptWhite(vc, testLight.white);
  const AdaptedWhite refWhite = AdaptWhite(vc, refLight.white);

  SampleSums sums;
  SumSamples(testLight, refLight, &sums);

  // The sample sums carry the 5 nm step; the whites are integrated with Simpson's 3/8 rule.
  const double testScale = 5.0 * testLight.k;
  const double refScale = 5.0 * refLight.k;
  UcsRows testRows, refRows;
  for (int c = 0; c < 3; ++c) {
    for (int j = 0; j < kCesCount; ++j) {
      testRows.xyz.v[c][j] = testScale * sums.s[c][j];
      refRows.xyz.v[c][j] = refScale * sums.s[3 + c][j];
    }
  }
  SamplesToUcs(vc, testWhite, kCesCount, &testRows);
  SamplesToUcs(vc, refWhite, kCesCount, &refRows);
  const Rows3& testUcs = testRows.ucs;
  const Rows3& refUcs = refRows.ucs;

  // Each step below runs over all samples before the next, so that the exp and log of the
  // scores and the atan2 of the hues run as rows.
  double deltaE[kCesCount];
  double totalDeltaE = 0.0;
  for (int j = 0; j < kCesCount; ++j) {
    const double dJ = testUcs.v[0][j] - refUcs.v[0][j];
    const double da = testUcs.v[1][j] - refUcs.v[1][j];
    const double db = testUcs.v[2][j] - refUcs.v[2][j];
    deltaE[j] = std::sqrt(dJ * dJ + da * da + db * db);
    totalDeltaE += deltaE[j];
  }
  for (int j = 0; j < kCesCount; ++j) out[kTm30RfCes + j] = deltaE[j];
  FidelityScoreRow(&out[kTm30RfCes], kCesCount);
  double hue[kCesCount];
  Atan2Row(refUcs.v[2], refUcs.v[1], hue, kCesCount);
  for (int j = 0; j < kCesCount; ++j) hue[j] *= kRadToDeg;

  int binCount[kHueBinCount] = {};
  double sumATest[kHueBinCount] = {}, sumBTest[kHueBinCount] = {};
  double sumARef[kHueBinCount] = {}, sumBRef[kHueBinCount] = {};
  double sumDeltaE[kHueBinCount] = {}, sumHue[kHueBinCount] = {};
  for (int j = 0; j < kCesCount; ++j) {
    const int bin = HueBin(hue[j]);
    if (bin < 0) continue;
    ++binCount[bin];
    sumATest[bin] += testUcs.v[1][j];
    sumBTest[bin] += testUcs.v[2][j];
    sumARef[bin] += refUcs.v[1][j];
    sumBRef[bin] += refUcs.v[2][j];
    sumDeltaE[bin] += deltaE[j];
    sumHue[bin] += hue[j];
  }
  // The mean differences of the bins and of all samples, scored as one row at the end; a
  // bin without samples keeps its 0.
  double meanDeltaE[kHueBinCount + 1] = {};
  meanDeltaE[kHueBinCount] = totalDeltaE / kCesCount;

  double meanATest[kHueBinCount] = {}, meanBTest[kHueBinCount] = {};
  double meanARef[kHueBinCount] = {}, meanBRef[kHueBinCount] = {};
  for (int k = 0; k < kHueBinCount; ++k) {
    if (binCount[k] == 0) continue;
    const double n = binCount[k];
    meanATest[k] = sumATest[k] / n;
    meanBTest[k] = sumBTest[k] / n;
    meanARef[k] = sumARef[k] / n;
    meanBRef[k] = sumBRef[k] / n;
    const double meanHue = sumHue[k] / n * kPi / 180.0;
    const double cosHue = std::cos(meanHue);
    const double sinHue = std::sin(meanHue);
    const double radius = std::sqrt(meanARef[k] * meanARef[k] + meanBRef[k] * meanBRef[k]);
    out[kTm30BinHue + 2 * k] = cosHue;
    out[kTm30BinHue + 2 * k + 1] = sinHue;
    out[kTm30Vertex + 2 * k] = cosHue + (meanATest[k] - meanARef[k]) / radius;
    out[kTm30Vertex + 2 * k + 1] = sinHue + (meanBTest[k] - meanBRef[k]) / radius;
    meanDeltaE[k] = sumDeltaE[k] / n;
  }
  FidelityScoreRow(meanDeltaE, kHueBinCount + 1);
  for (int k = 0; k < kHueBinCount; ++k) {
    if (binCount[k] > 0) out[kTm30RfHue + k] = meanDeltaE[k];
  }
  out[kTm30Rf] = meanDeltaE[kHueBinCount];

  const double areaTest = GamutArea(meanATest, meanBTest, binCount);
  const double areaRef = GamutArea(meanARef, meanBRef, binCount);
  out[kTm30Rg] = areaRef != 0.0 ? areaTest / areaRef * 100.0 : 0.0;
}
