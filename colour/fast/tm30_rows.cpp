/*
 * Maps each colour difference to an unscaled TM-30 score and then floors the whole row at once;
 * hue angles come from one arc-tangent row.
 */
#include "colour/fast/tm30_rows.h"

#include "colour/fast/vector_math.h"
#include "kernels/tm30_fidelity.h"

namespace fast {

void FidelityScores(const double* deltaE, int n, double* rf) {
  // Each deltaE[j] is read before rf[j] is written, so rf may be deltaE.
  for (int j = 0; j < n; ++j) rf[j] = kernels::UnscaledFidelity(deltaE[j]);
  SoftFloorRow(rf, rf, n);
}

void HueAngles(const double* a, const double* b, int n, double* hue) { Atan2Row(b, a, hue, n); }

}  // namespace fast
