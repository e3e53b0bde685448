/*
 * Computes three flicker figures from kFlickerSamples samples, after the baseline is taken off and
 * negatives are clipped to 0. Percent flicker comes from the high and low levels, and the flicker
 * index is the area above the mean over the total. The frequency is the strongest FFT bin scaled
 * by the sample period that the gain code selects. FftPeakBin transforms its own copy, so the
 * caller's values are left unchanged.
 */
#include "meterlink/flicker.h"

#include <cmath>

namespace meterlink {

namespace {
constexpr float kNotComputed = -9999.0f;
// Band around the extremes whose samples make up the high and low levels.
constexpr float kLevelBand = 20.0f;
}  // namespace

float FlickerSamplePeriod(int gain) {
  switch (gain) {
    case 1:
      return 0.0008f;
    case 2:
      return 0.001f;
    case 3:
      return 0.0015f;
    default:
      return 0.0023f;
  }
}

int FftPeakBin(const float* values, int n) {
  constexpr int kMax = kFlickerSamples;
  // Invalid input returns bin 1, the same answer as an all-zero record. n & (n - 1) is 0 only when
  // n is a power of two.
  if (values == nullptr || n < 2 || n > kMax || (n & (n - 1)) != 0) return 1;
  float re[kMax];
  float im[kMax];
  for (int i = 0; i < n; ++i) {
    re[i] = values[i];
    im[i] = 0.0f;
  }
  // Bit-reversal permutation.
  for (int i = 1, j = 0; i < n; ++i) {
    int bit = n >> 1;
    for (; j & bit; bit >>= 1) j ^= bit;
    j ^= bit;
    if (i < j) {
      float t = re[i];
      re[i] = re[j];
      re[j] = t;
      t = im[i];
      im[i] = im[j];
      im[j] = t;
    }
  }
  // Butterflies; the twiddle factor advances by recurrence within each stage.
  for (int len = 2; len <= n; len <<= 1) {
    const float angle = -2.0f * 3.14159265f / static_cast<float>(len);
    const float stepRe = std::cos(angle);
    const float stepIm = std::sin(angle);
    for (int start = 0; start < n; start += len) {
      float wRe = 1.0f;
      float wIm = 0.0f;
      for (int k = 0; k < len / 2; ++k) {
        const int a = start + k;
        const int b = a + len / 2;
        const float tRe = re[b] * wRe - im[b] * wIm;
        const float tIm = re[b] * wIm + im[b] * wRe;
        re[b] = re[a] - tRe;
        im[b] = im[a] - tIm;
        re[a] += tRe;
        im[a] += tIm;
        const float nextRe = wRe * stepRe - wIm * stepIm;
        wIm = wRe * stepIm + wIm * stepRe;
        wRe = nextRe;
      }
    }
  }
  // Bin 0, the constant level, is never a candidate; only bins up to n/2 are searched because the
  // rest mirror them for real input.
  int best = 1;
  float bestPower = re[1] * re[1] + im[1] * im[1];
  for (int b = 2; b <= n / 2; ++b) {
    const float power = re[b] * re[b] + im[b] * im[b];
    if (power > bestPower) {
      bestPower = power;
      best = b;
    }
  }
  return best;
}

void ComputeFlicker(const float* samples, int gain, int baseline, float out[3]) {
  if (out == nullptr) return;
  out[0] = out[1] = out[2] = kNotComputed;
  if (samples == nullptr) return;
  const int n = kFlickerSamples;
  float v[kFlickerSamples];
  const float base = static_cast<float>(baseline);
  for (int k = 0; k < n; ++k) {
    // Samples at or below the baseline count as 0.
    const float d = samples[k] - base;
    v[k] = d > 0.0f ? d : 0.0f;
  }
  // One pass: a sample that raises the maximum is not also tried as the minimum.
  float maximum = 0.0f;
  float minimum = 99999.0f;
  float sum = 0.0f;
  for (int k = 0; k < n; ++k) {
    if (v[k] > maximum) {
      maximum = v[k];
    } else if (v[k] < minimum) {
      minimum = v[k];
    }
    sum += v[k];
  }
  const float mean = sum / static_cast<float>(n);
  float area = 0.0f;
  for (int k = 0; k < n; ++k) {
    if (v[k] > mean) area += v[k] - mean;
  }
  // Without any light there is no modulation to index.
  out[1] = sum > 0.0f ? area / sum : 0.0f;

  float high = maximum;
  float low = 0.0f;
  // With a zero minimum, low stays 0 and high stays the maximum, so any light above the baseline
  // gives 100 percent. Otherwise each level is the mean of the samples within 20 counts of its
  // extreme.
  if (minimum != 0.0f) {
    float highSum = 0.0f, lowSum = 0.0f;
    int highCount = 0, lowCount = 0;
    for (int k = 0; k < n; ++k) {
      if (v[k] > maximum - kLevelBand) {
        highSum += v[k];
        ++highCount;
      }
      if (v[k] < minimum + kLevelBand) {
        lowSum += v[k];
        ++lowCount;
      }
    }
    high = highCount > 0 ? highSum / static_cast<float>(highCount) : 0.0f;
    low = lowCount > 0 ? lowSum / static_cast<float>(lowCount) : 0.0f;
  }
  // For example, high 300 and low 100 give 200 / 400 * 100 = 50 percent.
  out[0] = high + low > 0.0f ? (high - low) / (high + low) * 100.0f : kNotComputed;

  const int bin = FftPeakBin(v, n);
  // For example, peak bin 20 at gain 2 gives 20 / (512 * 0.001) = 39.06 Hz.
  out[2] = static_cast<float>(bin) / (static_cast<float>(n) * FlickerSamplePeriod(gain));
}

}  // namespace meterlink
