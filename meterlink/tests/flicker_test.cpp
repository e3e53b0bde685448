// Percent flicker, flicker index and frequency from the meter's 512 flicker samples.
#include "meterlink/flicker.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace meterlink {
namespace {

std::vector<float> SquareWave(float low, float high, int period, int highSamples) {
  std::vector<float> s(kFlickerSamples);
  for (int k = 0; k < kFlickerSamples; ++k) {
    s[static_cast<std::size_t>(k)] = (k % period) < highSamples ? high : low;
  }
  return s;
}

std::vector<float> Ramp(float start) {
  std::vector<float> s(kFlickerSamples);
  for (int k = 0; k < kFlickerSamples; ++k)
    s[static_cast<std::size_t>(k)] = start + static_cast<float>(k);
  return s;
}

std::vector<float> Sine(double hz, double period, double mean, double amplitude) {
  std::vector<float> s(kFlickerSamples);
  for (int k = 0; k < kFlickerSamples; ++k) {
    s[static_cast<std::size_t>(k)] =
        static_cast<float>(mean + amplitude * std::sin(2.0 * M_PI * hz * k * period));
  }
  return s;
}

TEST(ComputeFlickerTest, WaveformCases) {
  struct Case {
    const char* name;
    std::vector<float> samples;
    int gain;
    int baseline;
    float percent;
    float index;
  } cases[] = {
      // Minimum 0: high is the maximum and low is 0.
      {"square 0..1000, half duty", SquareWave(0.0f, 1000.0f, 16, 8), 2, 0, 100.0f, 0.5f},
      {"square 0..1000, quarter duty", SquareWave(0.0f, 1000.0f, 16, 4), 2, 0, 100.0f, 0.75f},
      // The baseline is taken off before anything else.
      {"square 100..1100 over baseline 100", SquareWave(100.0f, 1100.0f, 16, 8), 2, 100, 100.0f,
       0.5f},
      // Minimum above 0: high and low are the means near the extremes.
      {"square 200..1000", SquareWave(200.0f, 1000.0f, 16, 8), 2, 0, 800.0f / 1200.0f * 100.0f,
       400.0f / 1200.0f},
      // A rising ramp raises the maximum with every sample, so the minimum is never taken and
      // stays 99999: low is the mean of all samples (355.5), high that of the top 20 (601.5).
      {"ramp 100..611", Ramp(100.0f), 2, 0, 246.0f / 957.0f * 100.0f, 32768.0f / 182016.0f},
  };
  for (const Case& c : cases) {
    float out[3];
    ComputeFlicker(c.samples.data(), c.gain, c.baseline, out);
    EXPECT_NEAR(out[0], c.percent, 1e-3f) << c.name;
    EXPECT_NEAR(out[1], c.index, 1e-4f) << c.name;
  }
}

TEST(ComputeFlickerTest, HundredHertzAtOneMillisecondPeaksInBin51) {
  float out[3];
  ComputeFlicker(Sine(100.0, 0.001, 2000.0, 500.0).data(), 2, 0, out);
  // 100 Hz × 0.512 s = 51.2 cycles: bin 51, 51 / 0.512 = 99.6 Hz.
  EXPECT_NEAR(out[2], 99.609375f, 1e-3f);
}

TEST(ComputeFlickerTest, SamplePeriodFollowsTheGainCode) {
  struct Case {
    int gain;
    float period;
  } cases[] = {{1, 0.0008f}, {2, 0.001f}, {3, 0.0015f}, {0, 0.0023f}, {4, 0.0023f}, {255, 0.0023f}};
  for (const Case& c : cases) {
    EXPECT_EQ(FlickerSamplePeriod(c.gain), c.period) << c.gain;
    // A square wave of period 16 samples peaks in bin 512 / 16 = 32.
    float out[3];
    ComputeFlicker(SquareWave(0.0f, 1000.0f, 16, 8).data(), c.gain, 0, out);
    EXPECT_NEAR(out[2], 32.0f / (512.0f * c.period), 1e-2f) << c.gain;
  }
}

TEST(ComputeFlickerTest, RecordWithoutLight) {
  // Everything at or below the baseline: no levels, no index, the frequency of bin 1.
  const std::vector<float> dark(kFlickerSamples, 40.0f);
  float out[3];
  ComputeFlicker(dark.data(), 2, 50, out);
  EXPECT_EQ(out[0], -9999.0f);
  EXPECT_EQ(out[1], 0.0f);
  EXPECT_NEAR(out[2], 1.0f / (512.0f * 0.001f), 1e-4f);
}

TEST(FftPeakBinTest, StrongestComponentWinsAndTiesGoToTheFirst) {
  std::vector<float> v(512);
  for (int k = 0; k < 512; ++k) {
    v[static_cast<std::size_t>(k)] = static_cast<float>(
        3.0 * std::cos(2.0 * M_PI * 37 * k / 512.0) + 5.0 * std::sin(2.0 * M_PI * 120 * k / 512.0) +
        1.0 * std::cos(2.0 * M_PI * 256 * k / 512.0) + 9.0);
  }
  EXPECT_EQ(FftPeakBin(v.data(), 512), 120);
  // The Nyquist bin counts.
  for (int k = 0; k < 512; ++k) v[static_cast<std::size_t>(k)] = (k % 2) ? -4.0f : 4.0f;
  EXPECT_EQ(FftPeakBin(v.data(), 512), 256);
  // Two equal components: the lower bin.
  for (int k = 0; k < 512; ++k) {
    v[static_cast<std::size_t>(k)] = static_cast<float>(std::cos(2.0 * M_PI * 64 * k / 512.0) +
                                                        std::cos(2.0 * M_PI * 128 * k / 512.0));
  }
  EXPECT_EQ(FftPeakBin(v.data(), 512), 64);
  std::fill(v.begin(), v.end(), 0.0f);
  EXPECT_EQ(FftPeakBin(v.data(), 512), 1);
}

}  // namespace
}  // namespace meterlink
