// The CIECAM02 / CAM02-UCS steps of kernels/cam02.h and the sums that light the 99 CES, over whole
// rows of samples: the fast form of tm30.cpp. Internal to the engine's sources.
#pragma once

#include "colour/tables.h"
#include "kernels/cam02.h"

namespace fast {

// J', a', b' (ucs[0..2][j]) of the samples X, Y, Z (xyz[0..2][j]), j < n <= kCesCount, seen
// against a white with the CAT02 gains gain and the achromatic response aw.
void SamplesToUcs(const kernels::Cam02Viewing<double>& vc, const double gain[3], double aw, int n,
                  const double* const (&xyz)[3], double* const (&ucs)[3]);

// R', G', B' of one sample by the same row steps, for the white's own response.
void PostAdaptation(const kernels::Cam02Viewing<double>& vc, const double gain[3],
                    const double xyz[3], double r[3]);

// sums[s][j] = Σ_i weighted[s][i] · R_j(λ_i) over the 5 nm grid for every CES j: rows 0..2 the
// test light's X, Y, Z weights, 3..5 the reference's.
void SumCesSamples(const double* const (&weighted)[6], double* const (&sums)[6]);

}  // namespace fast
