// Reference illuminants of the library's colour-rendering routines.
#include <cmath>

#include "meterlink/colour/meter_colour.h"
#include "meterlink/colour/meter_rendering.h"
#include "meterlink/colour/meter_tables.h"

namespace meterlink {

namespace {
// 8πhc, hc and 1/k with h = 6.6262e-34 J·s, c = 2.99792458e8 m/s, k = 1.3807e-23 J/K.
constexpr float kEightPiHc = 4.992580806119508e-24f;
// Together with kInverseBoltzmann, and divided by λ in metres and by T, this forms the exponent
// hc/(λkT) of the Planck formula.
constexpr float kHc = 1.9864847851995999e-25f;
constexpr float kInverseBoltzmann = 7.242702976750924e22f;

// Inclusive bounds; the test is written so that NaN fails, as is the wavelength test below.
bool CctInRange(float T) { return T >= 1500.0f && T <= 100000.0f; }
bool WavelengthsInRange(const float* w, int n) {
  for (int k = 0; k < n; ++k) {
    if (!(w[k] >= 200.0f && w[k] <= 1000.0f)) return false;
  }
  return true;
}
}  // namespace

// Counts above 401 fail because the product is staged in a buffer of that size; xyz is written
// only after every check passes.
int SampleTristimulus(const float* grid, const float* light, const float* reflectance, int count,
                      const float* xbar, const float* ybar, const float* zbar, int rule,
                      float xyz[3]) {
  constexpr int kMaxCount = kGrid1nm;
  if (grid == nullptr || light == nullptr || count < 2 || count > kMaxCount) return kMeterBadGrid;
  float lit[kMaxCount];
  for (int k = 0; k < count; ++k) lit[k] = reflectance ? light[k] * reflectance[k] : light[k];
  const float X = IntegrateProduct(grid, lit, xbar, count, rule);
  const float Y = IntegrateProduct(grid, lit, ybar, count, rule);
  const float Z = IntegrateProduct(grid, lit, zbar, count, rule);
  if (X < 0.0f) return kMeterNegativeX;
  if (Y < 0.0f) return kMeterNegativeY;
  if (Z < 0.0f) return kMeterNegativeZ;
  if (X + Y + Z == 0.0f) return kMeterZeroSum;
  xyz[0] = X;
  xyz[1] = Y;
  xyz[2] = Z;
  return kMeterOk;
}

int MeterPlanck(const float* wavelengths, float* out, int n, float T) {
  if (wavelengths == nullptr || out == nullptr || n <= 0) return kMeterBadGrid;
  // The temperature is checked before the wavelengths, so a bad T reports kMeterReferenceCct even
  // when a wavelength is also out of range.
  if (!CctInRange(T)) return kMeterReferenceCct;
  if (!WavelengthsInRange(wavelengths, n)) return kMeterWavelength;
  for (int k = 0; k < n; ++k) {
    const float lambda = wavelengths[k] * 1e-9f;
    const float lambda2 = lambda * lambda;
    const float lambda5 = lambda2 * lambda2 * lambda;
    out[k] = kEightPiHc / lambda5 / (std::exp(kHc / lambda * kInverseBoltzmann / T) - 1.0f);
  }
  return kMeterOk;
}

int MeterDaylight(const float* wavelengths, float* out, int n, float T) {
  if (out == nullptr || n <= 0 || n > kGrid5nm) return kMeterBadGrid;
  if (!CctInRange(T)) return kMeterReferenceCct;
  // wavelengths may be null and is only range-checked. out[k] always comes from table index k, the
  // value at 380 + 5k nm.
  if (wavelengths != nullptr && !WavelengthsInRange(wavelengths, n)) return kMeterWavelength;
  const float T2 = T * T;
  const float T3 = T2 * T;
  float xd;
  // Strict bounds: exactly 4000 K or 7000 K takes the second polynomial.
  if (T > 4000.0f && T < 7000.0f) {
    xd = -4.607e9f / T3 + 2.9678e6f / T2 + 99.11f / T + 0.244063f;
  } else {
    xd = -2.0064e9f / T3 + 1.9018e6f / T2 + 247.48f / T + 0.23704f;
  }
  const float yd = -3.0f * xd * xd + 2.87f * xd - 0.275f;
  // m1 and m2 weight S1 and S2; both are divided by m, which comes from the daylight chromaticity
  // (xd, yd).
  const float m = 0.0241f + 0.2562f * xd - 0.7341f * yd;
  const float m1 = (-1.3515f - 1.7703f * xd + 5.9114f * yd) / m;
  const float m2 = (0.03f - 31.4424f * xd + 30.0717f * yd) / m;
  for (int k = 0; k < n; ++k) {
    out[k] = tables::kDaylightS0[k] + m1 * tables::kDaylightS1[k] + m2 * tables::kDaylightS2[k];
  }
  return kMeterOk;
}

int MeterBlendReference(const float* wavelengths, float* out, int n, float T, int lo, int hi) {
  // n must reach past index 36 so that the 560 nm point used for scaling exists.
  if (out == nullptr || n <= kIndex560nm5 || !IsGrid5nm(wavelengths, n)) return kMeterBadGrid;
  // With lo == hi, as MeterGamut passes, every T leaves by one of these two returns, so the blend
  // never divides by a zero width.
  if (static_cast<float>(lo) >= T) return MeterPlanck(wavelengths, out, n, T);
  if (T > static_cast<float>(hi)) return MeterDaylight(wavelengths, out, n, T);
  float planck[kGrid5nm];
  float daylight[kGrid5nm];
  if (const int code = MeterPlanck(wavelengths, planck, n, static_cast<float>(lo))) return code;
  if (const int code = MeterDaylight(wavelengths, daylight, n, static_cast<float>(hi))) return code;
  // Planck is taken at lo and daylight at hi, not at T. Each is scaled to 1 at 560 nm, so out
  // there is 1. For lo 3400, hi 5000 and T 4200, both weights are 800/1600 = 0.5.
  const float p = planck[kIndex560nm5];
  const float d = daylight[kIndex560nm5];
  const float width = static_cast<float>(hi - lo);
  for (int k = 0; k < n; ++k) {
    out[k] = ((static_cast<float>(hi) - T) * planck[k] / p +
              (T - static_cast<float>(lo)) * daylight[k] / d) /
             width;
  }
  return kMeterOk;
}

}  // namespace meterlink
