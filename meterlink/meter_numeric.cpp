/*
 * Numeric helpers over plain float arrays, each taking a pointer and a count.
 * ResampleLinearChecked moves values onto a target grid, LookupInterpolate reads a value out of a
 * monotonic table, and MovingAverage smooths in place. TrapezoidRule, SimpsonRule and
 * Simpson38Rule integrate over equally spaced x, and IntegrateProduct multiplies two arrays before
 * passing them to one of these rules. Bad input gives a status code, a zero result, or leaves the
 * outputs untouched. MovingAverage and IntegrateProduct copy into 1024-float stack buffers, so
 * longer arrays are refused.
 */
#include "meterlink/meter_numeric.h"

#include <cmath>
#include <cstdlib>

namespace meterlink {

// Returns kMeterNotCovered for null pointers, m <= 0, n < 2, an x with no rising step, or targets
// reaching past the rising part of x. Only targets[0] and targets[m-1] are checked, so the targets
// must ascend. A single cursor s walks x once for all the targets.
int ResampleLinearChecked(const float* x, const float* y, int n, const float* targets, float* out,
                          int m) {
  if (x == nullptr || y == nullptr || targets == nullptr || out == nullptr || m <= 0 || n < 2) {
    return kMeterNotCovered;
  }
  // Sensor polynomials can fold over at the blue end; the table starts where it first rises.
  int a = 0;
  while (a + 1 < n && !(x[a + 1] > x[a])) ++a;
  if (a + 1 >= n) return kMeterNotCovered;
  // The negated comparisons also reject a NaN at either end.
  if (!(x[a] <= targets[0]) || !(targets[m - 1] <= x[n - 1])) return kMeterNotCovered;

  int s = a;
  for (int j = 0; j < m; ++j) {
    const float target = targets[j];
    out[j] = 0.0f;
    while (s < n) {
      if (x[s] > target) {
        // With ascending targets the scan never starts above one, so s > a here.
        if (s == 0) break;
        const float span = x[s] - x[s - 1];
        // Example: x[s-1] = 400 and x[s] = 410, with y values 1 and 3, and target 405. The result
        // is 1 + 2 / 10 * 5 = 2. If the span is zero, the code takes y[s] instead.
        out[j] = span != 0.0f ? y[s - 1] + (y[s] - y[s - 1]) / span * (target - x[s - 1]) : y[s];
        // Stepping back lets the next target, which may lie in the same interval, start its scan
        // at x[s-1].
        --s;
        break;
      }
      // When target equals x[n-1], the scan runs off the end and this assignment is the only value
      // written.
      if (x[s] == target) out[j] = y[s];
      ++s;
    }
  }
  return kMeterOk;
}

// Replaces each value with the mean of a 2n+1 window, reading from an untouched copy so that each
// mean sees only unsmoothed inputs. Indices 1..n-1 average input[0..i], and indices
// count-n..count-2 average input[i..count-1]. values[0] and values[count-1] are never changed.
// Example: count = 10, n = 2 gives centred windows at 2..7, a left window at 1 and a right window
// at 8.
void MovingAverage(float* values, int count, int n) {
  // Requires count > 2n. Example: count = 5 and n = 2 runs, while count = 4 and n = 2 returns
  // without changes.
  if (values == nullptr || n <= 0 || n >= count - n) return;
  constexpr int kMaxCount = 1024;
  if (count > kMaxCount) return;
  float input[kMaxCount];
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

// The direction of the table comes from its first two entries. A target above the largest entry
// ends in the top interval and is extrapolated. The result is written only on kMeterOk, and
// kMeterFlatBracket means bad input or two equal table values around the target.
int LookupInterpolate(const float* table, const float* values, int n, float target, float* out) {
  if (table == nullptr || values == nullptr || out == nullptr || n < 2) return kMeterFlatBracket;
  // lo names the end with the smaller table values, whichever way the table runs.
  int lo = 0;
  int hi = n - 1;
  if (!(table[0] < table[1])) {
    lo = n - 1;
    hi = 0;
  }
  // Below the smallest value the bisection would walk to the far end; take the end interval.
  if (target < table[lo]) hi = (hi > lo) ? lo + 1 : lo - 1;
  int mid = (lo + hi) / 2;
  while (std::abs(hi - lo) > 1) {
    // The test reads the same whichever way the table runs, because lo and hi swap places for a
    // descending table, which is why the loop checks std::abs.
    if (table[lo] <= target && target < table[mid]) {
      hi = mid;
    } else {
      lo = mid;
    }
    mid = (lo + hi) / 2;
  }
  const float span = table[hi] - table[lo];
  if (span == 0.0f) return kMeterFlatBracket;
  *out = values[lo] + (values[hi] - values[lo]) / span * (target - table[lo]);
  return kMeterOk;
}

float TrapezoidRule(const float* x, const float* y, int n) {
  if (x == nullptr || y == nullptr || n < 2) return 0.0f;
  // The spacing comes from the end points alone, so x must be evenly spaced. Example: x = 0..4
  // with n = 5 gives h = 1.
  const float h = (x[n - 1] - x[0]) / static_cast<float>(n - 1);
  float inner = 0.0f;
  for (int k = 1; k < n - 1; ++k) inner += y[k];
  return h / 2.0f * (y[0] + 2.0f * inner + y[n - 1]);
}

float SimpsonRule(const float* x, const float* y, int n) {
  if (x == nullptr || y == nullptr || n < 2) return 0.0f;
  // m is n when n - 1 is even, and n - 1 otherwise. Example: n = 6 gives m = 5, so Simpson covers
  // 4 intervals and the trapezoid rule adds the last one. n = 2 gives m = 1, which leaves only the
  // trapezoid.
  const int m = n - ((n - 1) % 2);
  float result = 0.0f;
  if (m >= 3) {
    const float h = (x[m - 1] - x[0]) / static_cast<float>(m - 1);
    float sum = 0.0f;
    for (int i = 0; i < m - 1; i += 2) sum += y[i] + 4.0f * y[i + 1] + y[i + 2];
    result = h / 3.0f * sum;
  }
  if ((n - 1) % 2 == 1) result += TrapezoidRule(x + n - 2, y + n - 2, 2);
  return result;
}

float Simpson38Rule(const float* x, const float* y, int n) {
  if (x == nullptr || y == nullptr || n < 2) return 0.0f;
  // Example: n = 6 has 5 intervals, so leftOver = 2 and m = 4. The 3/8 rule covers points 0..3,
  // and Simpson covers points 3..5.
  const int leftOver = (n - 1) % 3;
  const int m = n - leftOver;
  float result = 0.0f;
  if (m >= 4) {
    const float h = (x[m - 1] - x[0]) / static_cast<float>(m - 1);
    float sum = 0.0f;
    for (int i = 0; i < m - 1; i += 3) sum += y[i] + 3.0f * y[i + 1] + 3.0f * y[i + 2] + y[i + 3];
    result = 3.0f * h / 8.0f * sum;
  }
  if (leftOver == 1) {
    result += TrapezoidRule(x + n - 2, y + n - 2, 2);
  } else if (leftOver == 2) {
    result += SimpsonRule(x + n - 3, y + n - 3, 3);
  }
  return result;
}

// Multiplies a and b point by point into a stack buffer, which is why n is capped at 1024, and
// then integrates the product. Any rule value outside the three named ones gives the plain sum
// times the first step x[1] - x[0], or the bare sum when n is 1.
float IntegrateProduct(const float* x, const float* a, const float* b, int n, int rule) {
  constexpr int kMaxCount = 1024;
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
      return n >= 2 ? sum * (x[1] - x[0]) : sum;
    }
  }
}

// *index is written only when a later element is strictly smaller. If values[0] is the minimum,
// *index keeps the caller's value, so callers should set it to 0 first. On ties the earliest index
// wins.
void FindMinIndex(const float* values, int n, int* index, float* value) {
  if (values == nullptr || n <= 0 || index == nullptr || value == nullptr) return;
  *value = values[0];
  for (int k = 1; k < n; ++k) {
    if (values[k] < *value) {
      *value = values[k];
      *index = k;
    }
  }
}

// Follows the same rules as FindMinIndex: *index changes only on a strictly larger later value, so
// it must start at 0.
void FindMaxIndex(const float* values, int n, int* index, float* value) {
  if (values == nullptr || n <= 0 || index == nullptr || value == nullptr) return;
  *value = values[0];
  for (int k = 1; k < n; ++k) {
    if (values[k] > *value) {
      *value = values[k];
      *index = k;
    }
  }
}

}  // namespace meterlink
