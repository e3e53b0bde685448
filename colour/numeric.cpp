#include "colour/numeric.h"

#include <cfloat>
#include <vector>

#include "kernels/integration.h"

int ResampleLinear(const double* x, const double* y, int n, const double* targets, double* out,
                   int m) {
  if (m <= 0 || out == nullptr || targets == nullptr) return 0;
  if (x == nullptr || y == nullptr) n = 0;
  // One scan position for all targets: both abscissa lists ascend, so the scan never has to
  // go back more than the one interval it has just interpolated in.
  int s = 0;
  for (int j = 0; j < m; ++j) {
    const double target = targets[j];
    out[j] = 0.0;
    while (s < n) {
      if (x[s] > target) {
        if (s > 0) {
          out[j] = y[s - 1] + (y[s] - y[s - 1]) / (x[s] - x[s - 1]) * (target - x[s - 1]);
          --s;
        }
        break;  // below the first abscissa: no interval on the left, the target keeps 0
      }
      if (x[s] == target) {
        out[j] = y[s];
        // The interval to the right would interpolate at zero distance and give y[s] again;
        // stop here unless the next abscissa repeats this one (then the later sample counts).
        if (s + 1 == n) {
          s = n;
          break;
        }
        if (x[s + 1] != target) break;
      }
      ++s;
    }
  }
  return m;
}

void LookupInterpolate(const double* table, const double* values, int n, double target,
                       double* out) {
  if (out == nullptr) return;
  if (table == nullptr || values == nullptr || n < 2 ||
      !kernels::LookupInterpolate(table, values, n, target, out)) {
    *out = 0.0;
  }
}

double TrapezoidRule(const double* x, const double* y, int n) {
  return kernels::TrapezoidRule(x, y, n);
}

double SimpsonRule(const double* x, const double* y, int n) {
  return kernels::SimpsonRule(x, y, n);
}

double Simpson38Rule(const double* x, const double* y, int n) {
  return kernels::Simpson38Rule(x, y, n);
}

double IntegrateProduct(const double* x, const double* a, const double* b, int n, int rule) {
  if (a == nullptr || b == nullptr || n <= 0) return 0.0;
  // The spectra in use have at most 401 samples; longer input takes the heap.
  constexpr int kStackCount = 401;
  double stack_product[kStackCount];
  std::vector<double> heap_product;
  double* r = stack_product;
  if (n > kStackCount) {
    heap_product.resize(static_cast<size_t>(n));
    r = heap_product.data();
  }
  for (int k = 0; k < n; ++k) r[k] = a[k] * b[k];
  switch (rule) {
    case kIntegrateTrapezoid:
      return TrapezoidRule(x, r, n);
    case kIntegrateSimpson:
      return SimpsonRule(x, r, n);
    case kIntegrateSimpson38:
      return Simpson38Rule(x, r, n);
    default: {
      double sum = 0.0;
      for (int k = 0; k < n; ++k) sum += r[k];
      return sum;
    }
  }
}

void FindMinIndex(const double* values, int n, int* index, double* value) {
  kernels::FindMinIndex(values, n, index, value);
}

void FindMaxIndex(const double* values, int n, int* index, double* value) {
  kernels::FindMaxIndex(values, n, index, value);
}

void DoublesToFloatsClamped(const double* src, float* dst, int n) {
  if (src == nullptr || dst == nullptr) return;
  for (int k = 0; k < n; ++k) {
    double v = src[k];
    if (v > FLT_MAX) {
      v = FLT_MAX;
    } else if (v < -FLT_MAX) {
      v = -FLT_MAX;
    }
    dst[k] = static_cast<float>(v);  // NaN fails both tests and passes through
  }
}

void FloatsToDoubles(const float* src, double* dst, int n) {
  if (src == nullptr || dst == nullptr) return;
  for (int k = 0; k < n; ++k) dst[k] = src[k];
}

namespace {

// The group sums of Simpson38Rule for K integrands at once, with the products and additions in
// the same order as the single-integrand rule.
template <int K>
void AccumulateSimpson38Groups(const double* a, const double* const* b, int m, double* sums) {
  double acc[K];
  for (int j = 0; j < K; ++j) acc[j] = 0.0;
  for (int i = 0; i < m - 1; i += 3) {
    for (int j = 0; j < K; ++j) {
      const double* w = b[j] + i;
      acc[j] += a[i] * w[0] + 3.0 * (a[i + 1] * w[1]) + 3.0 * (a[i + 2] * w[2]) + a[i + 3] * w[3];
    }
  }
  for (int j = 0; j < K; ++j) sums[j] = acc[j];
}

}  // namespace

void IntegrateProductsSimpson38(const double* x, const double* a, const double* const* b, int k,
                                int n, double* results) {
  if (results == nullptr || k <= 0) return;
  if (k > kMaxIntegrands) k = kMaxIntegrands;
  for (int j = 0; j < k; ++j) results[j] = 0.0;
  if (x == nullptr || a == nullptr || b == nullptr || n < 2) return;
  for (int j = 0; j < k; ++j) {
    if (b[j] == nullptr) return;
  }
  // Same split as Simpson38Rule: groups of three intervals, then one trapezoid interval or one
  // Simpson pair for what is left over.
  const int left_over = (n - 1) % 3;
  const int m = n - left_over;
  if (m >= 4) {
    const double h = (x[m - 1] - x[0]) / (m - 1);
    double sums[kMaxIntegrands] = {};
    switch (k) {
      case 3:
        AccumulateSimpson38Groups<3>(a, b, m, sums);
        break;
      case 5:
        AccumulateSimpson38Groups<5>(a, b, m, sums);
        break;
      default:
        for (int j = 0; j < k; ++j) AccumulateSimpson38Groups<1>(a, b + j, m, sums + j);
        break;
    }
    for (int j = 0; j < k; ++j) results[j] = 3.0 * h / 8.0 * sums[j];
  }
  if (left_over == 0) return;
  const int tail = left_over + 1;  // samples in the left-over part
  const int start = n - tail;
  for (int j = 0; j < k; ++j) {
    double r[3];
    for (int t = 0; t < tail; ++t) r[t] = a[start + t] * b[j][start + t];
    results[j] += (tail == 2) ? TrapezoidRule(x + start, r, 2) : SimpsonRule(x + start, r, 3);
  }
}
