#include "colour/fast/planck_rows.h"

#include "colour/fast/vector_math.h"

namespace fast {

// Three passes keep the exponentials, one vector row, apart from the divisions around them.
void PlanckRow(const double* radiance, const double* exponent, int n, double T, double* out) {
  for (int k = 0; k < n; ++k) out[k] = exponent[k] / T;
  ExpRow(out, out, n);
  for (int k = 0; k < n; ++k) out[k] = radiance[k] / (out[k] - 1.0);
}

}  // namespace fast
