#include "colour/tm30.h"

#include <cmath>
#include <cstring>

#include "colour/illuminants.h"
#include "colour/numeric.h"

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

// Post-adaptation cone responses R', G', B' of a tristimulus value after the CAT02 gains.
void PostAdaptationResponses(const Viewing& vc, const double gain[3], const double xyz[3],
                             double out[3]) {
  double rgb[3];
  Apply(kCat02, xyz, rgb);
  for (int c = 0; c < 3; ++c) rgb[c] *= gain[c];
  double adaptedXyz[3];
  Apply(kCat02Inverse, rgb, adaptedXyz);
  double hpe[3];
  Apply(kHpe, adaptedXyz, hpe);
  for (int c = 0; c < 3; ++c) {
    const double x = hpe[c] < 0.0 ? 0.0 : hpe[c];
    const double p = std::pow(vc.fl * x / 100.0, double{0.42f});
    out[c] = 400.0 * p / (double{27.13f} + p) + double{0.1f};
  }
}

double AchromaticResponse(const Viewing& vc, const double r[3]) {
  return (2.0 * r[0] + r[1] + r[2] / 20.0 - 0.305) * vc.nbb;
}

// The white's share of the model: the CAT02 gains and its achromatic response.
struct AdaptedWhite {
  double gain[3];
  double aw;
};

AdaptedWhite AdaptWhite(const Viewing& vc, const double white[3]) {
  AdaptedWhite w;
  double rgb[3];
  Apply(kCat02, white, rgb);
  for (int c = 0; c < 3; ++c) {
    w.gain[c] = kDegreeOfAdaptation * kWhiteY / rgb[c] + 1.0 - kDegreeOfAdaptation;
  }
  double responses[3];
  PostAdaptationResponses(vc, w.gain, white, responses);
  w.aw = AchromaticResponse(vc, responses);
  return w;
}

void SampleToUcs(const Viewing& vc, const AdaptedWhite& w, const double sample[3], double out[3]) {
  double r[3];
  PostAdaptationResponses(vc, w.gain, sample, r);
  const double a = r[0] - 12.0 * r[1] / 11.0 + r[2] / 11.0;
  const double b = (r[0] + r[1] - 2.0 * r[2]) / 9.0;
  // cos h and sin h come straight from a and b rather than through the hue angle in degrees;
  // that saves four trigonometric calls per sample and agrees to the last digit or two. A
  // neutral sample has hue 0.
  const double radius = std::sqrt(a * a + b * b);
  const double cosHue = radius > 0.0 ? a / radius : 1.0;
  const double sinHue = radius > 0.0 ? b / radius : 0.0;

  const double achromatic = AchromaticResponse(vc, r);
  const double j = 100.0 * std::pow(achromatic / w.aw, kSurroundC * vc.z);

  // cos(h + 2 rad) by the angle-sum rule.
  const double et = 0.25 * (cosHue * kCos2 - sinHue * kSin2 + double{3.8f});
  const double t = (double{3846.15380859375} * kSurroundNc * vc.nbb * et * radius) /
                   (r[0] + r[1] + double{1.05f} * r[2]);
  const double chroma = std::pow(t, double{0.9f}) * std::sqrt(j / 100.0) * vc.chromaFactor;
  const double colourfulness = chroma * vc.flQuarter;

  const double jPrime = double{1.7f} * j / (1.0 + double{0.007f} * j);
  const double mPrime =
      std::log(1.0 + double{0.0228f} * colourfulness) * double{43.859649658203125};
  out[0] = jPrime;
  out[1] = mPrime * cosHue;
  out[2] = mPrime * sinHue;
}

