#include "colour/tm30.h"

#include <cmath>

#include "colour/fast/fast.h"
#include "colour/illuminants.h"
#include "colour/numeric.h"
#include "kernels/cam02.h"
#include "kernels/tm30_fidelity.h"

namespace {

// The angle conversions of this module use π to twelve decimals; keeping one value for both
// directions lets a bin's mean hue survive the trip from degrees to radians unchanged.
constexpr double kPi = 3.141592653589;
constexpr double kRadToDeg = 180.0 / kPi;

constexpr double kDegreeOfAdaptation = 1.0;  // D, complete adaptation

constexpr double kHueBinWidth = 22.5;  // degrees

using Viewing = kernels::Cam02Viewing<double>;

// The viewing conditions are fixed, so their terms are worked out once for the process.
const Viewing& ViewingConditions() {
  static const Viewing vc = kernels::MakeCam02Viewing<double>();
  return vc;
}

// CIECAM02 post-adaptation responses R', G', B' of a sample seen against a white with the
// CAT02 gains gain.
void PostAdaptation(const Viewing& vc, const double gain[3], const double xyz[3], double r[3]) {
  if (fast::RowsActive()) {
    fast::PostAdaptation(vc, gain, xyz, r);
    return;
  }
  double arguments[3];
  kernels::ConeResponseArguments(vc.fl, gain, xyz, arguments);
  for (int c = 0; c < 3; ++c) {
    r[c] = kernels::CompressedResponse(std::pow(arguments[c], kernels::kResponsePower<double>));
  }
}

// The white's share of the model: the CAT02 gains and its achromatic response.
struct AdaptedWhite {
  double gain[3];
  double aw;
};

AdaptedWhite AdaptWhite(const Viewing& vc, const double white[3]) {
  AdaptedWhite w;
  double rgb[3];
  kernels::Apply3x3(kernels::kCat02<double>, white, rgb);
  for (int c = 0; c < 3; ++c) {
    w.gain[c] =
        kDegreeOfAdaptation * kernels::kCam02WhiteY<double> / rgb[c] + 1.0 - kDegreeOfAdaptation;
  }
  double r[3];
  PostAdaptation(vc, w.gain, white, r);
  w.aw = kernels::AchromaticResponse(vc.nbb, r);
  return w;
}

// CAM02-UCS J', a', b' of one sample. cos h and sin h come straight from a and b rather than
// through the hue angle in degrees; that saves four trigonometric calls per sample and agrees
// to the last digit or two. A neutral sample has hue 0.
void SampleToUcs(const Viewing& vc, const AdaptedWhite& w, const double xyz[3], double ucs[3]) {
  double r[3];
  PostAdaptation(vc, w.gain, xyz, r);
  const double a = kernels::OpponentA(r);
  const double b = kernels::OpponentB(r);
  const double radius = std::sqrt(a * a + b * b);
  const double cosHue = radius > 0.0 ? a / radius : 1.0;
  const double sinHue = radius > 0.0 ? b / radius : 0.0;
  const double lightness = 100.0 * std::pow(kernels::AchromaticResponse(vc.nbb, r) / w.aw,
                                            kernels::LightnessExponent(vc));
  const double et = kernels::Eccentricity(kernels::CosHuePlus2(cosHue, sinHue));
  const double t = kernels::ChromaBase(vc, et, radius, r);
  const double colourfulness = kernels::Colourfulness(
      vc, std::pow(t, kernels::kChromaPower<double>), std::sqrt(lightness / 100.0));
  const double mPrime =
      kernels::UcsColourfulness(std::log(kernels::UcsColourfulnessArgument(colourfulness)));
  ucs[0] = kernels::UcsLightness(lightness);
  ucs[1] = mPrime * cosHue;
  ucs[2] = mPrime * sinHue;
}

// Three values of every CES: X, Y, Z or J', a', b'.
struct SampleRows {
  double v[3][kCesCount];
};

// J', a', b' (ucs[c][j]) of n samples X, Y, Z (xyz[c][j]).
void SamplesToUcs(const Viewing& vc, const AdaptedWhite& w, int n, const SampleRows& xyz,
                  SampleRows* ucs) {
  if (fast::RowsActive()) {
    const double* const in[3] = {xyz.v[0], xyz.v[1], xyz.v[2]};
    double* const out[3] = {ucs->v[0], ucs->v[1], ucs->v[2]};
    fast::SamplesToUcs(vc, w.gain, w.aw, n, in, out);
    return;
  }
  for (int j = 0; j < n; ++j) {
    const double sample[3] = {xyz.v[0][j], xyz.v[1][j], xyz.v[2][j]};
    double out[3];
    SampleToUcs(vc, w, sample, out);
    for (int c = 0; c < 3; ++c) ucs->v[c][j] = out[c];
  }
}

// ΔE', the distance between the test and reference J', a', b' of sample j.
double ColourDifference(const SampleRows& testUcs, const SampleRows& refUcs, int j) {
  const double dJ = testUcs.v[0][j] - refUcs.v[0][j];
  const double da = testUcs.v[1][j] - refUcs.v[1][j];
  const double db = testUcs.v[2][j] - refUcs.v[2][j];
  return std::sqrt(dJ * dJ + da * da + db * db);
}

// The fidelity scores rf[j] of n colour differences ΔE' (deltaE[j]).
void FidelityScores(const double* deltaE, int n, double* rf) {
  if (fast::RowsActive()) {
    fast::FidelityScores(deltaE, n, rf);
    return;
  }
  for (int j = 0; j < n; ++j) rf[j] = kernels::FidelityScore(deltaE[j]);
}

// The hue angle h_j = atan2(b'_ref, a'_ref) of every sample in degrees, -180..180.
void ReferenceHues(const SampleRows& refUcs, double* hue) {
  if (fast::RowsActive()) {
    fast::HueAngles(refUcs.v[1], refUcs.v[2], kCesCount, hue);
    for (int j = 0; j < kCesCount; ++j) hue[j] *= kRadToDeg;
    return;
  }
  for (int j = 0; j < kCesCount; ++j) {
    hue[j] = std::atan2(refUcs.v[2][j], refUcs.v[1][j]) * kRadToDeg;
  }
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

// Σ E·x̄·R_j, Σ E·ȳ·R_j, Σ E·z̄·R_j of every sample, rows 0..2 under the test light and 3..5
// under the reference, each summed over the wavelengths in order.
struct SampleSums {
  double s[6][kCesCount];
};

void SumSamples(const Illuminant& testLight, const Illuminant& refLight, SampleSums* out) {
  const double* const weighted[6] = {testLight.weightedX, testLight.weightedY, testLight.weightedZ,
                                     refLight.weightedX,  refLight.weightedY,  refLight.weightedZ};
  double* const sums[6] = {out->s[0], out->s[1], out->s[2], out->s[3], out->s[4], out->s[5]};
  if (fast::RowsActive()) {
    fast::SumCesSamples(weighted, sums);
    return;
  }
  for (int j = 0; j < kCesCount; ++j) {
    const double* reflectance = GetCesReflectance(j);
    for (int s = 0; s < 6; ++s) {
      double sum = 0.0;
      for (int i = 0; i < kGrid5nmCount; ++i) sum += weighted[s][i] * reflectance[i];
      sums[s][j] = sum;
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
  const Viewing& vc = ViewingConditions();
  const AdaptedWhite w = AdaptWhite(vc, white);
  SampleRows xyz, ucs;
  for (int c = 0; c < 3; ++c) xyz.v[c][0] = sample[c];
  SamplesToUcs(vc, w, 1, xyz, &ucs);
  for (int c = 0; c < 3; ++c) out[c] = ucs.v[c][0];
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
  SampleRows testXyz, refXyz;
  for (int c = 0; c < 3; ++c) {
    for (int j = 0; j < kCesCount; ++j) {
      testXyz.v[c][j] = testScale * sums.s[c][j];
      refXyz.v[c][j] = refScale * sums.s[3 + c][j];
    }
  }
  SampleRows testUcs, refUcs;
  SamplesToUcs(vc, testWhite, kCesCount, testXyz, &testUcs);
  SamplesToUcs(vc, refWhite, kCesCount, refXyz, &refUcs);

  double deltaE[kCesCount];
  double totalDeltaE = 0.0;
  for (int j = 0; j < kCesCount; ++j) {
    deltaE[j] = ColourDifference(testUcs, refUcs, j);
    totalDeltaE += deltaE[j];
  }
  FidelityScores(deltaE, kCesCount, &out[kTm30RfCes]);
  double hue[kCesCount];
  ReferenceHues(refUcs, hue);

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
  // The mean differences of the bins and of all samples, scored together at the end; a bin
  // without samples keeps its 0.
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
  double meanScore[kHueBinCount + 1];
  FidelityScores(meanDeltaE, kHueBinCount + 1, meanScore);
  for (int k = 0; k < kHueBinCount; ++k) {
    if (binCount[k] > 0) out[kTm30RfHue + k] = meanScore[k];
  }
  out[kTm30Rf] = meanScore[kHueBinCount];

  const double areaTest = GamutArea(meanATest, meanBTest, binCount);
  const double areaRef = GamutArea(meanARef, meanBRef, binCount);
  out[kTm30Rg] = areaRef != 0.0 ? areaTest / areaRef * 100.0 : 0.0;
}
