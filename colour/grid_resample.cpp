#include "colour/grid_resample.h"

#include "colour/numeric.h"
#include "colour/tables.h"

bool OnGrid1nm(const double* wavelengths, int count) {
  if (wavelengths == nullptr || count != kGrid1nmCount) return false;
  const double* grid = GetWavelengthGrid1nm();
  int differing = 0;
  for (int k = 0; k < kGrid1nmCount; ++k) differing |= (wavelengths[k] != grid[k]);
  return differing == 0;
}

void ResampleToGrid5nm(const double* wavelengths, const double* values, int count, double* out,
                       int m) {
  if (out == nullptr || m <= 0) return;
  if (m > kGrid5nmCount) m = kGrid5nmCount;
  if (values != nullptr && OnGrid1nm(wavelengths, count)) {
    for (int k = 0; k < m; ++k) out[k] = values[5 * k];
    return;
  }
  ResampleLinear(wavelengths, values, count, GetWavelengthGrid5nm(), out, m);
}
