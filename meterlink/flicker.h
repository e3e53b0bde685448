// Flicker of a light from the meter's 512 flicker samples: percent flicker, flicker index and
// the frequency of the strongest component.
#pragma once

namespace meterlink {

inline constexpr int kFlickerSamples = 512;

// Sample period in seconds for a gain code: 1 -> 0.8 ms, 2 -> 1 ms, 3 -> 1.5 ms, else 2.3 ms.
float FlickerSamplePeriod(int gain);

// The bin 1..n/2 with the largest squared magnitude of the radix-2 FFT of n real values (n a
// power of two, at most 512); the first one on ties, 1 when all are 0.
int FftPeakBin(const float* values, int n);

// out[0] percent flicker (-9999 when the light never rises above the baseline), out[1] flicker
// index (0 for a record without light), out[2] frequency in Hz.
void ComputeFlicker(const float* samples, int gain, int baseline, float out[3]);

}  // namespace meterlink
