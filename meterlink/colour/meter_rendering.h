// Reference illuminants and the colour-rendering figures of the device library, in single
// precision: CIE 13.3 CRI, the Colour Quality Scale, gamut areas, TM-30-15 Rf and Rg and the
// TLCI-2012 Qa. Each takes the spectrum on the 5 nm grid (81 points; the TLCI reads the first
// 77) and its CCT (1500 K .. 100000 K), and returns 0 or a MeterCode, writing its outputs only
// on success.
#pragma once

#include "meterlink/colour/meter_numeric.h"

namespace meterlink {

// X, Y, Z of light × reflectance (reflectance null: the light itself) over count points by the
// given integration rule and observer; negative values and a zero sum fail as in
// MeterTristimulus.
int SampleTristimulus(const float* grid, const float* light, const float* reflectance, int count,
                      const float* xbar, const float* ybar, const float* zbar, int rule,
                      float xyz[3]);

// Blackbody spectrum at T kelvin, in the formula's fixed units.
int MeterPlanck(const float* wavelengths, float* out, int n, float T);
// CIE daylight at correlated colour temperature T on the 5 nm grid (n <= 81).
int MeterDaylight(const float* wavelengths, float* out, int n, float T);
// Planck up to lo, daylight above hi, between them Planck at lo and daylight at hi mixed after
// both are scaled to 1 at 560 nm. Needs the 5 nm grid.
int MeterBlendReference(const float* wavelengths, float* out, int n, float T, int lo, int hi);

// r[0..14] = R1..R15, r[15] = Re; *ra = mean of R1..R8.
int MeterCri(const float* grid, const float* spectrum, int count, float cct, float r[16],
             float* ra);
// q[0..14] = Q1..Q15, *qa.
int MeterCqs(const float* grid, const float* spectrum, int count, float cct, float q[15],
             float* qa);
// g = GAI, GAI BB8, GAI BB15.
int MeterGamut(const float* grid, const float* spectrum, int count, float cct, float g[3]);
int MeterTm30(const float* grid, const float* spectrum, int count, float cct, float* rf, float* rg);
int MeterTlci(const float* grid, const float* spectrum, int count, float cct, float* qa);

}  // namespace meterlink
