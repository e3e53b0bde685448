// Four doubles worked on lane by lane: the building block of the engine's vector kernels.
//
// Internal to the engine's sources; include it from .cpp files only. Every lane does exactly the
// IEEE operations of the plain scalar code (the engine builds without contraction into fused
// multiply-add), whether it is compiled to one AVX2 instruction per operation or to two SSE2
// ones; only FusedMulAdd below fuses, and only where a file is built for FMA. simd_path.h chooses
// the path at run time.
#pragma once

#include <cstring>

// The calling convention for 32-byte vectors differs with and without AVX, so a vector must
// never cross a real call between an AVX2 kernel and baseline code. Every helper is therefore
// forced inline (at every optimisation level) and takes its vectors by const reference. GCC
// still flags the by-value returns, which never reach a real call either.
#pragma GCC diagnostic ignored "-Wpsabi"

typedef double Vec4 __attribute__((vector_size(4 * sizeof(double))));
// Lane masks of comparisons: all bits set where true. `mask ? a : b` picks lane by lane.
typedef long long Int4 __attribute__((vector_size(4 * sizeof(long long))));

#define DOVO_VEC_INLINE static inline __attribute__((always_inline))

DOVO_VEC_INLINE Vec4 LoadVec4(const double* p) {
  Vec4 v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

DOVO_VEC_INLINE void StoreVec4(double* p, const Vec4& v) { std::memcpy(p, &v, sizeof v); }

DOVO_VEC_INLINE Vec4 SplatVec4(double x) { return Vec4{x, x, x, x}; }

// Square root of each lane. IEEE square roots are correctly rounded, so this gives the digits
// of std::sqrt. The SSE2 instruction on two halves inlines into kernels of either path (a
// 256-bit form would need the AVX2 target in every function it passes through).
DOVO_VEC_INLINE Vec4 SqrtVec4(const Vec4& x) {
#if defined(__x86_64__) || defined(__i386__)
  typedef double Vec2 __attribute__((vector_size(2 * sizeof(double))));
  Vec2 half[2];
  std::memcpy(half, &x, sizeof half);
  half[0] = __builtin_ia32_sqrtpd(half[0]);
  half[1] = __builtin_ia32_sqrtpd(half[1]);
  Vec4 out;
  std::memcpy(&out, half, sizeof out);
  return out;
#else
  return Vec4{__builtin_sqrt(x[0]), __builtin_sqrt(x[1]), __builtin_sqrt(x[2]),
              __builtin_sqrt(x[3])};
#endif
}

// ---- kernels written once for both widths ---------------------------------------------------
//
// A kernel that is a template on its vector type runs on two-lane vectors on the baseline path,
// the width of its SSE2 registers, and on Vec4 on the AVX2 path.
typedef double Vec2 __attribute__((vector_size(2 * sizeof(double))));

template <typename V>
constexpr int kLanes = sizeof(V) / sizeof(double);

template <typename V>
DOVO_VEC_INLINE V LoadLanes(const double* p) {
  V v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

template <typename V>
DOVO_VEC_INLINE void StoreLanes(double* p, const V& v) {
  std::memcpy(p, &v, sizeof v);
}

template <typename V>
DOVO_VEC_INLINE V SplatLanes(double x) {
  V v;
  for (int i = 0; i < kLanes<V>; ++i) v[i] = x;
  return v;
}

// Square roots of each lane, correctly rounded like std::sqrt.
DOVO_VEC_INLINE Vec2 SqrtLanes(const Vec2& x) {
#if defined(__x86_64__) || defined(__i386__)
  return __builtin_ia32_sqrtpd(x);
#else
  return Vec2{__builtin_sqrt(x[0]), __builtin_sqrt(x[1])};
#endif
}

DOVO_VEC_INLINE Vec4 SqrtLanes(const Vec4& x) { return SqrtVec4(x); }

// sum + a·b rounded once, by the fused multiply-add instruction. Only a file built with the FMA
// instruction set has it (sample_sums_avx2.cpp): a kernel template is built for the baseline
// before it is inlined into an AVX2 function, and no function built for FMA can be forced into
// it.
#if defined(__FMA__)
DOVO_VEC_INLINE Vec4 FusedMulAdd(const Vec4& a, const Vec4& b, const Vec4& sum) {
  return __builtin_ia32_vfmaddpd256(a, b, sum);
}
#endif