double FidelityScore(double deltaE) {
  return 10.0 * std::log(std::exp((100.0 - kFidelityScale * deltaE) / 10.0) + 1.0);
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

// One illuminant's share of the evaluation: its white and the observer-weighted spectrum
// that every sample is summed against.
struct Illuminant {
  double white[3];
  double k;
  double weightedX[kGrid5nmCount];
  double weightedY[kGrid5nmCount];
  double weightedZ[kGrid5nmCount];
};

void PrepareIlluminant(const double* grid, const double* spectrum, const double* x10,
                       const double* y10, const double* z10, Illuminant* e) {
  e->k = 100.0 / IntegrateProduct(grid, spectrum, y10, kGrid5nmCount, kIntegrateSimpson38);
  e->white[0] = e->k * IntegrateProduct(grid, spectrum, x10, kGrid5nmCount, kIntegrateSimpson38);
  e->white[1] = 100.0;
  e->white[2] = e->k * IntegrateProduct(grid, spectrum, z10, kGrid5nmCount, kIntegrateSimpson38);
  for (int i = 0; i < kGrid5nmCount; ++i) {
    e->weightedX[i] = spectrum[i] * x10[i];
    e->weightedY[i] = spectrum[i] * y10[i];
    e->weightedZ[i] = spectrum[i] * z10[i];
  }
}

// The CES reflectances by wavelength, the samples side by side and padded to a whole number of
// blocks, so that a block of samples is summed in one pass over the wavelengths.
constexpr int kSampleBlock = 4;
constexpr int kPaddedCesCount = (kCesCount + kSampleBlock - 1) / kSampleBlock * kSampleBlock;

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

// Σ E·x̄·R_j, Σ E·ȳ·R_j, Σ E·z̄·R_j of every sample under the test and the reference light, each
// summed over the wavelengths in order. Sums of the padding samples are 0 and unused.
struct SampleSums {
  double test[3][kPaddedCesCount];
  double ref[3][kPaddedCesCount];
};

// Two doubles that the processor adds and multiplies lane by lane.
typedef double Pair __attribute__((vector_size(2 * sizeof(double))));

Pair LoadPair(const double* p) {
  Pair v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

// Two samples per vector lane pair, two pairs per block: twelve independent sums that the
// processor runs side by side. Each lane does exactly the scalar arithmetic.
void SumSamples(const Illuminant& testLight, const Illuminant& refLight, SampleSums* sums) {
  const CesByWavelength& ces = GetCesByWavelength();
  const double* weighted[6] = {testLight.weightedX, testLight.weightedY, testLight.weightedZ,
                               refLight.weightedX,  refLight.weightedY,  refLight.weightedZ};
  for (int j0 = 0; j0 < kPaddedCesCount; j0 += kSampleBlock) {
    Pair sum[6][2] = {};
    for (int i = 0; i < kGrid5nmCount; ++i) {
      const Pair r0 = LoadPair(ces.r[i] + j0);
      const Pair r1 = LoadPair(ces.r[i] + j0 + 2);
      for (int s = 0; s < 6; ++s) {
        const Pair weight = {weighted[s][i], weighted[s][i]};
        sum[s][0] += weight * r0;
        sum[s][1] += weight * r1;
      }
    }
    for (int c = 0; c < kSampleBlock; ++c) {
      for (int s = 0; s < 3; ++s) {
        sums->test[s][j0 + c] = sum[s][c / 2][c % 2];
        sums->ref[s][j0 + c] = sum[3 + s][c / 2][c % 2];
      }
    }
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
  const Viewing vc = MakeViewing();
  const AdaptedWhite w = AdaptWhite(vc, white);
  SampleToUcs(vc, w, sample, out);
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
  BlendReference(grid, reference, kGrid5nmCount, cct, 4500, 5500);

  double x10[kGrid5nmCount], y10[kGrid5nmCount], z10[kGrid5nmCount];
  const double* cmfX = GetCmf10X();
  const double* cmfY = GetCmf10Y();
  const double* cmfZ = GetCmf10Z();
  for (int i = 0; i < kGrid5nmCount; ++i) {
    x10[i] = cmfX[5 * i];
    y10[i] = cmfY[5 * i];
    z10[i] = cmfZ[5 * i];
  }

  Illuminant testLight;
  Illuminant refLight;
  PrepareIlluminant(grid, test, x10, y10, z10, &testLight);
  PrepareIlluminant(grid, reference, x10, y10, z10, &refLight);

  const Viewing vc = MakeViewing();
  const AdaptedWhite testWhite = AdaptWhite(vc, testLight.white);
  const AdaptedWhite refWhite = AdaptWhite(vc, refLight.white);

  int binCount[kHueBinCount] = {};
  double sumATest[kHueBinCount] = {}, sumBTest[kHueBinCount] = {};
  double sumARef[kHueBinCount] = {}, sumBRef[kHueBinCount] = {};
  double sumDeltaE[kHueBinCount] = {}, sumHue[kHueBinCount] = {};
  double totalDeltaE = 0.0;

  SampleSums sums;
  SumSamples(testLight, refLight, &sums);

  for (int j = 0; j < kCesCount; ++j) {
    // The sample sums carry the 5 nm step; the whites are integrated with Simpson's 3/8 rule.
    const double testScale = 5.0 * testLight.k;
    const double refScale = 5.0 * refLight.k;
    const double testXyz[3] = {testScale * sums.test[0][j], testScale * sums.test[1][j],
                               testScale * sums.test[2][j]};
    const double refXyz[3] = {refScale * sums.ref[0][j], refScale * sums.ref[1][j],
                              refScale * sums.ref[2][j]};
    double testUcs[3], refUcs[3];
    SampleToUcs(vc, testWhite, testXyz, testUcs);
    SampleToUcs(vc, refWhite, refXyz, refUcs);

    const double dJ = testUcs[0] - refUcs[0];
    const double da = testUcs[1] - refUcs[1];
    const double db = testUcs[2] - refUcs[2];
    const double deltaE = std::sqrt(dJ * dJ + da * da + db * db);
    out[kTm30RfCes + j] = FidelityScore(deltaE);
    totalDeltaE += deltaE;

    const double hue = std::atan2(refUcs[2], refUcs[1]) * kRadToDeg;
    const int bin = HueBin(hue);
    if (bin < 0) continue;
    ++binCount[bin];
    sumATest[bin] += testUcs[1];
    sumBTest[bin] += testUcs[2];
    sumARef[bin] += refUcs[1];
    sumBRef[bin] += refUcs[2];
    sumDeltaE[bin] += deltaE;
    sumHue[bin] += hue;
  }
  out[kTm30Rf] = FidelityScore(totalDeltaE / kCesCount);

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
    out[kTm30RfHue + k] = FidelityScore(sumDeltaE[k] / n);
  }

  const double areaTest = GamutArea(meanATest, meanBTest, binCount);
  const double areaRef = GamutArea(meanARef, meanBRef, binCount);
  out[kTm30Rg] = areaRef != 0.0 ? areaTest / areaRef * 100.0 : 0.0;
}
