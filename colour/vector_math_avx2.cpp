// The AVX2 path's row loops. This file alone is built with the AVX instruction set, so it holds
// nothing but the loops: no inline function of a header that other code might share. SLEEF's
// 256-bit forms without fused multiply-add give exactly the digits of its SSE2 forms.
#include "colour/vector_math_rows.h"

#if defined(__x86_64__)

#include <immintrin.h>
#include <sleef.h>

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

void PowRowAvx2(const double* x, double exponent, double* out, int n) {
  const __m256d e = _mm256_set1_pd(exponent);
  const __m256d infinity = _mm256_set1_pd(__builtin_huge_val());
  const __m256d negativeInfinity = _mm256_set1_pd(-__builtin_huge_val());
  QuadsOf(x, nullptr, out, n, [&](__m256d v, __m256d) {
    // -∞ to +∞ first: its power is +∞, where the logarithm of a negative number is NaN.
    v = _mm256_blendv_pd(v, infinity, _mm256_cmp_pd(v, negativeInfinity, _CMP_EQ_OQ));
    return Sleef_cinz_expd4_u10avx(_mm256_mul_pd(e, Sleef_cinz_logd4_u10avx(v)));
  });
}

void ExpRowAvx2(const double* x, double* out, int n) {
  QuadsOf(x, nullptr, out, n, [](__m256d v, __m256d) { return Sleef_cinz_expd4_u10avx(v); });
}

void LogRowAvx2(const double* x, double* out, int n) {
  QuadsOf(x, nullptr, out, n, [](__m256d v, __m256d) { return Sleef_cinz_logd4_u10avx(v); });
}

void Atan2RowAvx2(const double* y, const double* x, double* out, int n) {
  QuadsOf(y, x, out, n, [](__m256d vy, __m256d vx) { return Sleef_cinz_atan2d4_u10avx(vy, vx); });
}

#else  // no SLEEF AVX forms in this build: the plain loops, should the path be chosen

#include <cmath>

void PowRowAvx2(const double* x, double exponent, double* out, int n) {
  for (int j = 0; j < n; ++j) out[j] = std::pow(x[j], exponent);
}
void ExpRowAvx2(const double* x, double* out, int n) {
  for (int j = 0; j < n; ++j) out[j] = std::exp(x[j]);
}
void LogRowAvx2(const double* x, double* out, int n) {
  for (int j = 0; j < n; ++j) out[j] = std::log(x[j]);
}
void Atan2RowAvx2(const double* y, const double* x, double* out, int n) {
  for (int j = 0; j < n; ++j) out[j] = std::atan2(y[j], x[j]);
}

#endif
