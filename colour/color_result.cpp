#include "colour/color_result.h"

#include <cmath>

#include "colour/chromaticity.h"
#include "colour/grid_resample.h"
#include "colour/illuminants.h"
#include "colour/numeric.h"
#include "colour/rendering.h"
#include "colour/tables.h"
#include "colour/tlci.h"
#include "colour/tm30.h"
#include "kernels/chromaticity.h"
#include "kernels/peak_width.h"

namespace {

constexpr int kIndex400nm = 20;
constexpr int kPpfdCount = 301;  // 400..700 nm

// Photon conversion of an integral of S(λ)·λ in µW/cm²·nm, applied in this order: nm to m,
// 1/(h·c) with h = 6.626e-34 J·s and c = 2.997e8 m/s, 1/N_A with N_A = 6.022e23, mol to µmol,
// µW/cm² to W/m².
double PhotonFluxDensity(double integral) {
  return integral * 1e-9 * 5.035722914785195e24 * 1.6605778811026236e-24 * 1e6 * 0.01;
}

// The CIE 1931 observer at the 5 nm steps of the rendering methods, taken once.
struct Cmf2At5nm {
  double x[kGrid5nmCount];
  double y[kGrid5nmCount];
  double z[kGrid5nmCount];
};

const Cmf2At5nm& GetCmf2At5nm() {
  static const Cmf2At5nm table = [] {
    Cmf2At5nm t{};
    for (int k = 0; k < kGrid5nmCount; ++k) {
      t.x[k] = GetCmf2X()[5 * k];
      t.y[k] = GetCmf2Y()[5 * k];
      t.z[k] = GetCmf2Z()[5 * k];
    }
    return t;
  }();
  return table;
}

// Single-precision constants of the photometric conversions.
constexpr double kLuminousEfficacy = 683.002f;
constexpr double kLuxToFootCandle = 0.09290304f;

}  // namespace

void FindPeakAndFwhm(const double* wavelengths, const double* values, int count, double* fwhm,
                     double* peak) {
  double width = 0.0;
  double peak_wl = 0.0;
  // An edge whose two samples are equal is taken at 0 nm.
  if (wavelengths != nullptr && values != nullptr && count > 0) {
    kernels::PeakAndHalfWidth(wavelengths, values, count, &peak_wl, &width);
  }
  if (fwhm != nullptr) *fwhm = width;
  if (peak != nullptr) *peak = peak_wl;
}

