// TM-30-15 fidelity Rf and gamut Rg: the 99 colour evaluation samples under the source and a
// reference of the same CCT, compared in CAM02-UCS.
#include <cmath>

#include "kernels/cam02.h"
#include "kernels/tm30_fidelity.h"
#include "meterlink/colour/meter_colour.h"
#include "meterlink/colour/meter_rendering.h"
#include "meterlink/colour/meter_tables.h"

namespace meterlink {

namespace {

// Sixteen bins of 22.5 degrees cover the whole 360-degree hue circle, and MeterTm30 puts each
// sample into one of them by its reference hue.
constexpr float kPi = 3.1415927f;
constexpr float kDegToRad = 0.01745329251993889f;
constexpr int kHueBins = 16;
constexpr float kHueBinWidth = 22.5f;

using Viewing = kernels::Cam02Viewing<float>;

// Post-adaptation responses R', G', B' of a sample seen against a white with these gains.
void Responses(const Viewing& vc, const float gain[3], const float xyz[3], float out[3]) {
  float arguments[3];
  // Each channel gets its cone-response argument from fl, the white's gain and the sample. That
  // argument is raised to the response power and then compressed, and all later CAM02 steps read
  // the result.
  kernels::ConeResponseArguments(vc.fl, gain, xyz, arguments);
  for (int c = 0; c < 3; ++c) {
    out[c] = kernels::CompressedResponse(std::pow(arguments[c], kernels::kResponsePower<float>));
  }
}

// Holds what ToUcs needs of an adapting white: the per-channel gains that discount it, and its
// achromatic response aw, which is the denominator of lightness.
struct White {
  float gain[3];
  float aw;
};

// Complete adaptation (D = 1): the gains are Yw over the white's cone responses.
White AdaptWhite(const Viewing& vc, const float white[3]) {
  White w{};
  float rgb[3];
  kernels::Apply3x3(kernels::kCat02<float>, white, rgb);
  for (int c = 0; c < 3; ++c) w.gain[c] = kernels::kCam02WhiteY<float> / rgb[c];
  float r[3];
  // The white goes through the same responses with its own gains, so aw is the response that a
  // sample equal to the white would have, and such a sample gets J = 100.
  Responses(vc, w.gain, white, r);
  w.aw = kernels::AchromaticResponse(vc.nbb, r);
  return w;
}

// The hue goes through its angle in degrees, as the method writes it.
void ToUcs(const Viewing& vc, const White& w, const float sample[3], float out[3]) {
  float r[3];
  Responses(vc, w.gain, sample, r);
  const float a = kernels::OpponentA(r);
  const float b = kernels::OpponentB(r);
  // atan2 gives -180..180, and a negative b moves the hue up by a full turn into 0..360; for
  // example, a = 1 and b = -1 give -45 and then 315.
  float h = std::atan2(b, a) * 180.0f / kPi;
  if (b < 0.0f) h += 360.0f;
  const float j = 100.0f * std::pow(kernels::AchromaticResponse(vc.nbb, r) / w.aw,
                                    kernels::LightnessExponent(vc));
  // The hue goes back to radians here and is offset by 2 radians before the cosine is passed to
  // the eccentricity factor.
  const float et = kernels::Eccentricity(std::cos(h * kPi / 180.0f + 2.0f));
  const float t = kernels::ChromaBase(vc, et, std::sqrt(a * a + b * b), r);
  const float m =
      kernels::Colourfulness(vc, std::pow(t, kernels::kChromaPower<float>), std::sqrt(j / 100.0f));
  // M' comes from the log of an argument derived from colourfulness M; the hue angle then splits
  // it into a' and b', with J' as the first component.
  const float mPrime = kernels::UcsColourfulness(std::log(kernels::UcsColourfulnessArgument(m)));
  out[0] = kernels::UcsLightness(j);
  out[1] = mPrime * std::cos(h * kDegToRad);
  out[2] = mPrime * std::sin(h * kDegToRad);
}

// One light's white (Y = 100) and the factor k that scales its samples.
struct Light {
  float white[3];
  float k;
};

// Integrates the light itself (nullptr where the sample loop passes a CES) and scales it so Y is
// 100, keeping k so every sample is scaled the same way. For example, XYZ (95, 50, 40) gives k = 2
// and white (190, 100, 80). If the integration fails, its code is returned unchanged.
int PrepareLight(const float* grid, const float* spectrum, Light* light) {
  const Observer5nm& o = MeterObserver5nm();
  float xyz[3];
  if (const int code = SampleTristimulus(grid, spectrum, nullptr, kGrid5nm, o.x10, o.y10, o.z10,
                                         kMeterSimpson38, xyz)) {
    return code;
  }
  light->k = 100.0f / xyz[1];
  light->white[0] = light->k * xyz[0];
  light->white[1] = 100.0f;
  light->white[2] = light->k * xyz[2];
  return kMeterOk;
}

// Polygon area over the bins that hold samples, in bin order.
float GamutArea(const float* a, const float* b, const int* count) {
  // Only bins that hold at least one sample become vertices, and they stay in rising bin order.
  int order[kHueBins];
  int n = 0;
  for (int k = 0; k < kHueBins; ++k) {
    if (count[k] > 0) order[n++] = k;
  }
  if (n == 0) return 0.0f;
  float area = 0.0f;
  for (int i = 0; i + 1 < n; ++i) {
    area += (a[order[i + 1]] - a[order[i]]) * (b[order[i + 1]] + b[order[i]]) * 0.5f;
  }
  // With one or two vertices the edges cancel and the area is 0. For vertices in rising hue order
  // the sum is the negative of the enclosed area: the square (1,0), (0,1), (-1,0), (0,-1) gives
  // -2. The sign cancels in the Rg ratio when both polygons wind the same way.
  area += (a[order[0]] - a[order[n - 1]]) * (b[order[0]] + b[order[n - 1]]) * 0.5f;
  return area;
}

}  // namespace

int MeterTm30(const float* grid, const float* spectrum, int count, float cct, float* rf,
              float* rg) {
  if (spectrum == nullptr || count != kGrid5nm || !IsGrid5nm(grid, count)) return kMeterBadGrid;
  // Written as a negated test so that a NaN CCT, which fails both comparisons, is rejected too.
  if (!(cct >= 1500.0f && cct <= 100000.0f)) return kMeterReferenceCct;
  float reference[kGrid5nm];
  // Builds the reference spectrum on the same grid for this CCT; any nonzero code from it is
  // returned as is.
  if (const int code = MeterBlendReference(grid, reference, kGrid5nm, cct, 4500, 5500)) return code;
  Light test{}, ref{};
  if (const int code = PrepareLight(grid, spectrum, &test)) return code;
  if (const int code = PrepareLight(grid, reference, &ref)) return code;

  // Both lights share one set of viewing conditions; only their white gains and aw differ.
  const Viewing vc = kernels::MakeCam02Viewing<float>();
  const White testWhite = AdaptWhite(vc, test.white);
  const White refWhite = AdaptWhite(vc, ref.white);
  const Observer5nm& o = MeterObserver5nm();

  int binCount[kHueBins] = {};
  float sumATest[kHueBins] = {}, sumBTest[kHueBins] = {};
  float sumARef[kHueBins] = {}, sumBRef[kHueBins] = {};
  float totalDeltaE = 0.0f;
  // Each CES is integrated under both lights, scaled by that light's k so it is relative to a
  // white of Y = 100, and taken to J'a'b'. Its colour difference adds to the total that Rf
  // averages.
  for (int j = 0; j < kCesCount; ++j) {
    float testXyz[3], refXyz[3];
    if (const int code = SampleTristimulus(grid, spectrum, tables::kCes[j], kGrid5nm, o.x10, o.y10,
                                           o.z10, kMeterSimpson38, testXyz)) {
      return code;
    }
    if (const int code = SampleTristimulus(grid, reference, tables::kCes[j], kGrid5nm, o.x10, o.y10,
                                           o.z10, kMeterSimpson38, refXyz)) {
      return code;
    }
    for (int c = 0; c < 3; ++c) {
      testXyz[c] *= test.k;
      refXyz[c] *= ref.k;
    }
    float testUcs[3], refUcs[3];
    ToUcs(vc, testWhite, testXyz, testUcs);
    ToUcs(vc, refWhite, refXyz, refUcs);
    const float dJ = testUcs[0] - refUcs[0];
    const float da = testUcs[1] - refUcs[1];
    const float db = testUcs[2] - refUcs[2];
    totalDeltaE += std::sqrt(dJ * dJ + da * da + db * db);

    // The bin depends only on the reference sample's hue, so a bin's test and reference means
    // always cover the same samples.
    const float hue = std::atan2(refUcs[2], refUcs[1]) * 180.0f / kPi;
    // A NaN hue leaves the sample out of the bins, but its difference is already in the total.
    if (std::isnan(hue)) continue;
    // For example, a hue of -30 becomes 330, and 330 / 22.5 = 14.67 floors to bin 14.
    int bin = static_cast<int>(std::floor((hue >= 0.0f ? hue : hue + 360.0f) / kHueBinWidth));
    // The clamps keep end-of-circle rounding inside the array, such as a tiny negative hue plus
    // 360 that lands exactly on 360 and would give bin 16.
    if (bin < 0) bin = 0;
    if (bin >= kHueBins) bin = kHueBins - 1;
    ++binCount[bin];
    sumATest[bin] += testUcs[1];
    sumBTest[bin] += testUcs[2];
    sumARef[bin] += refUcs[1];
    sumBRef[bin] += refUcs[2];
  }
  // Turns the sums into per-bin means. Empty bins stay 0, and GamutArea skips them because their
  // count is zero.
  for (int k = 0; k < kHueBins; ++k) {
    if (binCount[k] == 0) continue;
    const float n = static_cast<float>(binCount[k]);
    sumATest[k] /= n;
    sumBTest[k] /= n;
    sumARef[k] /= n;
    sumBRef[k] /= n;
  }
  // Both polygons use the same counts and so the same vertex order. Rf scores the mean difference
  // over all kCesCount samples, and Rg is the area ratio times 100, or 0 when the reference area
  // is 0.
  const float areaTest = GamutArea(sumATest, sumBTest, binCount);
  const float areaRef = GamutArea(sumARef, sumBRef, binCount);
  *rf = kernels::FidelityScore(totalDeltaE / static_cast<float>(kCesCount));
  *rg = areaRef != 0.0f ? areaTest / areaRef * 100.0f : 0.0f;
  return kMeterOk;
}

}  // namespace meterlink
