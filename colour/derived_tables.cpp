#include "colour/derived_tables.h"

#include <cmath>

#include "colour/table_data.h"

namespace {

constexpr double kTwoPi = 6.283185307179586;

// Second radiation constant used for the Planckian locus (m·K).
constexpr double kC2 = 1.4388e-2;

SpectralLocusTable BuildSpectralLocus(const double* xbar, const double* ybar, const double* zbar) {
  SpectralLocusTable t{};
  for (int k = 0; k < kGrid1nmCount; ++k) {
    const double sum = xbar[k] + ybar[k] + zbar[k];
    // Held to nine decimals, the resolution of the published locus.
    t.x[k] = std::round(xbar[k] / sum * 1e9) / 1e9;
    t.y[k] = std::round(ybar[k] / sum * 1e9) / 1e9;
    double a = std::atan2(t.y[k] - 1.0 / 3.0, t.x[k] - 1.0 / 3.0);
    if (a < -1.5) a += kTwoPi;  // keeps the column continuous from violet round to red
    t.angle[k] = a;
  }
  return t;
}

IsoTemperatureTable BuildIsoTemperatureTable() {
  IsoTemperatureTable t{};
  for (int i = 0; i < kIsoTemperatureCount; ++i) {
    const double mired = (i == 0) ? 0.0001 : 10.0 * i;
    const double T = 1e6 / mired;
    // Tristimulus values of the Planckian radiator and their derivatives in T; the constant
    // first radiation factor and the 1 nm spacing cancel in u, v and the slope.
    double X = 0, Y = 0, Z = 0, dX = 0, dY = 0, dZ = 0;
    for (int k = 0; k < kGrid1nmCount; ++k) {
      const double lambda = (380.0 + k) * 1e-9;
      const double a = kC2 / (lambda * T);
      const double em1 = std::expm1(a);
      const double p = 1.0 / (std::pow(lambda, 5) * em1);
      const double dp = p * (a / T) * (em1 + 1.0) / em1;
      X += p * kCie1931XBar[k];
      Y += p * kCie1931YBar[k];
      Z += p * kCie1931ZBar[k];
      dX += dp * kCie1931XBar[k];
      dY += dp * kCie1931YBar[k];
      dZ += dp * kCie1931ZBar[k];
    }
    const double D = X + 15.0 * Y + 3.0 * Z;
    const double dD = dX + 15.0 * dY + 3.0 * dZ;
    const double du = 4.0 * (dX * D - X * dD) / (D * D);
    const double dv = 6.0 * (dY * D - Y * dD) / (D * D);
    t.reciprocal[i] = mired;
    t.u[i] = static_cast<float>(4.0 * X / D);
    t.v[i] = static_cast<float>(6.0 * Y / D);
    t.slope[i] = -dv / du;
  }
  return t;
}

}  // namespace

const SpectralLocusTable& GetSpectralLocus2() {
  static const SpectralLocusTable table =
      BuildSpectralLocus(kCie1931XBar, kCie1931YBar, kCie1931ZBar);
  return table;
}

const IsoTemperatureTable& GetIsoTemperatureTable() {
  static const IsoTemperatureTable table = BuildIsoTemperatureTable();
  return table;
}
