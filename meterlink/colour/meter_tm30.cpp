// TM-30-15 fidelity Rf and gamut Rg: the 99 colour evaluation samples under the source and a
// reference of the same CCT, compared in CAM02-UCS.
#include <cmath>

#include "meterlink/colour/meter_colour.h"
#include "meterlink/colour/meter_rendering.h"
#include "meterlink/colour/meter_tables.h"

namespace meterlink {

namespace {

constexpr float kPi = 3.1415927f;
constexpr float kDegToRad = 0.01745329251993889f;
constexpr int kHueBins = 16;
constexpr float kHueBinWidth = 22.5f;
constexpr float kFidelityScale = 7.54f;

// Viewing conditions: La = 100 cd/m², Yb = 20, average surround, complete adaptation.
constexpr float kAdaptingLuminance = 100.0f;
constexpr float kBackground = 20.0f;
constexpr float kWhiteY = 100.0f;
constexpr float kSurroundC = 0.69f;
constexpr float kSurroundNc = 1.0f;

constexpr float kCat02[3][3] = {
    {0.7328f, 0.4296f, -0.1624f},
    {-0.7036f, 1.6975f, 0.0061f},
    {0.003f, 0.0136f, 0.9834f},
};
constexpr float kCat02Inverse[3][3] = {
    {1.096124f, -0.278869f, 0.182745f},
    {0.454369f, 0.473533f, 0.072098f},
    {-0.009628f, -0.005698f, 1.015326f},
};
constexpr float kHpe[3][3] = {
    {0.38971f, 0.68898f, -0.07868f},
    {-0.22981f, 1.1834f, 0.04641f},
    {0.0f, 0.0f, 1.0f},
};

void Apply(const float (&m)[3][3], const float in[3], float out[3]) {
  for (int i = 0; i < 3; ++i) out[i] = m[i][0] * in[0] + m[i][1] * in[1] + m[i][2] * in[2];
}

struct Viewing {
  float fl;
  float n;
  float nbb;
  float z;
};

Viewing MakeViewing() {
  Viewing vc{};
  const float la5 = 5.0f * kAdaptingLuminance;
  const float k = 1.0f / (la5 + 1.0f);
  const float k4 = k * k * k * k;
  vc.fl = 0.2f * k4 * la5 + 0.1f * (1.0f - k4) * (1.0f - k4) * std::pow(la5, 0.3333f);
  vc.n = kBackground / kWhiteY;
  vc.nbb = 0.725f * std::pow(1.0f / vc.n, 0.2f);
  vc.z = 1.48f + std::sqrt(vc.n);
  return vc;
}

void Responses(const Viewing& vc, const float gain[3], const float xyz[3], float out[3]) {
  float rgb[3];
  Apply(kCat02, xyz, rgb);
  for (int c = 0; c < 3; ++c) rgb[c] *= gain[c];
  float adapted[3];
  Apply(kCat02Inverse, rgb, adapted);
  float hpe[3];
  Apply(kHpe, adapted, hpe);
  for (int c = 0; c < 3; ++c) {
    const float x = hpe[c] < 0.0f ? 0.0f : hpe[c];
    const float p = std::pow(vc.fl * x / 100.0f, 0.42f);
    out[c] = 400.0f * p / (27.13f + p) + 0.1f;
  }
}

float Achromatic(const Viewing& vc, const float r[3]) {
  return (2.0f * r[0] + r[1] + r[2] / 20.0f - 0.305f) * vc.nbb;
}

struct White {
  float gain[3];
  float aw;
};

White AdaptWhite(const Viewing& vc, const float white[3]) {
  White w{};
  float rgb[3];
  Apply(kCat02, white, rgb);
  for (int c = 0; c < 3; ++c) w.gain[c] = kWhiteY / rgb[c];  // D = 1
  float r[3];
  Responses(vc, w.gain, white, r);
  w.aw = Achromatic(vc, r);
  return w;
}

void ToUcs(const Viewing& vc, const White& w, const float sample[3], float out[3]) {
  float r[3];
  Responses(vc, w.gain, sample, r);
  const float a = r[0] - 12.0f * r[1] / 11.0f + r[2] / 11.0f;
  const float b = (r[0] + r[1] - 2.0f * r[2]) / 9.0f;
  float h = std::atan2(b, a) * 180.0f / kPi;
  if (b < 0.0f) h += 360.0f;
  const float j = 100.0f * std::pow(Achromatic(vc, r) / w.aw, kSurroundC * vc.z);
  const float et = 0.25f * (std::cos(h * kPi / 180.0f + 2.0f) + 3.8f);
  const float t = (3846.1538f * kSurroundNc * vc.nbb * et * std::sqrt(a * a + b * b)) /
                  (r[0] + r[1] + 1.05f * r[2]);
  const float chroma =
      std::pow(t, 0.9f) * std::sqrt(j / 100.0f) * std::pow(1.64f - std::pow(0.29f, vc.n), 0.73f);
  const float m = chroma * std::pow(vc.fl, 0.25f);
  const float mPrime = std::log(1.0f + 0.0228f * m) * 43.859649658203125f;
  out[0] = 1.7f * j / (1.0f + 0.007f * j);
  out[1] = mPrime * std::cos(h * kDegToRad);
  out[2] = mPrime * std::sin(h * kDegToRad);
}

float Fidelity(float deltaE) {
  return 10.0f * std::log(std::exp((100.0f - kFidelityScale * deltaE) / 10.0f) + 1.0f);
}

// One light's white (Y = 100) and the factor k that scales its samples.
struct Light {
  float white[3];
  float k;
};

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
  area += (a[order[0]] - a[order[n - 1]]) * (b[order[0]] + b[order[n - 1]]) * 0.5f;
  return area;
}

}  // namespace

