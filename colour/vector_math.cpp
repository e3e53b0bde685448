/*
 * Computes pow, exp, log, atan2, cos and sin over rows of doubles, choosing at each call among
 * three implementations by ActiveSimdPath: the AVX2 loops, a two-lane baseline path, or the C
 * library one element at a time. The baseline path uses the vector library's two-lane forms when
 * DOVO_HAVE_MVEC is defined and otherwise forwards to the scalar loops. SoftFloorRow is built from
 * ExpRow and LogRow, so it follows the same path choice. Every loop reads element j before it
 * writes out[j], which lets each function run in place.
 */
#include "colour/vector_math.h"

#include <cmath>
#include <cstring>

#include "colour/simd_path.h"
#include "colour/vector_math_rows.h"

#include "colour/mvec.h"

namespace {

// ---- scalar path: the C library, element by element ----------------------------------------

void PowRowScalar(const double* x, double exponent, double* out, int n) {
  // The scalar loops give the C library's results element by element; the vector paths may differ
  // from these in the last digit or two.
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

// ---- baseline path: the vector library's SSE forms, two elements per call ------------------------------

// Runs f over the row in pairs; a last odd element goes through f in a pair padded with 1.
template <typename F>
void PairsOf(const double* a, const double* b, double* out, int n, F f) {
  int j = 0;
  for (; j + 2 <= n; j += 2) {
    const __m128d va = _mm_loadu_pd(a + j);
    // With b null the function takes one argument: f receives the same vector twice and ignores
    // the second.
    const __m128d vb = b != nullptr ? _mm_loadu_pd(b + j) : va;
    _mm_storeu_pd(out + j, f(va, vb));
  }
  if (j < n) {
    // _mm_set_pd puts its second argument in the low lane, so a[j] sits in lane 0 with 1.0 in lane
    // 1, and _mm_cvtsd_f64 reads lane 0 back; the padding lane's result is dropped and nothing
    // past out[n - 1] is written. Example: n = 5 runs pairs at j = 0 and 2, then element 4 alone.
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
  // Between the two passes out holds exponent · log x, so no scratch row is needed.
  PairsOf(x, nullptr, out, n, [&](__m128d v, __m128d) {
    // -∞ to +∞ first: its power is +∞, where the logarithm of a negative number is NaN.
    const __m128d negativeInfinity = _mm_cmpeq_pd(v, _mm_sub_pd(_mm_setzero_pd(), infinity));
    // The compare gives an all-ones mask in lanes equal to -∞; andnot keeps v in the other lanes
    // and and/or puts +∞ in the masked ones, a select without branches. Then log(+∞) = +∞ and
    // exp(exponent · +∞) = +∞ for exponent > 0.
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

#else  // no vector library: the baseline path is the scalar one

// Here kBaseline gives exactly the C library's digits.
void PowRowSse2(const double* x, double exponent, double* out, int n) {
  PowRowScalar(x, exponent, out, n);
}
void ExpRowSse2(const double* x, double* out, int n) { ExpRowScalar(x, out, n); }
void LogRowSse2(const double* x, double* out, int n) { LogRowScalar(x, out, n); }
void Atan2RowSse2(const double* y, const double* x, double* out, int n) {
  Atan2RowScalar(y, x, out, n);
}
void CosRowSse2(const double* x, double* out, int n) { CosRowScalar(x, out, n); }
void SinRowSse2(const double* x, double* out, int n) { SinRowScalar(x, out, n); }

#endif

}  // namespace

void PowRow(const double* x, double exponent, double* out, int n) {
  // ActiveSimdPath is called anew for each row.
  switch (ActiveSimdPath()) {
    case SimdPath::kAvx2:
      return PowRowAvx2(x, exponent, out, n);
    case SimdPath::kBaseline:
      return PowRowSse2(x, exponent, out, n);
    case SimdPath::kScalar:
      return PowRowScalar(x, exponent, out, n);
  }
}

void ExpRow(const double* x, double* out, int n) {
  switch (ActiveSimdPath()) {
    case SimdPath::kAvx2:
      return ExpRowAvx2(x, out, n);
    case SimdPath::kBaseline:
      return ExpRowSse2(x, out, n);
    case SimdPath::kScalar:
      return ExpRowScalar(x, out, n);
  }
}

void LogRow(const double* x, double* out, int n) {
  switch (ActiveSimdPath()) {
    case SimdPath::kAvx2:
      return LogRowAvx2(x, out, n);
    case SimdPath::kBaseline:
      return LogRowSse2(x, out, n);
    case SimdPath::kScalar:
      return LogRowScalar(x, out, n);
  }
}

void Atan2Row(const double* y, const double* x, double* out, int n) {
  switch (ActiveSimdPath()) {
    case SimdPath::kAvx2:
      return Atan2RowAvx2(y, x, out, n);
    case SimdPath::kBaseline:
      return Atan2RowSse2(y, x, out, n);
    case SimdPath::kScalar:
      return Atan2RowScalar(y, x, out, n);
  }
}

void CosRow(const double* x, double* out, int n) {
  switch (ActiveSimdPath()) {
    case SimdPath::kAvx2:
      return CosRowAvx2(x, out, n);
    case SimdPath::kBaseline:
      return CosRowSse2(x, out, n);
    case SimdPath::kScalar:
      return CosRowScalar(x, out, n);
  }
}

void SinRow(const double* x, double* out, int n) {
  switch (ActiveSimdPath()) {
    case SimdPath::kAvx2:
      return SinRowAvx2(x, out, n);
    case SimdPath::kBaseline:
      return SinRowSse2(x, out, n);
    case SimdPath::kScalar:
      return SinRowScalar(x, out, n);
  }
}

// Three elementwise passes around ExpRow and LogRow, all in out. Worked values: x = 0 gives 10 ·
// ln 2 ≈ 6.93; x = 100 gives 10 · ln(e^10 + 1) ≈ 100.0005; x = -100 gives about 4.5e-4. Above x ≈
// 7098, e^(x/10) overflows to +∞ and so does the result.
void SoftFloorRow(const double* x, double* out, int n) {
  for (int j = 0; j < n; ++j) out[j] = x[j] / 10.0;
  ExpRow(out, out, n);
  for (int j = 0; j < n; ++j) out[j] += 1.0;
  LogRow(out, out, n);
  for (int j = 0; j < n; ++j) out[j] *= 10.0;
}
