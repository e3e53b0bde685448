/*
 * Builds, on first call and once only through function-local statics, the 1 nm and 5 nm wavelength
 * grids as floats and a 5 nm observer set taken from the 1 nm tables; later calls return the same
 * objects.
 */
#include "meterlink/colour/meter_tables.h"

namespace meterlink {

namespace {
struct Grids {
  float nm1[kGrid1nm];
  float nm5[kGrid5nm];
};

const Grids& GetGrids() {
  static const Grids grids = [] {
    Grids g{};
    for (int k = 0; k < kGrid1nm; ++k) g.nm1[k] = static_cast<float>(380 + k);
    for (int k = 0; k < kGrid5nm; ++k) g.nm5[k] = static_cast<float>(380 + 5 * k);
    return g;
  }();
  return grids;
}
}  // namespace

const float* MeterGrid1nm() { return GetGrids().nm1; }
const float* MeterGrid5nm() { return GetGrids().nm5; }

const Observer5nm& MeterObserver5nm() {
  static const Observer5nm observer = [] {
    Observer5nm o{};
    for (int k = 0; k < kGrid5nm; ++k) {
      // Index 5k in the 1 nm tables is 380 + 5k nm, the k-th point of the 5 nm grid.
      o.x2[k] = tables::kCmf2X[5 * k];
      o.y2[k] = tables::kCmf2Y[5 * k];
      o.z2[k] = tables::kCmf2Z[5 * k];
      o.x10[k] = tables::kCmf10X[5 * k];
      o.y10[k] = tables::kCmf10Y[5 * k];
      o.z10[k] = tables::kCmf10Z[5 * k];
      o.scotopic[k] = tables::kScotopicV[5 * k];
    }
    return o;
  }();
  return observer;
}

}  // namespace meterlink
