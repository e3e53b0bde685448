/*
 * Computes the Planckian locus and the iso-CCT lines from Planck's law and the CIE 1931 2°
 * colour-matching functions on a 380..780 nm, 1 nm grid. Both tables are built on first use in
 * function-local statics and are then read through accessors that check their indices. The iso
 * table takes the locus direction at each temperature from BlackbodyUv at T − 1 and T + 1, then
 * steps along the normal in CIE 1960 uv. The label positions are fixed values.
 */
#include "components/planckian_locus.h"

#include <array>
#include <cmath>

#include "colour/color_result.h"
#include "colour/tables.h"

namespace {

// Second radiation constant of the locus table, m·K.
constexpr double kC2 = 1.4388e-2;

// Entry k here pairs with entry k of kIsoLabelX and kIsoLabelY.
constexpr int kIsoTemperatures[kIsoLineCount] = {2000, 3000, 3200, 4000, 5000, 6000,
                                                 6500, 7000, 8000, 9000, 10000};
// clang-format off
constexpr float kIsoLabelX[kIsoLineCount] = {0.54f, 0.49f, 0.42f, 0.40f, 0.36f, 0.35f,
                                             0.32f, 0.28f, 0.255f, 0.245f, 0.23f};
// clang-format on
// clang-format off
constexpr float kIsoLabelY[kIsoLineCount] = {0.35f, 0.44f, 0.325f, 0.425f, 0.39f, 0.28f,
                                             0.36f, 0.34f, 0.33f, 0.315f, 0.29f};
// clang-format on

// The fifth power of each wavelength of the grid (in m), the same for every temperature: the
// locus table takes 170 blackbodies, each over the whole grid.
const std::array<double, kGrid1nmCount>& WavelengthsToTheFifth() {
  // Built once on first call. Index k stands for 380 + k nm, converted to metres before the power
  // is taken.
  static const std::array<double, kGrid1nmCount> powers = [] {
    std::array<double, kGrid1nmCount> p{};
    for (int k = 0; k < kGrid1nmCount; ++k)
      p[static_cast<size_t>(k)] = std::pow((380 + k) * 1e-9, 5);
    return p;
  }();
  return powers;
}

// Chromaticity of a blackbody under the CIE 1931 2° observer, 380..780 nm in 1 nm steps.
void BlackbodyXy(double T, double* x, double* y) {
  const double* xbar = GetCmf2X();
  const double* ybar = GetCmf2Y();
  const double* zbar = GetCmf2Z();
  const std::array<double, kGrid1nmCount>& fifth = WavelengthsToTheFifth();
  double X = 0, Y = 0, Z = 0;
  for (int k = 0; k < kGrid1nmCount; ++k) {
    const double lambda = (380 + k) * 1e-9;
    // Planck's law without the first radiation constant, which cancels when x and y are formed.
    // For example, at 560 nm and 5000 K the exponent is 1.4388e-2 / 2.8e-3 ≈ 5.14.
    const double m = 1.0 / (fifth[static_cast<size_t>(k)] * (std::exp(kC2 / (lambda * T)) - 1.0));
    X += m * xbar[k];
    Y += m * ybar[k];
    Z += m * zbar[k];
  }
  // Dividing by X + Y + Z removes the overall scale and leaves only the chromaticity.
  const double sum = X + Y + Z;
  *x = X / sum;
  *y = Y / sum;
}

void BlackbodyUv(double T, double* u, double* v) {
  double x = 0, y = 0;
  BlackbodyXy(T, &x, &y);
  XyToUv1960(x, y, u, v);
}

struct LocusTable {
  std::array<double, kLocusPointCount> x{};
  std::array<double, kLocusPointCount> y{};
  LocusTable() {
    for (int i = 0; i < kLocusPointCount; ++i) {
      double px = 0, py = 0;
      BlackbodyXy(LocusTemperature(i), &px, &py);
      // Rounding to 5 decimals keeps the table at the stated precision; for example, 0.123456
      // becomes 0.12346.
      x[static_cast<size_t>(i)] = std::round(px * 1e5) / 1e5;
      y[static_cast<size_t>(i)] = std::round(py * 1e5) / 1e5;
    }
  }
};

const LocusTable& Locus() {
  static const LocusTable table;
  return table;
}

struct IsoTable {
  double x[kIsoLineCount][kIsoPointCount];
  double y[kIsoLineCount][kIsoPointCount];
  IsoTable() {
    for (int k = 0; k < kIsoLineCount; ++k) {
      const double T = kIsoTemperatures[k];
      double u = 0, v = 0, u1 = 0, v1 = 0, u2 = 0, v2 = 0;
      BlackbodyUv(T, &u, &v);
      // The points at ±1 K give a central difference that approximates the locus tangent at T.
      BlackbodyUv(T - 1, &u1, &v1);
      BlackbodyUv(T + 1, &u2, &v2);
      // The normal turns the tangent by a right angle; it is taken toward greater v.
      double nu = -(v2 - v1);
      double nv = u2 - u1;
      const double length = std::hypot(nu, nv);
      nu /= length;
      nv /= length;
      // Flipping the normal toward greater v makes positive offsets fall on the same side of the
      // locus for every line.
      if (nv < 0) {
        nu = -nu;
        nv = -nv;
      }
      for (int j = 0; j < kIsoPointCount; ++j) {
        // j from 0 to 40 gives d from −0.05 to +0.05 in steps of 0.0025, and j = 20 lies on the
        // locus.
        const double d = (j - 20) * 0.0025;
        const double pu = u + d * nu;
        const double pv = v + d * nv;
        // CIE 1960 uv back to xy.
        const double den = 2 * pu - 8 * pv + 4;
        x[k][j] = 3 * pu / den;
        y[k][j] = 2 * pv / den;
      }
    }
  }
};

const IsoTable& Iso() {
  static const IsoTable table;
  return table;
}

}  // namespace

double LocusTemperature(int i) {
  // For example, i = 15 gives 2500 and i = 16 gives 2520. i = 115 gives 4500, i = 141 gives 8000,
  // i = 154 gives 25000, and i = 169 gives 100000.
  if (i < 16) return 1000 + 100 * i;
  if (i < 116) return 2520 + 20 * (i - 16);
  if (i < 141) return 4600 + 100 * (i - 116);
  if (i < 154) return 8000 + 1000 * (i - 141);
  return 25000 + 5000 * (i - 154);
}

const double* LocusX() { return Locus().x.data(); }
const double* LocusY() { return Locus().y.data(); }

// An index outside 0..10 gives 0 instead of reading past the table.
int IsoTemperature(int k) { return k >= 0 && k < kIsoLineCount ? kIsoTemperatures[k] : 0; }

void IsoPoint(int k, int j, double* x, double* y) {
  // An out-of-range line or point writes 0, 0.
  if (k < 0 || k >= kIsoLineCount || j < 0 || j >= kIsoPointCount) {
    *x = *y = 0;
    return;
  }
  *x = Iso().x[k][j];
  *y = Iso().y[k][j];
}

float IsoLabelX(int k) { return k >= 0 && k < kIsoLineCount ? kIsoLabelX[k] : 0.0f; }
float IsoLabelY(int k) { return k >= 0 && k < kIsoLineCount ? kIsoLabelY[k] : 0.0f; }
