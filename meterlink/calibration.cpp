/*
 * Carries raw pixel counts through the calibration chain run by ConvertRawToSpectrum: stored dark
 * tables and the dark window, the captured background, the non-linearity polynomial, resampling
 * onto the 1 nm grid, the response correction, smoothing and the absolute scale. Each step works
 * in place on a float array, and most of them clamp or zero values that come out negative or not
 * finite.
 */
#include "meterlink/calibration.h"

#include <algorithm>
#include <cmath>

#include "meterlink/colour/meter_numeric.h"
#include "meterlink/colour/meter_tables.h"

namespace meterlink {

namespace {
constexpr int kFirstResampledPixel = 50;  // pixels below lie outside the calibrated range
constexpr int kSmoothingHalfWidth = 5;
constexpr float kLuminousEfficacy = 683.002f;
}  // namespace

void DarkWindowSubtract(float* counts, int count, int first, int last) {
  if (counts == nullptr || count <= 0) return;
  last = std::min(last, count);
  float mean = 0.0f;
  // A negative first or an empty window leaves the mean at 0, yet the loop below still clamps
  // negative counts to 0. Window counts 10 and 12 give a mean of 11, turning a count of 5 into 0.
  if (first >= 0 && last > first) {
    float sum = 0.0f;
    for (int i = first; i < last; ++i) sum += counts[i];
    mean = sum / static_cast<float>(last - first);
  }
  for (int i = 0; i < count; ++i) {
    const float v = counts[i] - mean;
    counts[i] = v < 0.0f ? 0.0f : v;
  }
}

void SubtractDark(float* counts, int count, int first, int last, const DeviceRecord& record) {
  if (counts == nullptr) return;
  count = std::min(count, kPixelCount);
  const int t = record.integrationTime;
  if (record.darkType == 4 && t > 64 && t <= 16000) {
    // Exactly 750 ms still belongs to the short-time table.
    const bool shortTime = t <= 750;
    const auto& table = record.darkTables[shortTime ? 0 : 1];
    const float scale = shortTime ? 500.0f : 4000.0f;
    for (int i = 0; i < count; ++i) {
      // With t = 250 a table value of 1000 removes 500 counts; with t = 2000 the long table's 1000
      // also removes 500. Truncation drops the fraction toward zero, and negatives are clamped
      // only by the dark window step.
      counts[i] -= std::trunc(static_cast<float>(table[static_cast<std::size_t>(i)]) *
                              static_cast<float>(t) / scale);
    }
  }
  DarkWindowSubtract(counts, count, first, last);
}

void SubtractBackground(float* counts, int count, const DeviceRecord& record) {
  if (counts == nullptr || !record.useBackground || !record.backgroundValid) return;
  count = std::min(count, kPixelCount);
  const float t = static_cast<float>(record.integrationTime);
  const bool longTime = t > 4000.0f;
  // Tables 2 and 3 hold the 512 ms and 4000 ms captures: t = 1024 doubles table 2, t = 8000
  // doubles table 3, and exactly 4000 ms still scales table 2 by 7.8125.
  const auto& table = record.backgroundTables[longTime ? 3 : 2];
  const float factor = longTime ? t / 4000.0f : t / 512.0f;
  for (int i = 0; i < count; ++i) {
    const float v = counts[i] - static_cast<float>(table[static_cast<std::size_t>(i)]) * factor;
    counts[i] = v < 0.0f ? 0.0f : v;
  }
}

void CorrectNonLinearity(float* counts, int count, const float coefficients[8]) {
  if (counts == nullptr || coefficients == nullptr) return;
  for (int i = 0; i < count; ++i) {
    const double v = counts[i];
    double p = 0.0;
    double power = 1.0;
    // Evaluates c0 + c1·v + … + c7·v⁷ in double; with c0 = 1, c1 = 0.0001 and the rest 0, a count
    // of 1000 is divided by 1.1.
    for (int k = 0; k < 8; ++k) {
      p += static_cast<double>(coefficients[k]) * power;
      power *= v;
    }
    // A polynomial at or below zero (or not a number) has no meaning as a gain; it counts as 1,
    // and so does one too small to survive single precision.
    float divisor = static_cast<float>(p);
    if (!(p > 0.0) || !(divisor > 0.0f) || !std::isfinite(divisor)) divisor = 1.0f;
    const float corrected = counts[i] / divisor;
    counts[i] = std::isfinite(corrected) ? corrected : 0.0f;
  }
}

void ApplyResponse(float* spectrum, const float* response, float k) {
  if (spectrum == nullptr || response == nullptr) return;
  float s[kGrid1nm];
  // The copy keeps every neighbour at its old value, since working in place would feed already
  // corrected points into the next difference. spectrum and response must each hold kGrid1nm
  // values.
  std::copy(spectrum, spectrum + kGrid1nm, s);
  for (int i = 0; i < kGrid1nm - 1; ++i) spectrum[i] = s[i] * response[i] + k * (s[i + 1] - s[i]);
  spectrum[kGrid1nm - 1] =
      s[kGrid1nm - 1] * response[kGrid1nm - 1] + k * (s[kGrid1nm - 1] - s[kGrid1nm - 2]);
}

float GetAbsoluteScale(const DeviceRecord& record) {
  // The 6 ms floor keeps an integration time of 0 from dividing by zero; a constant of 683.002 at
  // t = 100 gives a scale of exactly 1.
  const float t = std::max(static_cast<float>(record.integrationTime), 6.0f);
  return record.calibrationConstant / t / kLuminousEfficacy * 100.0f;
}

void ConvertRawToSpectrum(const float* counts, int pixelEnd, float* spectrum, int points, int level,
                          const DeviceRecord& record) {
  if (spectrum == nullptr || points <= 0) return;
  points = std::min(points, kGrid1nm);
  // Zero-filled first so that every early return leaves an all-zero spectrum.
  std::fill(spectrum, spectrum + points, 0.0f);
  if (counts == nullptr) return;
  // The record's tables hold 500 pixels whatever range a meter claims.
  pixelEnd = std::clamp(pixelEnd, 0, kPixelCount);

  // The work copy leaves the caller's counts untouched.
  float work[kPixelCount] = {};
  std::copy(counts, counts + pixelEnd, work);
  SubtractDark(work, pixelEnd, record.darkWindowFirst, record.darkWindowLast, record);
  SubtractBackground(work, pixelEnd, record);
  if (level >= 10) CorrectNonLinearity(work, pixelEnd, record.nonLinearityCoefficients.data());
  if (level < 20) return;

  float s[kGrid1nm] = {};
  // Only pixels from 50 up are resampled; fewer than two of them, or wavelengths the resampler
  // rejects, leave the spectrum at zero.
  const int n = pixelEnd - kFirstResampledPixel;
  if (n < 2 || ResampleLinearChecked(record.pixelWavelengths.data() + kFirstResampledPixel,
                                     work + kFirstResampledPixel, n, MeterGrid1nm(), s,
                                     kGrid1nm) != kMeterOk) {
    return;
  }
  if (level >= 30) ApplyResponse(s, record.response.data(), record.responseSlope);
  // A calibration value that is not finite must not be smeared over its neighbours.
  for (float& v : s) {
    if (!std::isfinite(v)) v = 0.0f;
  }
  if (level >= 40) MovingAverage(s, kGrid1nm, kSmoothingHalfWidth);
  const float scale = GetAbsoluteScale(record);
  // The chain always runs on the full 401-point grid; only the first points values are scaled and
  // written out.
  for (int i = 0; i < points; ++i) spectrum[i] = s[i] * scale;
}

}  // namespace meterlink
