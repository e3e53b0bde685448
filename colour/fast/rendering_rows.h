// The sums of rendering.cpp that light the 15 test samples of the CRI or the CQS, a block of
// samples per pass over the wavelengths. Internal to the engine's sources.
#pragma once

namespace fast {

inline constexpr int kRenderingSampleCount = 15;

enum class RenderingSamples { kTcs, kCqs };

// xyz[c][j] = Σ_k weights[c][k] · R_j(λ_k), k = 0 .. n-1 in that order, for every sample j of
// the table; plain products and sums, without fused multiply-adds, on every path.
void SumRenderingSamples(RenderingSamples table, const double* const (&weights)[3], int n,
                         double (&xyz)[3][kRenderingSampleCount]);

}  // namespace fast
