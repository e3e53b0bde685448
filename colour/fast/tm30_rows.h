// The scores and hue angles of tm30.cpp over whole rows of samples. Internal to the engine's
// sources.
#pragma once

namespace fast {

// rf[j] = kernels::FidelityScore(deltaE[j]) for j < n, with the soft floors of the row taken as
// one row of vector_math.h; rf may be deltaE.
void FidelityScores(const double* deltaE, int n, double* rf);

// hue[j] = atan2(b[j], a[j]) in radians for j < n, as one row of vector_math.h.
void HueAngles(const double* a, const double* b, int n, double* hue);

}  // namespace fast
