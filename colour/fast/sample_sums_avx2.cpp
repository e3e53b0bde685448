// The AVX2 path's fused sample sums. This file alone is built with the AVX2 and FMA instruction
// sets, so it holds nothing but these sums; the processor check in simd_path.cpp guards them.
#include "colour/fast/sample_sums.h"

#if defined(__FMA__)

template <int kVectors>
void SumSixRowsFusedAvx2(const double* table, int stride, int count,
                         const double* const (&weights)[6], double* const (&sums)[6]) {
  SumSampleBlocks<Vec4, 6, kVectors, true>(table, stride, count, weights, sums);
}

#else  // not built for FMA (elsewhere than on x86): plain sums, should the path be chosen

template <int kVectors>
void SumSixRowsFusedAvx2(const double* table, int stride, int count,
                         const double* const (&weights)[6], double* const (&sums)[6]) {
  SumSampleBlocks<Vec4, 6, kVectors, false>(table, stride, count, weights, sums);
}

#endif

template void SumSixRowsFusedAvx2<1>(const double*, int, int, const double* const (&)[6],
                                     double* const (&)[6]);
template void SumSixRowsFusedAvx2<2>(const double*, int, int, const double* const (&)[6],
                                     double* const (&)[6]);
