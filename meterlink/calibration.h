// Raw pixel counts to the calibrated 401-point spectrum (380..780 nm, µW/cm²/nm), from the
// constants of a connection's DeviceRecord.
#pragma once

#include "meterlink/device_tables.h"

namespace meterlink {

// Every spectrum export runs the whole chain.
inline constexpr int kConversionFull = 42;

// Subtracts the mean of counts[first .. last-1] from counts[0 .. count-1] and sets negative
// results to 0. A window with no pixel (last <= first) subtracts nothing; a window reaching past
// count is cut there.
void DarkWindowSubtract(float* counts, int count, int first, int last);

// The stored dark tables (USB meters whose dark type is 4, for 64 < t <= 16000 ms: table 1
// scaled by t / 500 up to 750 ms, table 2 scaled by t / 4000 above), then the dark window.
void SubtractDark(float* counts, int count, int first, int last, const DeviceRecord& record);

// The captured background scaled to the frame's integration time, when it is both captured
// and switched on: the 4000 ms table above 4000 ms, else the 512 ms table.
void SubtractBackground(float* counts, int count, const DeviceRecord& record);

// Divides each count by the sensor's non-linearity polynomial at that count. A polynomial that
// is not positive there counts as 1, and a quotient that is not finite as 0.
void CorrectNonLinearity(float* counts, int count, const float coefficients[8]);

// S'[i] = S[i]·R[i] + k·(S[i+1] - S[i]), the last point using the step before it.
void ApplyResponse(float* spectrum, const float* response, float k);

// calibration constant / max(t, 6) / 683.002 × 100.
float GetAbsoluteScale(const DeviceRecord& record);

// Converts the first pixelEnd counts (at most 500 are read) of a frame taken at the record's
// integration time into points (401) spectrum values. level's tens digit tells how far the
// chain goes: non-linearity from 10, the wavelength grid from 20, response from 30, smoothing
// from 40; the dark signal, the background and the absolute scale always apply. The spectrum
// is 0 everywhere when the pixel wavelengths do not cover 380..780 nm (or below level 20).
void ConvertRawToSpectrum(const float* counts, int pixelEnd, float* spectrum, int points, int level,
                          const DeviceRecord& record);

}  // namespace meterlink
