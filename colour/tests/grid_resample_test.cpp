/*
 * Tests grid resampling: OnGrid1nm must accept only the exact 1 nm wavelength grid at its full
 * length, and ResampleToGrid5nm must give bit-for-bit the output of ResampleLinear onto the 5 nm
 * grid. It is checked with 1 nm input, with off-grid input and with sparse input.
 */
#include "colour/grid_resample.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "colour/numeric.h"
#include "colour/tables.h"

namespace {

// Smooth but not linear in wavelength, so two resampling methods that differ only in arithmetic
// order would show it in the digits.
std::vector<double> Wavy(const std::vector<double>& wavelengths) {
  std::vector<double> v;
  for (double w : wavelengths) v.push_back(1.0 + std::sin(w / 23.0) + 1e-3 * w);
  return v;
}

std::vector<double> ByResampling(const std::vector<double>& x, const std::vector<double>& y,
                                 int m) {
  // Prefilled with -1 so that any slot left unwritten fails the exact comparison.
  std::vector<double> out(m, -1.0);
  ResampleLinear(x.data(), y.data(), static_cast<int>(x.size()), GetWavelengthGrid5nm(), out.data(),
                 m);
  return out;
}

TEST(GridResample, RecognisesOnlyTheExactOneNanometreGrid) {
  const double* g1 = GetWavelengthGrid1nm();
  std::vector<double> grid(g1, g1 + kGrid1nmCount);
  EXPECT_TRUE(OnGrid1nm(grid.data(), kGrid1nmCount));
  EXPECT_FALSE(OnGrid1nm(grid.data(), kGrid1nmCount - 1));
  EXPECT_FALSE(OnGrid1nm(nullptr, kGrid1nmCount));
  // A shift of only 1e-9 nm at one sample must be rejected, because the grid check is exact, not
  // within a tolerance.
  grid[200] += 1e-9;
  EXPECT_FALSE(OnGrid1nm(grid.data(), kGrid1nmCount));
  grid[200] = g1[200];
  // NaN compares unequal to everything, so it too must fail the check.
  grid[kGrid1nmCount - 1] = std::nan("");
  EXPECT_FALSE(OnGrid1nm(grid.data(), kGrid1nmCount));
}

// The short way for 1 nm input and the resampling of anything else both give exactly what
// ResampleLinear gives, for the full 5 nm grid and for the 77 points of the TLCI.
TEST(GridResample, FiveNanometrePointsHaveTheDigitsOfResampleLinear) {
  const double* g1 = GetWavelengthGrid1nm();
  std::vector<double> offGrid;
  // The 0.7 nm steps start before 380 nm and never land on a 5 nm point.
  for (double w = 371.3; w < 790.0; w += 0.7) offGrid.push_back(w);
  const std::vector<std::vector<double>> grids = {
      std::vector<double>(g1, g1 + kGrid1nmCount), offGrid, {400.0, 500.0, 600.0, 700.0}};
  for (const std::vector<double>& x : grids) {
    const std::vector<double> y = Wavy(x);
    // ByResampling takes the first m points of the 5 nm grid, so the TLCI case checks a prefix of
    // the same grid.
    for (int m : {kGrid5nmCount, kTlciGridCount}) {
      SCOPED_TRACE(testing::Message() << x.size() << " samples onto " << m << " points");
      std::vector<double> out(m, -1.0);
      ResampleToGrid5nm(x.data(), y.data(), static_cast<int>(x.size()), out.data(), m);
      EXPECT_EQ(out, ByResampling(x, y, m));
    }
  }
}

}  // namespace
