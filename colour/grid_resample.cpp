#include "colour/grid_resample.h"

#include <cstring>

#include "colour/numeric.h"
#include "colour/tables.h"

bool OnGrid1nm(const double* wavelengths, int count) {
  if (wavelengths == nullptr || count != kGrid1nmCount) return false;
  // The grid holds neither zero nor NaN, so a wavelength equals its grid point exactly when the
  // two have the same bits.
  return std::memcmp(wavelengths, GetWavelengthGrid1nm(), sizeof(double) * kGrid1nmCount) == 0;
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
