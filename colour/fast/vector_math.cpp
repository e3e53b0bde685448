#include "colour/fast/vector_math.h"

#include <cmath>

#include "colour/fast/simd_path.h"
#include "colour/fast/vector_math_rows.h"

namespace {

// ---- scalar path: the C library, element by element ----------------------------------------

void PowRowScalar(const double* x, double exponent, double* out, int n) {
  for (int j = 0; j < n; ++j) out[j] = std::pow(x[j], exponent);
}

void ExpRowScalar(const double* x, double* out, int n) {
  for (int j = 0; j < n; ++j) out[j] = std::exp(x[j]);
}

void LogRowScalar(const double* x, double* out, int n) {
  for (int j = 0; j < n; ++j) out[j] = std::log(x[j]);
}

void Atan2RowScalar(const double* y, const double* x, double* out, int n) {
  for (int j = 0; j < n; ++j) out[j] = std::atan2(y[j], x[j]);
}

void CosRowScalar(const double* x, double* out, int n) {
  for (int j = 0; j < n; ++j) out[j] = std::cos(x[j]);
}

void SinRowScalar(const double* x, double* out, int n) {
  for (int j = 0; j < n; ++j) out[j] = std::sin(x[j]);
}

#if defined(DOVO_HAVE_MVEC)

// ---- baseline path: the vector library's SSE forms, two elements per call ---------------

// Runs f over the row in pairs; a last odd element goes through f in a pair padded with 1.
template <typename F>
void PairsOf(const double* a, const double* b, double* out, int n, F f) {
  int j = 0;
  for (; j + 2 <= n; j += 2) {
    const __m128d va = _mm_loadu_pd(a + j);
    const __m128d vb = b != nullptr ? _mm_loadu_pd(b + j) : va;
    _mm_storeu_pd(out + j, f(va, vb));
  }
  if (j < n) {
    const __m128d va = _mm_set_pd(1.0, a[j]);
    const __m128d vb = b != nullptr ? _mm_set_pd(1.0, b[j]) : va;
    out[j] = _mm_cvtsd_f64(f(va, vb));
  }
}

void ExpRowSse2(const double* x, double* out, int n) {
  PairsOf(x, nullptr, out, n, [](__m128d v, __m128d) { return _ZGVbN2v_exp(v); });
}

// All the logarithms first, then all the exponentials: calls of one function on independent
// vectors overlap in the processor, where each exponential would wait for its own logarithm.
void PowRowSse2(const double* x, double exponent, double* out, int n) {
  const __m128d e = _mm_set1_pd(exponent);
  const __m128d infinity = _mm_set1_pd(HUGE_VAL);
  PairsOf(x, nullptr, out, n, [&](__m128d v, __m128d) {
    // -∞ to +∞ first: its power is +∞, where the logarithm of a negative number is NaN.
    const __m128d negativeInfinity = _mm_cmpeq_pd(v, _mm_sub_pd(_mm_setzero_pd(), infinity));
    v = _mm_or_pd(_mm_andnot_pd(negativeInfinity, v), _mm_and_pd(negativeInfinity, infinity));
    return _mm_mul_pd(e, _ZGVbN2v_log(v));
  });
  ExpRowSse2(out, out, n);
}

void LogRowSse2(const double* x, double* out, int n) {
  PairsOf(x, nullptr, out, n, [](__m128d v, __m128d) { return _ZGVbN2v_log(v); });
}

void Atan2RowSse2(const double* y, const double* x, double* out, int n) {
  PairsOf(y, x, out, n, [](__m128d vy, __m128d vx) { return _ZGVbN2vv_atan2(vy, vx); });
}

void CosRowSse2(const double* x, double* out, int n) {
  PairsOf(x, nullptr, out, n, [](__m128d v, __m128d) { return _ZGVbN2v_cos(v); });
}

void SinRowSse2(const double* x, double* out, int n) {
  PairsOf(x, nullptr, out, n, [](__m128d v, __m128d) { return _ZGVbN2v_sin(v); });
}

#endif

// The active path's form of a row function. Without the vector library every path takes the
// scalar form.
template <typename Row>
Row ActiveForm(Row scalar, [[maybe_unused]] Row baseline, [[maybe_unused]] Row avx2) {
#if defined(DOVO_HAVE_MVEC)
  switch (ActiveSimdPath()) {
    case SimdPath::kAvx2:
      return avx2;
    case SimdPath::kBaseline:
      return baseline;
    case SimdPath::kScalar:
      break;
  }
#endif
  return scalar;
}

#if defined(DOVO_HAVE_MVEC)
#define DOVO_ROW_FORMS(name) name##Scalar, name##Sse2, name##Avx2
#else
#define DOVO_ROW_FORMS(name) name##Scalar, name##Scalar, name##Scalar
#endif

}  // namespace

void PowRow(const double* x, double exponent, double* out, int n) {
  ActiveForm(DOVO_ROW_FORMS(PowRow))(x, exponent, out, n);
}

void ExpRow(const double* x, double* out, int n) { ActiveForm(DOVO_ROW_FORMS(ExpRow))(x, out, n); }

void LogRow(const double* x, double* out, int n) { ActiveForm(DOVO_ROW_FORMS(LogRow))(x, out, n); }

void Atan2Row(const double* y, const double* x, double* out, int n) {
  ActiveForm(DOVO_ROW_FORMS(Atan2Row))(y, x, out, n);
}

void CosRow(const double* x, double* out, int n) { ActiveForm(DOVO_ROW_FORMS(CosRow))(x, out, n); }

void SinRow(const double* x, double* out, int n) { ActiveForm(DOVO_ROW_FORMS(SinRow))(x, out, n); }

void SoftFloorRow(const double* x, double* out, int n) {
  for (int j = 0; j < n; ++j) out[j] = x[j] / 10.0;
  ExpRow(out, out, n);
  for (int j = 0; j < n; ++j) out[j] += 1.0;
  LogRow(out, out, n);
  for (int j = 0; j < n; ++j) out[j] *= 10.0;
}