int MeterTm30(const float* grid, const float* spectrum, int count, float cct, float* rf,
              float* rg) {
  if (spectrum == nullptr || count != kGrid5nm || !IsGrid5nm(grid, count)) return kMeterBadGrid;
  if (!(cct >= 1500.0f && cct <= 100000.0f)) return kMeterReferenceCct;
  float reference[kGrid5nm];
  if (const int code = MeterBlendReference(grid, reference, kGrid5nm, cct, 4500, 5500)) return code;
  Light test{}, ref{};
  if (const int code = PrepareLight(grid, spectrum, &test)) return code;
  if (const int code = PrepareLight(grid, reference, &ref)) return code;

  const Viewing vc = MakeViewing();
  const White testWhite = AdaptWhite(vc, test.white);
  const White refWhite = AdaptWhite(vc, ref.white);
  const Observer5nm& o = MeterObserver5nm();

  int binCount[kHueBins] = {};
  float sumATest[kHueBins] = {}, sumBTest[kHueBins] = {};
  float sumARef[kHueBins] = {}, sumBRef[kHueBins] = {};
  float totalDeltaE = 0.0f;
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

    const float hue = std::atan2(refUcs[2], refUcs[1]) * 180.0f / kPi;
    if (std::isnan(hue)) continue;
    int bin = static_cast<int>(std::floor((hue >= 0.0f ? hue : hue + 360.0f) / kHueBinWidth));
    if (bin < 0) bin = 0;
    if (bin >= kHueBins) bin = kHueBins - 1;
    ++binCount[bin];
    sumATest[bin] += testUcs[1];
    sumBTest[bin] += testUcs[2];
    sumARef[bin] += refUcs[1];
    sumBRef[bin] += refUcs[2];
  }
  for (int k = 0; k < kHueBins; ++k) {
    if (binCount[k] == 0) continue;
    const float n = static_cast<float>(binCount[k]);
    sumATest[k] /= n;
    sumBTest[k] /= n;
    sumARef[k] /= n;
    sumBRef[k] /= n;
  }
  const float areaTest = GamutArea(sumATest, sumBTest, binCount);
  const float areaRef = GamutArea(sumARef, sumBRef, binCount);
  *rf = Fidelity(totalDeltaE / static_cast<float>(kCesCount));
  *rg = areaRef != 0.0f ? areaTest / areaRef * 100.0f : 0.0f;
  return kMeterOk;
}

}  // namespace meterlink
