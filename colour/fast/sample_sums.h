// The weighted sums over the wavelengths that light a whole set of samples at once: for every
// sample j of a table laid out by wavelength and every weight row s,
//   sums[s][j] = Σ_i weights[s][i] · table[i·stride + j],   i = 0 .. count-1, in that order.
//
// Internal to the engine's sources; include it from .cpp files only, after vec4.h.
#pragma once

#include "colour/fast/vec4.h"

// Blocks of kVectors vectors of samples, kRows sums each: as many independent sums as the
// sixteen vector registers hold next to one vector of weights and the block's reflectances.
// The table's stride (its samples, padded with zero samples) is a whole number of blocks,
// kLanes<V> · kVectors; the sums of the padding are 0. With kFused (AVX2 kernels built for FMA
// only) every product joins its sum in one fused multiply-add, rounded once; without, the
// product and the sum are each rounded as in the plain scalar loop. With kRepeatedWeights each
// weight comes kLanes<V> times in a row, so that it loads as a whole vector: SSE2 has no load
// that fills both lanes with one value, and its shuffle would take a turn of the arithmetic
// units.
template <typename V, int kRows, int kVectors, bool kFused, bool kRepeatedWeights = false>
DOVO_VEC_INLINE void SumSampleBlocks(const double* table, int stride, int count,
                                     const double* const (&weights)[kRows],
                                     double* const (&sums)[kRows]) {
  constexpr int kBlock = kLanes<V> * kVectors;
  for (int j0 = 0; j0 < stride; j0 += kBlock) {
    V sum[kRows][kVectors] = {};
    for (int i = 0; i < count; ++i) {
      const double* samples = table + i * stride + j0;
      V r[kVectors];
      for (int v = 0; v < kVectors; ++v) r[v] = LoadLanes<V>(samples + kLanes<V> * v);
      for (int s = 0; s < kRows; ++s) {
        const V weight = kRepeatedWeights ? LoadLanes<V>(weights[s] + kLanes<V> * i)
                                          : SplatLanes<V>(weights[s][i]);
        for (int v = 0; v < kVectors; ++v) {
          if constexpr (kFused) {
            sum[s][v] = FusedMulAdd(weight, r[v], sum[s][v]);
          } else {
            sum[s][v] += weight * r[v];
          }
        }
      }
    }
    for (int s = 0; s < kRows; ++s) {
      for (int v = 0; v < kVectors; ++v) StoreLanes(sums[s] + j0 + kLanes<V> * v, sum[s][v]);
    }
  }
}

// SumSampleBlocks<Vec4, 6, kVectors, true>, the fused sums of the AVX2 path, for six weight rows
// (TM-30's samples under both lights, the TLCI's patches). Built in sample_sums_avx2.cpp, for
// one and two vectors per block.
template <int kVectors>
void SumSixRowsFusedAvx2(const double* table, int stride, int count,
                         const double* const (&weights)[6], double* const (&sums)[6]);
