#include "colour/illuminants.h"

#include <cmath>

#include "colour/fast/fast.h"
#include "colour/numeric.h"
#include "colour/table_data.h"
#include "colour/tables.h"

namespace {

// 8πhc, hc and 1/k with h = 6.6262e-34 J·s, c = 2.99792458e8 m/s and k = 1.3807e-23 J/K. The
// spectrum is used only in ratios; these constants fix its scale.
constexpr double kEightPiHc = 4.992580806119508e-24;
constexpr double kHc = 1.9864847851995999e-25;
constexpr double kInverseBoltzmann = 7.242702976750924e22;

constexpr int kBasisCount = kGrid5nmCount;
constexpr int kIndex560nm = 36;  // on the 5 nm grid

// Nominal CCT (kelvin) of each standard light, in table order; read for A and the D entries.
constexpr int kStandardLightCcts[kStandardLightCount] = {
    2856, 4874, 6774, 5003, 5503, 6504, 7504, 5454, 6430, 4230,
    3450, 2940, 6350, 4150, 6500, 5000, 4150, 5000, 4000, 3000,
};

void ZeroFill(double* out, int n) {
  for (int k = 0; k < n; ++k) out[k] = 0.0;
}

// Per-wavelength factors of the Planck formula, 8πhc/λ⁵ and hc/λ · 1/k, kept for the two
// grids the engine evaluates on every spectrum and worked out a block at a time for any other
// wavelength list, so every list gives the same digits at the same wavelength.
struct PlanckFactors {
  double radiance[kGrid1nmCount];
  double exponent[kGrid1nmCount];
};

void FillPlanckFactors(const double* wavelengths, int n, PlanckFactors* f) {
  for (int k = 0; k < n; ++k) {
    const double lambda = wavelengths[k] * 1e-9;
    const double lambda2 = lambda * lambda;
    const double lambda5 = lambda2 * lambda2 * lambda;
    f->radiance[k] = kEightPiHc / lambda5;
    f->exponent[k] = kHc / lambda * kInverseBoltzmann;
  }
}

// Planck's law at T for the first n points of f.
void PlanckFromFactors(const PlanckFactors& f, int n, double T, double* out) {
  if (fast::RowsActive()) {
    fast::PlanckRow(f.radiance, f.exponent, n, T, out);
    return;
  }
  for (int k = 0; k < n; ++k) out[k] = f.radiance[k] / (std::exp(f.exponent[k] / T) - 1.0);
}

const PlanckFactors* CachedPlanckFactors(const double* wavelengths, int n) {
  static const PlanckFactors grid1 = [] {
    PlanckFactors f{};
    FillPlanckFactors(GetWavelengthGrid1nm(), kGrid1nmCount, &f);
    return f;
  }();
  static const PlanckFactors grid5 = [] {
    PlanckFactors f{};
    FillPlanckFactors(GetWavelengthGrid5nm(), kGrid5nmCount, &f);
    return f;
  }();
  if (wavelengths == GetWavelengthGrid1nm() && n <= kGrid1nmCount) return &grid1;
  if (wavelengths == GetWavelengthGrid5nm() && n <= kGrid5nmCount) return &grid5;
  return nullptr;
}

// The two spectra a blend mixes depend on its band only. The engine's own bands on the 5 nm grid
// come up with every spectrum whose CCT lies inside them, so their ends are taken once (each
// point as PlanckSpectrum and DaylightSpectrum give it for any n, so a shorter n reads a
// prefix with the same digits).
struct BandEnds {
  double planck[kBasisCount];
  double daylight[kBasisCount];
};

BandEnds MakeBandEnds(int lo, int hi) {
  BandEnds e{};
  PlanckSpectrum(GetWavelengthGrid5nm(), e.planck, kBasisCount, lo);
  DaylightSpectrum(GetWavelengthGrid5nm(), e.daylight, kBasisCount, hi);
  return e;
}

const BandEnds* CachedBandEnds(const double* wavelengths, int lo, int hi) {
  if (wavelengths != GetWavelengthGrid5nm()) return nullptr;
  if (lo == kTm30BlendLow && hi == kTm30BlendHigh) {
    static const BandEnds tm30 = MakeBandEnds(lo, hi);
    return &tm30;
  }
  if (lo == kTlciBlendLow && hi == kTlciBlendHigh) {
    static const BandEnds tlci = MakeBandEnds(lo, hi);
    return &tlci;
  }
  return nullptr;
}

}  // namespace

const char* const Ciechartsetting::ids[kStandardLightCount] = {
    "A",  "B",  "C",  "D50", "D55", "D65", "D75", "E",   "F1",  "F2",
    "F3", "F4", "F5", "F6",  "F7",  "F8",  "F9",  "F10", "F11", "F12",
};

const char* const Ciechartsetting::descriptions[kStandardLightCount] = {
    "Incandescent / Tungsten",
    "{obsolete} Direct sunlight at noon",
    "{obsolete} Average / North sky Daylight",
    "Horizon Light. ICC profile PCS",
    "Mid-morning / Mid-afternoon Daylight",
    "Noon Daylight: Television, sRGB color space",
    "North sky Daylight",
    "Equal energy",
    "Daylight Fluorescent",
    "Cool White Fluorescent",
    "White Fluorescent",
    "Warm White Fluorescent",
    "Daylight Fluorescent",
    "Lite White Fluorescent",
    "D65 simulator, Daylight simulator",
    "D50 simulator, Sylvania F40 Design 50",
    "Cool White Deluxe Fluorescent",
    "Philips TL85, Ultralume 50",
    "Philips TL84, Ultralume 40",
    "Philips TL83, Ultralume 30",
};

