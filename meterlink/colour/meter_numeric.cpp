/*
 * Checked linear resampling and the moving average are computed here; look-up, the integration
 * rules and the extreme searches pass straight to the kernels, with LookupInterpolate turning the
 * kernel's false into kMeterFlatBracket. IntegrateProduct multiplies two sampled curves into a
 * local buffer and integrates that product by the chosen rule.
 */
#include "meterlink/colour/meter_numeric.h"

#include "kernels/integration.h"

namespace meterlink {

int ResampleLinearChecked(const float* x, const float* y, int n, const float* targets, float* out,
                          int m) {
  if (x == nullptr || y == nullptr || targets == nullptr || out == nullptr || m <= 0 || n < 2) {
    return kMeterNotCovered;
  }
  // Sensor polynomials can fold over at the blue end; the table starts where it first rises.
  int a = 0;
  while (a + 1 < n && !(x[a + 1] > x[a])) ++a;
  // No rising pair at all means the source covers nothing.
  if (a + 1 >= n) return kMeterNotCovered;
  if (!(x[a] <= targets[0]) || !(targets[m - 1] <= x[n - 1])) return kMeterNotCovered;

  // Per target, s moves back at most one step, so one pass over x serves all targets. For example,
  // x 400, 410, 420 and target 405 stop at s = 1 and give y[0] + (y[1] - y[0]) / 10 * 5.
  int s = a;
  for (int j = 0; j < m; ++j) {
    const float target = targets[j];
    out[j] = 0.0f;
    while (s < n) {
      if (x[s] > target) {
        // With ascending targets the scan never starts above one, so s > a here.
        if (s == 0) break;
        const float span = x[s] - x[s - 1];
        out[j] = span != 0.0f ? y[s - 1] + (y[s] - y[s - 1]) / span * (target - x[s - 1]) : y[s];
        // Stepping back lets a following target in the same interval find x[s] > target again.
        --s;
        break;
      }
      if (x[s] == target) out[j] = y[s];
      ++s;
    }
  }
  return kMeterOk;
}

void MovingAverage(float* values, int count, int n) {
  // 2n >= count leaves no inner point; above 1024 values the function also returns with the values
  // unchanged.
  if (values == nullptr || n <= 0 || n >= count - n) return;
  constexpr int kMaxCount = 1024;
  if (count > kMaxCount) return;
  float input[kMaxCount];
  // The means read this copy, never values already smoothed. With count 10 and n 2, points 2..7
  // get 5-value means, point 1 the mean of points 0..1, point 8 the mean of 8..9.
  for (int i = 0; i < count; ++i) input[i] = values[i];

  const float width = static_cast<float>(2 * n + 1);
  for (int i = n; i <= count - n - 1; ++i) {
    float sum = 0.0f;
    for (int k = i - n; k <= i + n; ++k) sum += input[k];
    values[i] = sum / width;
  }
  for (int i = 1; i <= n - 1; ++i) {
    float sum = 0.0f;
    for (int k = 0; k <= i; ++k) sum += input[k];
    values[i] = sum / static_cast<float>(i + 1);
  }
  for (int i = count - n; i <= count - 2; ++i) {
    float sum = 0.0f;
    for (int k = i; k <= count - 1; ++k) sum += input[k];
    values[i] = sum / static_cast<float>(count - i);
  }
}

int LookupInterpolate(const float* table, const float* values, int n, float target, float* out) {
  if (table == nullptr || values == nullptr || out == nullptr || n < 2) return kMeterFlatBracket;
  return kernels::LookupInterpolate(table, values, n, target, out) ? kMeterOk : kMeterFlatBracket;
}

float TrapezoidRule(const float* x, const float* y, int n) {
  return kernels::TrapezoidRule(x, y, n);
}

float SimpsonRule(const float* x, const float* y, int n) { return kernels::SimpsonRule(x, y, n); }

float Simpson38Rule(const float* x, const float* y, int n) {
  return kernels::Simpson38Rule(x, y, n);
}

float IntegrateProduct(const float* x, const float* a, const float* b, int n, int rule) {
  constexpr int kMaxCount = 1024;
  // A null input or more than 1024 points yields 0, not an error code.
  if (x == nullptr || a == nullptr || b == nullptr || n <= 0 || n > kMaxCount) return 0.0f;
  float r[kMaxCount];
  for (int k = 0; k < n; ++k) r[k] = a[k] * b[k];
  switch (rule) {
    case kMeterTrapezoid:
      return TrapezoidRule(x, r, n);
    case kMeterSimpson:
      return SimpsonRule(x, r, n);
    case kMeterSimpson38:
      return Simpson38Rule(x, r, n);
    default: {
      float sum = 0.0f;
      for (int k = 0; k < n; ++k) sum += r[k];
      // Assumes even spacing; a single point returns the bare product.
      return n >= 2 ? sum * (x[1] - x[0]) : sum;
    }
  }
}

void FindMinIndex(const float* values, int n, int* index, float* value) {
  kernels::FindMinIndex(values, n, index, value);
}

void FindMaxIndex(const float* values, int n, int* index, float* value) {
  kernels::FindMaxIndex(values, n, index, value);
}

}  // namespace meterlink
