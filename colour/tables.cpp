/*
 * Serves the engine's constant reference data through plain accessor functions. The two wavelength
 * grids are built at compile time from a start and a step, the literal tables of table_data.h are
 * handed out as pointers to their first element, and the locus and iso-temperature columns come
 * from the structures that derived_tables.h provides. The indexed accessors check the index first:
 * outside the table they give a row of zeros or the colour 0, so a caller never reads past the
 * data. Display colours are packed into one 32-bit value with red in the low byte.
 */
#include "colour/tables.h"

#include <algorithm>
#include <array>

#include "colour/derived_tables.h"
#include "colour/table_data.h"

namespace {

// Each entry is start + step·k, computed from k and not by repeated addition, so rounding never
// builds up along the grid: with N = 81 and step 5 the last entry is 380 + 5·80 = 780 exactly.
template <int N>
constexpr std::array<double, N> MakeGrid(double start, double step) {
  std::array<double, N> grid{};
  for (int k = 0; k < N; ++k) grid[k] = start + step * k;
  return grid;
}

constexpr std::array<double, kGrid1nmCount> kGrid1nm = MakeGrid<kGrid1nmCount>(380.0, 1.0);
constexpr std::array<double, kGrid5nmCount> kGrid5nm = MakeGrid<kGrid5nmCount>(380.0, 5.0);

// Handed out for a row index outside a table, so a bad index reads zeros instead of memory
// beyond the table.
constexpr double kZeroRow[kGrid5nmCount] = {};

// Each component is clamped to 0..255 before the shift, so an out-of-range value cannot spill into
// the next byte; for example (255, 128, 0) packs to 0x000080FF.
uint32_t PackColour(const int* rgb) {
  const uint32_t r = static_cast<uint32_t>(std::clamp(rgb[0], 0, 255));
  const uint32_t g = static_cast<uint32_t>(std::clamp(rgb[1], 0, 255));
  const uint32_t b = static_cast<uint32_t>(std::clamp(rgb[2], 0, 255));
  return r | (g << 8) | (b << 16);
}

}  // namespace

const double* GetWavelengthGrid1nm() { return kGrid1nm.data(); }
const double* GetWavelengthGrid5nm() { return kGrid5nm.data(); }

const double* GetCmf2X() { return kCie1931XBar; }
const double* GetCmf2Y() { return kCie1931YBar; }
const double* GetCmf2Z() { return kCie1931ZBar; }
const double* GetCmf10X() { return kCie1964XBar; }
const double* GetCmf10Y() { return kCie1964YBar; }
const double* GetCmf10Z() { return kCie1964ZBar; }

const double* GetLocus2X() { return GetSpectralLocus2().x; }
const double* GetLocus2Y() { return GetSpectralLocus2().y; }
const double* GetLocus2Angle() { return GetSpectralLocus2().angle; }

const double* GetScotopicV() { return kScotopicV; }
const double* GetTcsTable() { return &kTcs[0][0]; }
const double* GetCqsTable() { return &kCqs[0][0]; }

const double* GetDaylightBasisS0() { return kDaylightS0; }
const double* GetDaylightBasisS1() { return kDaylightS1; }
const double* GetDaylightBasisS2() { return kDaylightS2; }

const double* GetIsoTemperatureReciprocal() { return GetIsoTemperatureTable().reciprocal; }
const float* GetIsoTemperatureU() { return GetIsoTemperatureTable().u; }
const float* GetIsoTemperatureV() { return GetIsoTemperatureTable().v; }
const double* GetIsoTemperatureSlope() { return GetIsoTemperatureTable().slope; }

const double* GetTlciCameraR() { return kTlciCameraR; }
const double* GetTlciCameraG() { return kTlciCameraG; }
const double* GetTlciCameraB() { return kTlciCameraB; }

// A negative index and one past the end both take the zero row; its 81 zeros cover the 77 values a
// TLCI row holds.
const double* GetTlciPatch(int i) {
  if (i < 0 || i >= kTlciPatchCount) return kZeroRow;
  return kTlciPatches[i];
}

const double* GetCesReflectance(int i) {
  if (i < 0 || i >= kCesCount) return kZeroRow;
  return kCes[i];
}

uint32_t GetCesColor(int i) {
  // The 0 returned here is the same value as a valid black colour, so a caller cannot tell a bad
  // index from black.
  if (i < 0 || i >= kCesCount) return 0;
  return PackColour(kCesDisplayRgb[i]);
}

uint32_t GetHueBinColor(int i) {
  if (i < 0 || i >= kHueBinCount) return 0;
  return PackColour(kHueBinDisplayRgb[i]);
}
