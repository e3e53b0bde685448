// Evaluation of one spectrum into every colour and light quantity the system shows.
#pragma once

#include "colour/chromaticity.h"

// Numbering of the result parameters. 0..53 index the fields of ColorResult; 54..56 are the
// flicker values that come from the meter and are kept beside a ColorResult.
enum ParamId {
  kParamCieX = 0,
  kParamCieY = 1,
  kParamCct = 2,
  kParamRa = 3,
  kParamRe = 4,
  kParamLux = 5,
  kParamFootCandle = 6,
  kParamCieUp = 7,
  kParamCieVp = 8,
  kParamPeakWavelength = 9,
  kParamR1 = 10,  // R1..R14 are 10..23
  kParamR14 = 23,
  kParamR15 = 24,
  kParamQ1 = 25,  // Q1..Q15 are 25..39
  kParamQ15 = 39,
  kParamCqs = 40,
  kParamDuv = 41,
  kParamDominantWavelength = 42,
  kParamPurity = 43,
  kParamFwhm = 44,
  kParamSpRatio = 45,
  kParamTlciQa = 46,
  kParamGai = 47,
  kParamPpfd = 48,
  kParamPpfd380 = 49,
  kParamRfTm30 = 50,
  kParamRgTm30 = 51,
  kParamGaiBb8 = 52,
  kParamGaiBb15 = 53,
  kParamFlickerPercent = 54,
  kParamFlickerIndex = 55,
  kParamFlickerFrequency = 56,
};

inline constexpr int kColorResultCount = 54;  // ParamId 0..53
inline constexpr int kParamCount = 57;        // with the three flicker values

// 54 doubles indexed by ParamId; a quantity that cannot be computed holds 0.
struct ColorResult {
  double values[kColorResultCount];

  double& operator[](int id) { return values[id]; }
  const double& operator[](int id) const { return values[id]; }
};
static_assert(sizeof(ColorResult) == kColorResultCount * sizeof(double),
              "ColorResult is exactly 54 doubles in ParamId order");

// Evaluates the spectrum (count samples, wavelengths in nm ascending, values in µW/cm²/nm)
// into *result, which is overwritten completely. observer 0 is the CIE 1931 2° observer, the
// only one in use; any other value is evaluated with it too. Always returns 0; a null result
// is left alone.
int ComputeColorResult(const double* wavelengths, const double* values, int count, int observer,
                       ColorResult* result);

// Peak wavelength and full width at half of the value range over count samples.
void FindPeakAndFwhm(const double* wavelengths, const double* values, int count, double* fwhm,
                     double* peak);
