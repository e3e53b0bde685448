// The vector forms of exp, log, atan2, cos and sin in the C library's vector math library
// (libmvec), under the names of the x86-64 vector function ABI: "b" takes two doubles in an SSE
// register, "d" four in an AVX2 register. Each returns what the scalar function would give for
// every special value and stays within 4 ULP of the true result elsewhere.
//
// Internal to vector_math.cpp and vector_math_avx2.cpp.
#pragma once

#if defined(__x86_64__)
#define DOVO_HAVE_MVEC 1

#include <immintrin.h>

extern "C" {
__m128d _ZGVbN2v_exp(__m128d x);
__m128d _ZGVbN2v_log(__m128d x);
__m128d _ZGVbN2vv_atan2(__m128d y, __m128d x);
__m128d _ZGVbN2v_cos(__m128d x);
__m128d _ZGVbN2v_sin(__m128d x);
#if defined(__AVX2__)
__m256d _ZGVdN4v_exp(__m256d x);
__m256d _ZGVdN4v_log(__m256d x);
__m256d _ZGVdN4vv_atan2(__m256d y, __m256d x);
__m256d _ZGVdN4v_cos(__m256d x);
__m256d _ZGVdN4v_sin(__m256d x);
#endif
}

#endif
