#include "colour/chromaticity.h"

#include <array>
#include <cmath>

#include "colour/illuminants.h"
#include "colour/numeric.h"
#include "colour/tables.h"
#include "kernels/chromaticity.h"

namespace {

// The white point the hue angle and purity are measured from, held to twelve decimals.
constexpr double kWhite = 0.333333333333;
// The circle constants of the hue angle, truncated to twelve decimals.
struct HueAngles {
  static constexpr double kPi = 3.141592653589;
  static constexpr double kTwoPi = 6.283185307178;
};

// Angle range of the 2° spectral locus: 780 nm and 380 nm.
constexpr double kLocusAngleMin = -0.167888658;
constexpr double kLocusAngleMax = 4.260907306;

// √(1 + t²) of each iso-temperature line, the denominator of its distance in Robertson's method;
// it depends on the table only and is taken once.
const double* IsoTemperatureNorms() {
  static const auto norms = [] {
    std::array<double, kIsoTemperatureCount> n{};
    const double* t = GetIsoTemperatureSlope();
    for (int i = 0; i < kIsoTemperatureCount; ++i) n[i] = std::sqrt(1.0 + t[i] * t[i]);
    return n;
  }();
  return norms.data();
}

}  // namespace

void XyToUv1960(double x, double y, double* u, double* v) {
  double uu = 0.0;
  double vv = 0.0;
  kernels::XyToUcs(x, y, 6.0, &uu, &vv);
  if (u != nullptr) *u = uu;
  if (v != nullptr) *v = vv;
}

void XyToUvPrime(double x, double y, double* u, double* v) {
  double uu = 0.0;
  double vv = 0.0;
  kernels::XyToUcs(x, y, 9.0, &uu, &vv);
  if (u != nullptr) *u = uu;
  if (v != nullptr) *v = vv;
}

bool GetHueAngle(double x, double y, int /*observer*/, double* angle) {
  const double dx = x - kWhite;
  const double dy = y - kWhite;
  const double a = (dx != 0.0) ? kernels::HueAngleFromWhite<double, HueAngles>(dx, dy) : 0.0;
  if (angle != nullptr) *angle = a;
  return a >= kLocusAngleMin && a <= kLocusAngleMax;
}

void GetDominantWavelength(double angle, int /*observer*/, double* wavelength, double* xl,
                           double* yl) {
  const double* angles = GetLocus2Angle();
  double wl = 0.0;
  double lx = 0.0;
  double ly = 0.0;
  constexpr int kLast = kGrid1nmCount - 1;
  // The accepted hue range reaches slightly past the locus's 780 nm angle (-0.167888658
  // against -0.167888091 in the table), and from about 700 nm on the angle column only wobbles
  // in its last digits, so extrapolating past an end lands far off the locus. An angle at or
  // beyond an end of the locus gives that end.
  if (std::isnan(angle)) {
    // no direction, no wavelength
  } else if (angle >= angles[0]) {
    wl = GetWavelengthGrid1nm()[0];
    lx = GetLocus2X()[0];
    ly = GetLocus2Y()[0];
  } else if (angle <= angles[kLast]) {
    wl = GetWavelengthGrid1nm()[kLast];
    lx = GetLocus2X()[kLast];
    ly = GetLocus2Y()[kLast];
  } else {
    LookupInterpolate(angles, GetWavelengthGrid1nm(), kGrid1nmCount, angle, &wl);
    LookupInterpolate(angles, GetLocus2X(), kGrid1nmCount, angle, &lx);
    LookupInterpolate(angles, GetLocus2Y(), kGrid1nmCount, angle, &ly);
  }
  if (wavelength != nullptr) *wavelength = wl;
  if (xl != nullptr) *xl = lx;
  if (yl != nullptr) *yl = ly;
}

double ComputePurity(double x, double y, double xl, double yl) {
  const double d_sample = kernels::DistanceFromWhite(x, y, kWhite);
  const double d_locus = kernels::DistanceFromWhite(xl, yl, kWhite);
  if (d_locus == 0.0) return 0.0;
  return d_sample / d_locus;
}

double ComputeCct(double x, double y) {
  const double* m = GetIsoTemperatureReciprocal();
  const float* ut = GetIsoTemperatureU();
  const float* vt = GetIsoTemperatureV();
  const double* t = GetIsoTemperatureSlope();
  double u = 0.0;
  double v = 0.0;
  XyToUv1960(x, y, &u, &v);
  const double* norm = IsoTemperatureNorms();
  double d[kIsoTemperatureCount];
  for (int i = 0; i < kIsoTemperatureCount; ++i) {
    d[i] = kernels::IsoTemperatureDistance<double>(u, v, ut[i], vt[i], t[i], norm[i]);
  }
  int j = -1;
  for (int i = 1; i < kIsoTemperatureCount; ++i) {
    const double q = d[i - 1] / d[i];
    if (q < 0.0 || std::isnan(q)) {
      j = i - 1;
      break;
    }
  }
  if (j < 0) return 0.0;
  const double cct = kernels::CctBetweenLines(m[j], m[j + 1], d[j], d[j + 1]);
  // A bracket built from a point that is not a number, or a zero-width bracket, gives no CCT.
  return std::isfinite(cct) ? cct : 0.0;
}

double ComputeDuv(double x, double y, double cct) {
  const double* grid = GetWavelengthGrid1nm();
  double planck[kGrid1nmCount];
  PlanckSpectrum(grid, planck, kGrid1nmCount, cct);
  const double* const cmf[3] = {GetCmf2X(), GetCmf2Y(), GetCmf2Z()};
  double xyz[3];
  IntegrateProductsSimpson38(grid, planck, cmf, 3, kGrid1nmCount, xyz);
  const double X = xyz[0];
  const double Y = xyz[1];
  const double Z = xyz[2];
  const double sum = X + Y + Z;
  if (!(sum > 0.0) || !std::isfinite(sum)) return 0.0;  // no radiator at this temperature
  double up = 0.0;
  double vp = 0.0;
  XyToUv1960(X / sum, Y / sum, &up, &vp);
  double u = 0.0;
  double v = 0.0;
  XyToUv1960(x, y, &u, &v);
  const double duv = std::sqrt((u - up) * (u - up) + (v - vp) * (v - vp));
  return (v < vp) ? -duv : duv;
}
