// The colour values the device library computes itself, in single precision, next to every
// spectrum it returns: the MeterResult record and the routines that fill it.
//
// Every routine returns 0 or one of the MeterCode values of meter_numeric.h and writes its
// outputs only when it returns 0.
#pragma once

#include "meterlink/colour/meter_numeric.h"

namespace meterlink {

// Slots of the 64-float MeterResult.
namespace slot {
inline constexpr int kCct = 0, kDuv = 1, kR1 = 2 /* ..16 */, kX = 17, kY = 18, kUPrime = 19,
                     kVPrime = 20, kRa = 21, kCqsQa = 22, kIlluminance = 23, kPhotonFlux = 24,
                     kPeak = 25, kDominant = 26, kPurity = 27, kSpRatio = 28, kRe = 29, kFwhm = 30,
                     kTlci = 31, kGai = 32, kRf = 33, kRg = 34, kGaiBb8 = 35, kGaiBb15 = 36,
                     kAuxiliary1 = 37, kAuxiliary2 = 38, kFlickerPercent = 39, kFlickerIndex = 40,
                     kFlickerFrequency = 41, kIntegrationTime = 42, kQ1 = 43 /* ..57 */;
}
inline constexpr int kMeterResultSlots = 64;
inline constexpr float kMeterNotComputed = -9999.0f;

// 1 for a grid of 1 nm steps, 5 for 5 nm steps, 0 for anything else (fewer than two points
// included).
int GridStep(const float* wavelengths, int count);

// True for count points (2..81) in 5 nm steps from 380 nm.
bool IsGrid5nm(const float* wavelengths, int count);

// X, Y, Z of a spectrum on a 1 nm or 5 nm grid starting at 380 nm, with the CIE 1931 observer,
// Simpson 3/8. Zero is allowed in each; a negative value or a zero sum fails.
int MeterTristimulus(const float* wavelengths, const float* values, int count, float xyz[3]);

// CIE 1960 (u, v) and CIE 1976 (u', v'); kMeterUvDenominator when -2x + 12y + 3 is 0.
int MeterUv1960(float x, float y, float* u, float* v);
int MeterUvPrime(float x, float y, float* u, float* v);

// CCT by Robertson's method and Duv as the distance from the chord through the neighbouring
// table rows, signed by the locus v at the CCT. kMeterNoCct without a bracket or outside
// 1500 K .. 100000 K; kMeterDuvTooLarge when |Duv| > 0.05 (both values are then still written).
int MeterCctDuv(float x, float y, float* cct, float* duv);

// Dominant wavelength (nm) and excitation purity (a fraction) about the white point 1/3, 1/3.
int MeterDominantWavelength(float x, float y, float* wavelength, float* purity);

// Peak wavelength and full width at half of the value range.
int MeterPeakFwhm(const float* wavelengths, const float* values, int count, float* peak,
                  float* fwhm);

// Scotopic to photopic ratio; Y is the photopic tristimulus value of the same spectrum.
int MeterSpRatio(const float* wavelengths, const float* values, int count, float Y, float* sp);

// Photon flux over the whole grid in µmol/m²/s for a spectrum in µW/cm²/nm.
int MeterPhotonFlux(const float* wavelengths, const float* values, int count, float* flux);

// Presets the 64 slots to -9999 and fills what the spectrum allows. Returns 0, or the code of
// a failed tristimulus step (then every slot stays -9999).
int ComputeMeterResult(const float* wavelengths, const float* values, int count, float* result);

}  // namespace meterlink
