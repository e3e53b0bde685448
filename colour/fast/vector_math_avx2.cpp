// The AVX2 path's row loops. This file alone is built with the AVX2 instruction set, so it holds
// nothing but the loops: no inline function of a header that other code might share.
#include "colour/fast/vector_math_rows.h"

#if defined(DOVO_HAVE_MVEC) && defined(__AVX2__)

namespace {

// Runs f over the row four at a time; the last one to three elements go through f in a vector
// padded with 1.
template <typename F>
void QuadsOf(const double* a, const double* b, double* out, int n, F f) {
  int j = 0;
  for (; j + 4 <= n; j += 4) {
    const __m256d va = _mm256_loadu_pd(a + j);
    const __m256d vb = b != nullptr ? _mm256_loadu_pd(b + j) : va;
    _mm256_storeu_pd(out + j, f(va, vb));
  }
  if (j < n) {
    alignas(32) double ta[4] = {1.0, 1.0, 1.0, 1.0};
    alignas(32) double tb[4] = {1.0, 1.0, 1.0, 1.0};
    alignas(32) double to[4];
    for (int k = 0; j + k < n; ++k) {
      ta[k] = a[j + k];
      if (b != nullptr) tb[k] = b[j + k];
    }
    const __m256d va = _mm256_load_pd(ta);
    const __m256d vb = b != nullptr ? _mm256_load_pd(tb) : va;
    _mm256_store_pd(to, f(va, vb));
    for (int k = 0; j + k < n; ++k) out[j + k] = to[k];
  }
}

}  // namespace

void ExpRowAvx2(const double* x, double* out, int n) {
  QuadsOf(x, nullptr, out, n, [](__m256d v, __m256d) { return _ZGVdN4v_exp(v); });
}

// All the logarithms first, then all the exponentials: calls of one function on independent
// vectors overlap in the processor, where each exponential would wait for its own logarithm.
void PowRowAvx2(const double* x, double exponent, double* out, int n) {
  const __m256d e = _mm256_set1_pd(exponent);
  const __m256d infinity = _mm256_set1_pd(__builtin_huge_val());
  const __m256d negativeInfinity = _mm256_set1_pd(-__builtin_huge_val());
  QuadsOf(x, nullptr, out, n, [&](__m256d v, __m256d) {
    // -∞ to +∞ first: its power is +∞, where the logarithm of a negative number is NaN.
    v = _mm256_blendv_pd(v, infinity, _mm256_cmp_pd(v, negativeInfinity, _CMP_EQ_OQ));
    return _mm256_mul_pd(e, _ZGVdN4v_log(v));
  });
  ExpRowAvx2(out, out, n);
}

void LogRowAvx2(const double* x, double* out, int n) {
  QuadsOf(x, nullptr, out, n, [](__m256d v, __m256d) { return _ZGVdN4v_log(v); });
}

void Atan2RowAvx2(const double* y, const double* x, double* out, int n) {
  QuadsOf(y, x, out, n, [](__m256d vy, __m256d vx) { return _ZGVdN4vv_atan2(vy, vx); });
}

void CosRowAvx2(const double* x, double* out, int n) {
  QuadsOf(x, nullptr, out, n, [](__m256d v, __m256d) { return _ZGVdN4v_cos(v); });
}

void SinRowAvx2(const double* x, double* out, int n) {
  QuadsOf(x, nullptr, out, n, [](__m256d v, __m256d) { return _ZGVdN4v_sin(v); });
}

#endif
