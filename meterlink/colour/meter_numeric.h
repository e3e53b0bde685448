// Single-precision numeric helpers of the device library: checked linear resampling, the moving
// average of the calibration chain, bisection look-up, integration rules and extreme search.
#pragma once

namespace meterlink {

// Result codes of the library's colour routines (0 is success).
enum MeterCode : int {
  kMeterOk = 0,
  kMeterBadGrid = 1001,  // neither 1 nm nor 5 nm steps, or not the grid a routine needs
  kMeterNegativeX = 1011,
  kMeterNegativeY = 1012,
  kMeterNegativeZ = 1013,
  kMeterZeroSum = 1014,        // X + Y + Z is 0
  kMeterUvDenominator = 1021,  // the denominator of (u, v) or (u', v') is 0
  kMeterNoHue = 2001,          // the point is the white point: no hue angle
  kMeterPurple = 2002,         // the hue angle lies in the purple region
  kMeterNoCct = 3001,          // no bracket in the iso-temperature table, or CCT outside range
  kMeterReferenceCct = 4001,   // a reference CCT outside 1500 K .. 100000 K
  kMeterWavelength = 4002,     // a wavelength outside 200 nm .. 1000 nm
  kMeterDuvTooLarge = 4003,    // |Duv| > 0.05
  kMeterTlciPoints = 5001,     // fewer than 77 points for the TLCI
  kMeterTlciZero560 = 5002,    // the spectrum is 0 at 560 nm
  kMeterNotCovered = 9001,     // resampling: the source does not cover the targets
  kMeterFlatBracket = 9002,    // look-up: the two bracketing table values are equal
};

// Resamples (x[k], y[k]), k < n, onto m ascending targets by straight lines. A leading run of
// abscissae that do not rise is skipped. Returns kMeterNotCovered and writes nothing when the
// source does not reach from targets[0] to targets[m - 1]; else fills out[0..m) and returns 0.
int ResampleLinearChecked(const float* x, const float* y, int n, const float* targets, float* out,
                          int m);

// Smooths values in place with half-width n: the mean of 2n + 1 values around each inner point,
// shorter one-sided means towards the ends (values 1..n-1 from the first value up, the last n
// from the point to the last value), the two end values unchanged. Does nothing for n <= 0 or
// when there is no inner point (2n >= count).
void MovingAverage(float* values, int count, int n);

// Bisection look-up in a rising or falling table of n values; writes the parallel value
// interpolated linearly at target (extrapolated from the end interval outside the table).
// Returns kMeterFlatBracket, leaving *out alone, when the bracketing table values are equal.
int LookupInterpolate(const float* table, const float* values, int n, float target, float* out);

enum MeterIntegrationRule {
  kMeterSum = 0,  // plain sum times the spacing x[1] - x[0]
  kMeterTrapezoid = 1,
  kMeterSimpson = 2,
  kMeterSimpson38 = 3,
};

float TrapezoidRule(const float* x, const float* y, int n);
float SimpsonRule(const float* x, const float* y, int n);
float Simpson38Rule(const float* x, const float* y, int n);
// Integral of a(x)·b(x) over n samples; an unknown rule is the plain sum.
float IntegrateProduct(const float* x, const float* a, const float* b, int n, int rule);

// First occurrence of the smallest / largest value; *index is written only when a later element
// wins, so the caller presets it.
void FindMinIndex(const float* values, int n, int* index, float* value);
void FindMaxIndex(const float* values, int n, int* index, float* value);

}  // namespace meterlink
