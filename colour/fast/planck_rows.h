// The step of illuminants.cpp over a row of wavelengths: the fast form of Planck's law.
// Internal to the engine's sources and its tests.
#pragma once

namespace fast {

// out[k] = radiance[k] / (e^(exponent[k] / T) - 1) for k < n, the steps of PlanckSpectrum with
// the exponentials of the row taken as one row of vector_math.h. Only the vector paths call it;
// the plain path keeps the per-sample formula beside the call in illuminants.cpp.
void PlanckRow(const double* radiance, const double* exponent, int n, double T, double* out);

}  // namespace fast
