// The sums of rendering.cpp that light the 15 test samples of the CRI or the CQS, a block of
// samples per pass over the wavelengths, and the CQS scores over whole rows of samples.
// Internal to the engine's sources.
#pragma once

#include "kernels/rendering_steps.h"

namespace fast {

inline constexpr int kRenderingSampleCount = 15;

enum class RenderingSamples { kTcs, kCqs };

// xyz[c][j] = Σ_k weights[c][k] · R_j(λ_k), k = 0 .. n-1 in that order, for every sample j of
// the table; plain products and sums, without fused multiply-adds, on every path.
void SumRenderingSamples(RenderingSamples table, const double* const (&weights)[3], int n,
                         double (&xyz)[3][kRenderingSampleCount]);

// Q1..Q15 (q[i] for i < usable) of the CQS samples under the reference (underRef) and adapted
// from the test light to the reference white (adapted), both relative to refWhite; returns Qa
// when all fifteen are usable, else 0. The steps of kernels::CqsLab, CqsSaturationDifference
// and CqsScore, with the CIELAB roots of all samples and the soft floors of all scores each
// taken as one row of vector_math.h.
double CqsScores(const kernels::Xyz<double> (&underRef)[kRenderingSampleCount],
                 const kernels::Xyz<double> (&adapted)[kRenderingSampleCount],
                 const kernels::Xyz<double>& refWhite, int usable, double* q);

}  // namespace fast
