// The weighted sums over the wavelengths that light a whole set of samples at once: for every
// sample j of a table laid out by wavelength and every weight row s,
//   sums[s][j] = Σ_i weights[s][i] · table[i·stride + j],   i = 0 .. count-1, in that order.
//
// Internal to the engine's sources; include it from .cpp files only, after vec4.h.
#pragma once

#include "colour/vec4.h"

// Blocks of kVectors vectors of samples, kRows sums each: as many independent sums as the
// sixteen vector registers hold next to one vector of weights and the block's reflectances.
// The table's stride (its samples, padded with zero samples) is a whole number of blocks; the
// sums of the padding are 0. With kFused (AVX2 kernels only) every product joins its sum in one
// fused multiply-add, rounded once; without, the product and the sum are each rounded as in the
// plain scalar loop. With kRepeatedWeights each weight comes kLanes<V> times in a row, so that
// it loads as a whole vector: SSE2 has no load that fills both lanes with one value, and its
// shuffle would take a turn of the arithmetic units.
template <typename V, int kRows, int kVectors, int kStride, bool kFused,
          bool kRepeatedWeights = false>
DOVO_VEC_INLINE void SumSampleBlocks(const double* table, int count,
                                     const double* const (&weights)[kRows],
                                     double* const (&sums)[kRows]) {
  constexpr int kBlock = kLanes<V> * kVectors;
  static_assert(kStride % kBlock == 0);
  for (int j0 = 0; j0 < kStride; j0 += kBlock) {
    V sum[kRows][kVectors] = {};
    for (int i = 0; i < count; ++i) {
      const double* samples = table + i * kStride + j0;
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