const char* GetStandardLightId(int i) {
  return (i >= 0 && i < kStandardLightCount) ? Ciechartsetting::ids[i] : nullptr;
}

const char* GetStandardLightDescription(int i) {
  return (i >= 0 && i < kStandardLightCount) ? Ciechartsetting::descriptions[i] : nullptr;
}

int GetStandardLightCct(int i) {
  return (i >= 0 && i < kStandardLightCount) ? kStandardLightCcts[i] : 0;
}

void PlanckSpectrum(const double* wavelengths, double* out, int n, double T) {
  if (out == nullptr || n <= 0) return;
  // No radiator at or below 0 K, nor at a temperature that is not a number.
  if (wavelengths == nullptr || !(T > 0.0)) {
    ZeroFill(out, n);
    return;
  }
  if (const PlanckFactors* f = CachedPlanckFactors(wavelengths, n)) {
    PlanckFromFactors(*f, n, T, out);
    return;
  }
  // Any other wavelength list: the same factors, taken a block at a time.
  PlanckFactors block;
  for (int start = 0; start < n; start += kGrid1nmCount) {
    const int m = n - start < kGrid1nmCount ? n - start : kGrid1nmCount;
    FillPlanckFactors(wavelengths + start, m, &block);
    PlanckFromFactors(block, m, T, out + start);
  }
}

void DaylightSpectrum(const double* /*wavelengths*/, double* out, int n, double T) {
  if (out == nullptr || n <= 0) return;
  if (n > kBasisCount) n = kBasisCount;
  if (!(T > 0.0)) {
    ZeroFill(out, n);
    return;
  }
  const double T2 = T * T;
  const double T3 = T2 * T;
  double xd;
  if (T > 4000.0 && T < 7000.0) {
    xd = -4.607e9 / T3 + 2.9678e6 / T2 + 99.11 / T + 0.244063;
  } else {
    xd = -2.0064e9 / T3 + 1.9018e6 / T2 + 247.48 / T + 0.23704;
  }
  xd = static_cast<float>(xd);
  const double yd = static_cast<float>(-3.0 * xd * xd + 2.87 * xd - 0.275);
  const double m = static_cast<float>(0.0241 + 0.2562 * xd - 0.7341 * yd);
  if (m == 0.0) {
    ZeroFill(out, n);
    return;
  }
  const double m1 = static_cast<float>((-1.3515 - 1.7703 * xd + 5.9114 * yd) / m);
  const double m2 = static_cast<float>((0.03 - 31.4424 * xd + 30.0717 * yd) / m);
  for (int k = 0; k < n; ++k) out[k] = kDaylightS0[k] + m1 * kDaylightS1[k] + m2 * kDaylightS2[k];
}

void BlendReference(const double* wavelengths, double* out, int n, float T, int lo, int hi) {
  if (out == nullptr || n <= 0) return;
  const double t = T;
  if (lo >= t) {
    PlanckSpectrum(wavelengths, out, n, t);
    return;
  }
  if (t > hi) {
    DaylightSpectrum(wavelengths, out, n, t);
    return;
  }
  // Inside the band: both ends are scaled to 1 at 560 nm, so the spectrum needs that point and
  // cannot reach past the daylight basis.
  if (n > kBasisCount) n = kBasisCount;
  if (n <= kIndex560nm || wavelengths == nullptr) {
    ZeroFill(out, n);
    return;
  }
  double planckAtLo[kBasisCount];
  double daylightAtHi[kBasisCount];
  const double* planck = planckAtLo;
  const double* daylight = daylightAtHi;
  if (const BandEnds* ends = CachedBandEnds(wavelengths, lo, hi)) {
    planck = ends->planck;
    daylight = ends->daylight;
  } else {
    PlanckSpectrum(wavelengths, planckAtLo, n, lo);
    DaylightSpectrum(wavelengths, daylightAtHi, n, hi);
  }
  const double p = static_cast<float>(planck[kIndex560nm]);
  const double d = static_cast<float>(daylight[kIndex560nm]);
  if (p == 0.0 || d == 0.0) {
    ZeroFill(out, n);
    return;
  }
  const double width = static_cast<double>(hi) - lo;
  for (int k = 0; k < n; ++k) {
    out[k] = ((hi - t) * planck[k] / p + (t - lo) * daylight[k] / d) / width;
  }
}

void StandardIlluminant(int index, float* out) {
  if (out == nullptr || index < 0 || index >= kStandardLightCount) return;
  const double* grid1 = GetWavelengthGrid1nm();
  double spectrum[kGrid1nmCount];
  if (index == 0) {
    PlanckSpectrum(grid1, spectrum, kGrid1nmCount, kStandardLightCcts[0]);
  } else if (index == 7) {
    for (int k = 0; k < kGrid1nmCount; ++k) out[k] = 1.0f;
    return;
  } else {
    // The 5 nm tables: B shares C's spectrum, D50..D75 follow the daylight rule at their
    // nominal CCT, F1..F12 are the published tables.
    double daylight[kGrid5nmCount];
    const double* table5;
    if (index <= 2) {
      table5 = kIlluminantC;
    } else if (index <= 6) {
      DaylightSpectrum(GetWavelengthGrid5nm(), daylight, kGrid5nmCount, kStandardLightCcts[index]);
      table5 = daylight;
    } else {
      table5 = kIlluminantF[index - 8];
    }
    ResampleLinear(GetWavelengthGrid5nm(), table5, kGrid5nmCount, grid1, spectrum, kGrid1nmCount);
  }
  DoublesToFloatsClamped(spectrum, out, kGrid1nmCount);
}
