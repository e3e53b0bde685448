/*
 * Computes the colour quantities of a measured spectrum and gathers them in one result array.
 * Tristimulus values come from Simpson 3/8 integration against 2° observer tables picked by the
 * grid's step, and the chromaticity x, y then feeds CCT and Duv from iso-temperature lines, u′v′,
 * dominant wavelength and purity. Peak, FWHM, S/P ratio and photon flux use the spectrum directly,
 * while the rendering indices work on a copy resampled to 5 nm and need a valid CCT. Each function
 * returns kMeterOk or an error code.
 */
#include "meterlink/colour/meter_colour.h"

#include <cmath>

#include "kernels/chromaticity.h"
#include "kernels/peak_width.h"
#include "meterlink/colour/meter_rendering.h"
#include "meterlink/colour/meter_tables.h"

namespace meterlink {

namespace {

// The white point the hue angle and purity are measured from, and the angle range of the 2°
// spectral locus (780 nm .. 380 nm), all as the library holds them.
constexpr float kWhite = 0.33333334f;
constexpr float kLocusAngleMin = -0.16788866f;
constexpr float kLocusAngleMax = 4.260907f;

constexpr float kLuminousEfficacy = 683.002f;
// 1e-9 (nm to m) · 1/(h·c) · 1/N_A · 1e6 (mol to µmol) · 0.01 (µW/cm² to W/m²).
constexpr float kPhotonFactor = 8.362210064660758e-5f;
constexpr float kMinCct = 1500.0f;
constexpr float kMaxCct = 100000.0f;
constexpr float kMaxDuv = 0.05f;

// The circle constants of the hue angle, to single precision.
struct HueAngles {
  // Passed to the hue-angle kernel as its constants so that its arithmetic stays in float.
  static constexpr float kPi = 3.1415927f;
  static constexpr float kTwoPi = 6.2831855f;
};

// Pointers into static observer tables, matched index by index with the grid.
struct ObserverView {
  const float* x;
  const float* y;
  const float* z;
  const float* scotopic;
};

// The observer tables that match a grid of 1 nm or 5 nm steps from 380 nm.
bool ObserverFor(const float* wavelengths, int count, ObserverView* view) {
  // A grid whose steps are not all 1 or all 5 nm, or that starts anywhere but 380 nm, is refused;
  // a grid shorter than the table still passes the count check.
  const int step = GridStep(wavelengths, count);
  if (step == 0 || wavelengths[0] != 380.0f) return false;
  if (step == 1 && count <= kGrid1nm) {
    *view = {tables::kCmf2X, tables::kCmf2Y, tables::kCmf2Z, tables::kScotopicV};
    return true;
  }
  if (step == 5 && count <= kGrid5nm) {
    const Observer5nm& o = MeterObserver5nm();
    *view = {o.x2, o.y2, o.z2, o.scotopic};
    return true;
  }
  return false;
}

}  // namespace

int GridStep(const float* wavelengths, int count) {
  if (wavelengths == nullptr || count < 2) return 0;
  // Differences are compared exactly; whole-nanometre grids from 380 give exact float differences,
  // so 380, 381, 382 yields 1 while 380, 385, 391 yields 0.
  const float first = wavelengths[1] - wavelengths[0];
  if (first != 1.0f && first != 5.0f) return 0;
  for (int k = 2; k < count; ++k) {
    if (wavelengths[k] - wavelengths[k - 1] != first) return 0;
  }
  return static_cast<int>(first);
}

bool IsGrid5nm(const float* wavelengths, int count) {
  return count <= kGrid5nm && GridStep(wavelengths, count) == 5 && wavelengths[0] == 380.0f;
}

int MeterTristimulus(const float* wavelengths, const float* values, int count, float xyz[3]) {
  ObserverView obs{};
  if (values == nullptr || !ObserverFor(wavelengths, count, &obs)) return kMeterBadGrid;
  const float X = IntegrateProduct(wavelengths, values, obs.x, count, kMeterSimpson38);
  const float Y = IntegrateProduct(wavelengths, values, obs.y, count, kMeterSimpson38);
  const float Z = IntegrateProduct(wavelengths, values, obs.z, count, kMeterSimpson38);
  // Checked in the order X, Y, Z, so a spectrum negative in both X and Z reports kMeterNegativeX;
  // xyz is written only when every check passes.
  if (X < 0.0f) return kMeterNegativeX;
  if (Y < 0.0f) return kMeterNegativeY;
  if (Z < 0.0f) return kMeterNegativeZ;
  if (X + Y + Z == 0.0f) return kMeterZeroSum;
  xyz[0] = X;
  xyz[1] = Y;
  xyz[2] = Z;
  return kMeterOk;
}

int MeterUv1960(float x, float y, float* u, float* v) {
  // One conversion serves both scales; only the factor passed differs, 6 for the 1960 uv and 9 for
  // u′v′.
  return kernels::XyToUcs(x, y, 6.0f, u, v) ? kMeterOk : kMeterUvDenominator;
}

int MeterUvPrime(float x, float y, float* u, float* v) {
  return kernels::XyToUcs(x, y, 9.0f, u, v) ? kMeterOk : kMeterUvDenominator;
}

int MeterCctDuv(float x, float y, float* cct, float* duv) {
  using namespace tables;
  float u = 0.0f;
  float v = 0.0f;
  if (const int code = MeterUv1960(x, y, &u, &v)) return code;
  // Signed distances of the point from each iso-temperature line; the search below takes the first
  // pair of neighbouring rows whose distances have opposite signs.
  float d[kIsoTemperatureRows];
  for (int i = 0; i < kIsoTemperatureRows; ++i) {
    d[i] = kernels::IsoTemperatureDistance(u, v, kIsoU[i], kIsoV[i], kIsoSlope[i],
                                           std::sqrt(1.0f + kIsoSlope[i] * kIsoSlope[i]));
  }
  // A quotient that is not a number (a point on an iso-temperature line) does not stop the
  // search; only a change of side does.
  int j = -1;
  for (int i = 1; i < kIsoTemperatureRows; ++i) {
    if (d[i - 1] / d[i] < 0.0f) {
      j = i - 1;
      break;
    }
  }
  if (j < 0) return kMeterNoCct;
  // Interpolates between the two bracketing rows from their reciprocal temperatures and distances.
  // The result is written to cct even when it lies outside 1500..100000 K and the call reports
  // kMeterNoCct.
  const float t =
      kernels::CctBetweenLines(kIsoReciprocal[j], kIsoReciprocal[j + 1], d[j], d[j + 1]);
  *cct = t;
  if (!(t >= kMinCct && t <= kMaxCct)) return kMeterNoCct;
  // The chord needs a row on each side; the first bracket lies above 100000 K anyway.
  if (j < 1) return kMeterNoCct;

  // Distance of the point from the chord through rows j - 1 and j + 1.
  const float du = kIsoU[j + 1] - kIsoU[j - 1];
  const float dv = kIsoV[j + 1] - kIsoV[j - 1];
  const float l2 = du * du + dv * dv;
  const float l = std::sqrt(l2);
  const float a2 =
      (u - kIsoU[j - 1]) * (u - kIsoU[j - 1]) + (v - kIsoV[j - 1]) * (v - kIsoV[j - 1]);
  const float b2 =
      (u - kIsoU[j + 1]) * (u - kIsoU[j + 1]) + (v - kIsoV[j + 1]) * (v - kIsoV[j + 1]);
  // By the law of cosines, along is the point's projection onto the chord, and a2 - along² is its
  // squared distance from the chord.
  const float along = (l2 + a2 - b2) / (2.0f * l);
  // A point on the chord can come out a hair negative by rounding; it is at distance 0.
  float square = a2 - along * along;
  if (!(square > 0.0f)) square = 0.0f;
  const float magnitude = std::sqrt(square);

  float locusV = 0.0f;
  // The locus v at the found temperature, looked up by reciprocal temperature: 6500 K is looked up
  // at about 153.8. A point below the locus gets a negative Duv.
  if (const int code =
          LookupInterpolate(kIsoReciprocal, kIsoV, kIsoTemperatureRows, 1e6f / t, &locusV)) {
    return code;
  }
  *duv = v < locusV ? -magnitude : magnitude;
  // Beyond 0.05 the call reports kMeterDuvTooLarge, though cct and duv are already written.
  return magnitude > kMaxDuv ? kMeterDuvTooLarge : kMeterOk;
}

int MeterDominantWavelength(float x, float y, float* wavelength, float* purity) {
  const float dx = x - kWhite;
  const float dy = y - kWhite;
  // A point with the white point's x has no hue direction here and is refused before any angle is
  // computed.
  if (dx == 0.0f) return kMeterNoHue;
  const float angle = kernels::HueAngleFromWhite<float, HueAngles>(dx, dy);
  // Angles outside the spectral locus's range point at the purple line, which has no dominant
  // wavelength.
  if (!(angle >= kLocusAngleMin && angle <= kLocusAngleMax)) return kMeterPurple;

  float wl = 0.0f;
  float xl = 0.0f;
  float yl = 0.0f;
  const float* angles = tables::kLocusAngle;
  // Wavelength and locus x, y are all interpolated against the same angle table, so they describe
  // one point on the locus.
  if (const int code = LookupInterpolate(angles, MeterGrid1nm(), kGrid1nm, angle, &wl)) return code;
  if (const int code = LookupInterpolate(angles, tables::kLocusX, kGrid1nm, angle, &xl))
    return code;
  if (const int code = LookupInterpolate(angles, tables::kLocusY, kGrid1nm, angle, &yl))
    return code;
  const float dSample = kernels::DistanceFromWhite(x, y, kWhite);
  const float dLocus = kernels::DistanceFromWhite(xl, yl, kWhite);
  if (dLocus == 0.0f) return kMeterNoHue;
  *wavelength = wl;
  *purity = dSample / dLocus;
  return kMeterOk;
}

int MeterPeakFwhm(const float* wavelengths, const float* values, int count, float* peak,
                  float* fwhm) {
  if (wavelengths == nullptr || values == nullptr || count < 2) return kMeterBadGrid;
  float peakAt = 0.0f;
  float width = 0.0f;
  if (!kernels::PeakAndHalfWidth(wavelengths, values, count, &peakAt, &width)) {
    return kMeterFlatBracket;
  }
  *peak = peakAt;
  *fwhm = width;
  return kMeterOk;
}

int MeterSpRatio(const float* wavelengths, const float* values, int count, float Y, float* sp) {
  ObserverView obs{};
  if (values == nullptr || !ObserverFor(wavelengths, count, &obs)) return kMeterBadGrid;
  if (Y == 0.0f) return kMeterZeroSum;
  const float scotopic =
      IntegrateProduct(wavelengths, values, obs.scotopic, count, kMeterSimpson38);
  *sp = kernels::ScotopicPhotopicRatio(scotopic, Y);
  return kMeterOk;
}

int MeterPhotonFlux(const float* wavelengths, const float* values, int count, float* flux) {
  if (wavelengths == nullptr || values == nullptr || count < 2) return kMeterBadGrid;
  *flux =
      IntegrateProduct(wavelengths, values, wavelengths, count, kMeterSimpson38) * kPhotonFactor;
  return kMeterOk;
}

int ComputeMeterResult(const float* wavelengths, const float* values, int count, float* result) {
  if (result == nullptr) return kMeterBadGrid;
  // Every slot starts as kMeterNotComputed, and only computations that succeed overwrite theirs.
  for (int i = 0; i < kMeterResultSlots; ++i) result[i] = kMeterNotComputed;

  const float* grid5 = MeterGrid5nm();
  float s5[kGrid5nm] = {};
  // The 5 nm copy feeds only the rendering indices; its return code is not checked here, and s5
  // starts at zero.
  ResampleLinearChecked(wavelengths, values, count, grid5, s5, kGrid5nm);

  float xyz[3] = {};
  // Without tristimulus values nothing further is computed and the tristimulus code is returned.
  if (const int code = MeterTristimulus(wavelengths, values, count, xyz)) return code;
  const float sum = xyz[0] + xyz[1] + xyz[2];
  const float x = xyz[0] / sum;
  const float y = xyz[1] / sum;
  result[slot::kX] = x;
  result[slot::kY] = y;
  // Y × 683.002 / 100 converts µW/cm² to W/m² weighted by luminous efficacy, giving lux.
  result[slot::kIlluminance] = xyz[1] * kLuminousEfficacy / 100.0f;

  float cct = 0.0f;
  float duv = 0.0f;
  const int cctCode = MeterCctDuv(x, y, &cct, &duv);
  if (cctCode == kMeterOk) {
    result[slot::kCct] = cct;
    result[slot::kDuv] = duv;
  }

  float a = 0.0f;
  float b = 0.0f;
  if (MeterUvPrime(x, y, &a, &b) == kMeterOk) {
    result[slot::kUPrime] = a;
    result[slot::kVPrime] = b;
  }
  if (MeterDominantWavelength(x, y, &a, &b) == kMeterOk) {
    result[slot::kDominant] = a;
    result[slot::kPurity] = b;
  }
  if (MeterPeakFwhm(wavelengths, values, count, &a, &b) == kMeterOk) {
    result[slot::kPeak] = a;
    result[slot::kFwhm] = b;
  }
  if (MeterSpRatio(wavelengths, values, count, xyz[1], &a) == kMeterOk) result[slot::kSpRatio] = a;
  if (MeterPhotonFlux(wavelengths, values, count, &a) == kMeterOk) result[slot::kPhotonFlux] = a;

  // The rendering indices below all take the CCT, so without one the call still returns kMeterOk
  // and leaves their slots at kMeterNotComputed.
  if (cctCode != kMeterOk) return kMeterOk;

  // MeterCri fills R1..R15 and a sixteenth value, stored as Re.
  float r[16];
  float score = 0.0f;
  if (MeterCri(grid5, s5, kGrid5nm, cct, r, &score) == kMeterOk) {
    for (int i = 0; i < 15; ++i) result[slot::kR1 + i] = r[i];
    result[slot::kRa] = score;
    result[slot::kRe] = r[15];
  }
  float q[15];
  if (MeterCqs(grid5, s5, kGrid5nm, cct, q, &score) == kMeterOk) {
    for (int i = 0; i < 15; ++i) result[slot::kQ1 + i] = q[i];
    result[slot::kCqsQa] = score;
  }
  if (MeterTlci(grid5, s5, kGrid5nm, cct, &score) == kMeterOk) result[slot::kTlci] = score;
  if (MeterTm30(grid5, s5, kGrid5nm, cct, &a, &b) == kMeterOk) {
    result[slot::kRf] = a;
    result[slot::kRg] = b;
  }
  float g[3];
  // The three gamut values go to the GAI slot and then to the two blackbody-based slots, in that
  // order.
  if (MeterGamut(grid5, s5, kGrid5nm, cct, g) == kMeterOk) {
    result[slot::kGai] = g[0];
    result[slot::kGaiBb8] = g[1];
    result[slot::kGaiBb15] = g[2];
  }
  return kMeterOk;
}

}  // namespace meterlink