int ComputeColorResult(const double* wavelengths, const double* values, int count, int /*observer*/,
                       ColorResult* result) {
  if (result == nullptr) return 0;
  for (double& field : result->values) field = 0.0;
  if (wavelengths == nullptr || values == nullptr || count < 0) count = 0;

  const double* grid = GetWavelengthGrid1nm();

  // 1. The spectrum on the 1 nm grid; a grid point the input does not cover is 0. Spectra
  // from meters, files and the standard lights already lie on the grid, where resampling
  // would hand back every sample unchanged.
  const bool on_grid = OnGrid1nm(wavelengths, count);
  double resampled[kGrid1nmCount];
  const double* s = values;
  if (!on_grid) {
    ResampleLinear(wavelengths, values, count, grid, resampled, kGrid1nmCount);
    s = resampled;
  }

  // 2. Tristimulus values with no normalisation constant, and the scotopic Y'.
  // Together with the 380..780 nm photon integral of step 3, all by Simpson 3/8.
  const double* const weights[5] = {GetCmf2X(), GetCmf2Y(), GetCmf2Z(), GetScotopicV(), grid};
  double integrals[5];
  IntegrateProductsSimpson38(grid, s, weights, 5, kGrid1nmCount, integrals);
  double X = integrals[0];
  double Y = integrals[1];
  double Z = integrals[2];
  const double y_scotopic = integrals[3];

  // 3. Photon quantities: 400..700 nm and the whole grid.
  const double* const wavelength_weight[1] = {grid + kIndex400nm};
  double ppfd_integral = 0.0;
  IntegrateProductsSimpson38(grid + kIndex400nm, s + kIndex400nm, wavelength_weight, 1, kPpfdCount,
                             &ppfd_integral);
  const double ppfd = PhotonFluxDensity(ppfd_integral);
  const double photon_flux = PhotonFluxDensity(integrals[4]);

  // 4. Chromaticity, only from positive tristimulus values.
  double x = 0.0;
  double y = 0.0;
  if (X > 0.0 && Y > 0.0 && Z > 0.0) {
    constexpr double kLimit = 1e38;  // keeps X + Y + Z finite
    if (X > kLimit) X = kLimit;
    if (Y > kLimit) Y = kLimit;
    if (Z > kLimit) Z = kLimit;
    x = X / (X + Y + Z);
    y = Y / (X + Y + Z);
  } else {
    X = Y = Z = 0.0;
  }

  double u_prime = 0.0;
  double v_prime = 0.0;
  double dominant = 0.0;
  double purity = 0.0;
  double cct = 0.0;
  double duv = 0.0;
  RenderingIndices rendering{};  // CRI, CQS and gamut areas
  double rf = 0.0;
  double rg = 0.0;
  double tlci = 0.0;

  // 5. Everything that needs a valid chromaticity.
  if (x > 0.0 && x <= 1.0 && y > 0.0 && y <= 1.0) {
    XyToUvPrime(x, y, &u_prime, &v_prime);

    double angle = 0.0;
    if (GetHueAngle(x, y, 0, &angle)) {
      double xl = 0.0;
      double yl = 0.0;
      GetDominantWavelength(angle, 0, &dominant, &xl, &yl);
      purity = ComputePurity(x, y, xl, yl);
    }

    cct = ComputeCct(x, y);
    if (cct > 60.0 && cct <= 1e10) {
      // The spectrum on the 5 nm grid for the rendering methods.
      double s5[kGrid5nmCount];
      ResampleToGrid5nm(wavelengths, values, count, s5, kGrid5nmCount);

      // Colour rendering, CQS and gamut areas against the reference at the CCT, with the 2°
      // observer at the same 5 nm steps.
      const double* grid5 = GetWavelengthGrid5nm();
      const Cmf2At5nm& cmf5 = GetCmf2At5nm();
      ComputeRenderingIndices(grid5, s5, kGrid5nmCount, cct, cmf5.x, cmf5.y, cmf5.z, &rendering);

      // Duv against the Planckian radiator at the CCT.
      duv = ComputeDuv(x, y, cct);

      // TM-30 at the single-precision CCT, and the TLCI, from the same 5 nm samples.
      Tm30Result tm30;
      ComputeTm30(grid5, s5, kGrid5nmCount, static_cast<float>(cct), &tm30);
      rf = tm30[kTm30Rf];
      rg = tm30[kTm30Rg];
      ComputeTlciOnGrid5nm(s5, cct, &tlci);
    } else {
      cct = 0.0;
    }
  }

  // 6. Peak and width of the caller's own samples, for every spectrum.
  double peak = 0.0;
  double fwhm = 0.0;
  FindPeakAndFwhm(wavelengths, values, count, &fwhm, &peak);

  // 7. The record, by ParamId.
  ColorResult& r = *result;
  r[kParamCieX] = x;
  r[kParamCieY] = y;
  r[kParamCct] = cct;
  r[kParamRa] = rendering.ra;
  r[kParamRe] = rendering.r[15];
  r[kParamLux] = Y * kLuminousEfficacy * 0.01;
  r[kParamFootCandle] = r[kParamLux] * kLuxToFootCandle;
  r[kParamCieUp] = u_prime;
  r[kParamCieVp] = v_prime;
  r[kParamPeakWavelength] = peak;
  for (int i = 0; i < 15; ++i) {
    r[kParamR1 + i] = rendering.r[i];
    r[kParamQ1 + i] = rendering.q[i];
  }
  r[kParamCqs] = rendering.qa;
  r[kParamDuv] = duv;
  r[kParamDominantWavelength] = dominant;
  r[kParamPurity] = purity * 100.0;
  r[kParamFwhm] = fwhm;
  r[kParamSpRatio] = (Y != 0.0) ? kernels::ScotopicPhotopicRatio(y_scotopic, Y) : 0.0;
  r[kParamTlciQa] = tlci;
  r[kParamGai] = rendering.g[0];
  r[kParamPpfd] = ppfd;
  r[kParamPpfd380] = photon_flux;
  r[kParamRfTm30] = rf;
  r[kParamRgTm30] = rg;
  r[kParamGaiBb8] = rendering.g[1];
  r[kParamGaiBb15] = rendering.g[2];

  // Input with infinities or NaN can still reach a field through arithmetic on them; such a
  // field could not be computed and holds 0 like every other one.
  for (double& field : r.values) {
    if (!std::isfinite(field)) field = 0.0;
  }
  return 0;
}
