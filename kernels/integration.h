// Integration rules, extreme search and bisection look-up on a number type T. The engine
// (double) and the device library (float) run the same steps; every constant is a small whole
// number, exact in both types, so each instantiation does the operations its callers did.
#pragma once

#include <cstdlib>

namespace kernels {

// The three rules assume equal spacing and take it from the end points.
template <typename T>
T TrapezoidRule(const T* x, const T* y, int n) {
  if (x == nullptr || y == nullptr || n < 2) return T(0);
  const T h = (x[n - 1] - x[0]) / static_cast<T>(n - 1);
  T inner = T(0);
  for (int k = 1; k < n - 1; ++k) inner += y[k];
  return h / T(2) * (y[0] + T(2) * inner + y[n - 1]);
}

// Pairs of intervals; an odd interval left over at the end takes the trapezoid rule.
template <typename T>
T SimpsonRule(const T* x, const T* y, int n) {
  if (x == nullptr || y == nullptr || n < 2) return T(0);
  const int m = n - ((n - 1) % 2);
  T result = T(0);
  if (m >= 3) {
    const T h = (x[m - 1] - x[0]) / static_cast<T>(m - 1);
    T sum = T(0);
    for (int i = 0; i < m - 1; i += 2) sum += y[i] + T(4) * y[i + 1] + y[i + 2];
    result = h / T(3) * sum;
  }
  if ((n - 1) % 2 == 1) result += TrapezoidRule(x + n - 2, y + n - 2, 2);
  return result;
}

// Groups of three intervals; one interval left over takes the trapezoid rule, two Simpson's.
template <typename T>
T Simpson38Rule(const T* x, const T* y, int n) {
  if (x == nullptr || y == nullptr || n < 2) return T(0);
  const int leftOver = (n - 1) % 3;
  const int m = n - leftOver;
  T result = T(0);
  if (m >= 4) {
    const T h = (x[m - 1] - x[0]) / static_cast<T>(m - 1);
    T sum = T(0);
    for (int i = 0; i < m - 1; i += 3) sum += y[i] + T(3) * y[i + 1] + T(3) * y[i + 2] + y[i + 3];
    result = T(3) * h / T(8) * sum;
  }
  if (leftOver == 1) {
    result += TrapezoidRule(x + n - 2, y + n - 2, 2);
  } else if (leftOver == 2) {
    result += SimpsonRule(x + n - 3, y + n - 3, 3);
  }
  return result;
}

// First occurrence of the smallest / largest value. *value starts at values[0]; *index is
// written only when a later element wins, so the caller presets it.
template <typename T>
void FindMinIndex(const T* values, int n, int* index, T* value) {
  if (values == nullptr || n <= 0 || index == nullptr || value == nullptr) return;
  *value = values[0];
  for (int k = 1; k < n; ++k) {
    if (values[k] < *value) {
      *value = values[k];
      *index = k;
    }
  }
}

template <typename T>
void FindMaxIndex(const T* values, int n, int* index, T* value) {
  if (values == nullptr || n <= 0 || index == nullptr || value == nullptr) return;
  *value = values[0];
  for (int k = 1; k < n; ++k) {
    if (values[k] > *value) {
      *value = values[k];
      *index = k;
    }
  }
}

// Finds target in the monotonic table of n >= 2 values (rising or falling) by bisection and
// writes the parallel value interpolated linearly at that point to *out, extrapolated from the
// end interval outside the table's range. Returns false, leaving *out alone, when the two
// bracketing table values are equal.
template <typename T>
bool LookupInterpolate(const T* table, const T* values, int n, T target, T* out) {
  // lo names the end with the smaller table values, whichever way the table runs.
  int lo = 0;
  int hi = n - 1;
  if (!(table[0] < table[1])) {
    lo = n - 1;
    hi = 0;
  }
  // Below the smallest value the bisection would walk towards the far end of the table;
  // extrapolate from the end interval on this side instead.
  if (target < table[lo]) hi = (hi > lo) ? lo + 1 : lo - 1;
  int mid = (lo + hi) / 2;
  while (std::abs(hi - lo) > 1) {
    if (table[lo] <= target && target < table[mid]) {
      hi = mid;
    } else {
      lo = mid;
    }
    mid = (lo + hi) / 2;
  }
  const T span = table[hi] - table[lo];
  if (span == T(0)) return false;
  *out = values[lo] + (values[hi] - values[lo]) / span * (target - table[lo]);
  return true;
}

}  // namespace kernels
