// Raw counts to the calibrated spectrum: dark signal, background, non-linearity, wavelength
// grid, response, smoothing and absolute scale.
#include "meterlink/calibration.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace meterlink {
namespace {

// The flat meter's pixel range and its dark window [1, 20), which FlatMeter sets on the record.
constexpr int kPixelEnd = 500;
constexpr int kWindowFirst = 1;
constexpr int kWindowLast = 20;

// A meter whose pixel j sees 300 + j nm, with a flat response and no non-linearity, and whose
// dark window is pixels 1..19.
DeviceRecord FlatMeter(std::uint16_t t) {
  DeviceRecord r;
  r.lastPixel = kPixelEnd;
  r.integrationTime = t;
  for (int j = 0; j < kPixelCount; ++j)
    r.pixelWavelengths[static_cast<std::size_t>(j)] = 300.0f + j;
  r.darkWindowFirst = kWindowFirst;
  r.darkWindowLast = kWindowLast;
  r.response.fill(1.0f);
  r.responseSlope = 0.0f;
  r.nonLinearityCoefficients = {1.0f, 0, 0, 0, 0, 0, 0, 0};
  r.calibrationConstant = 1000.0f;
  return r;
}

// The absolute scale the tests expect: calibrationConstant / max(t, 6) / 683.002 × 100. For t =
// 100 that is 1000 / 100 / 683.002 × 100 ≈ 1.464.
float Scale(int t) { return 1000.0f / static_cast<float>(std::max(t, 6)) / 683.002f * 100.0f; }

// Counts of `window` in pixels below the window's end, `light` everywhere else.
std::vector<float> Frame(float window, float light) {
  // Pixels 0..19 hold window, so the mean over the dark window [1, 20) is exactly window.
  std::vector<float> c(kPixelCount, light);
  for (int j = 0; j < kWindowLast; ++j) c[static_cast<std::size_t>(j)] = window;
  return c;
}

std::vector<float> Convert(const DeviceRecord& r, const std::vector<float>& counts,
                           int level = kConversionFull) {
  // Points are preset to -1, so a grid point the conversion never writes stands out.
  std::vector<float> s(401, -1.0f);
  ConvertRawToSpectrum(counts.data(), r.lastPixel, s.data(), 401, level, r);
  return s;
}

void ExpectFlat(const std::vector<float>& s, float expected, const char* name) {
  for (int i = 0; i < 401; ++i) {
    // The tolerance is relative (2e-6) with a small absolute floor, so that expected zeros still
    // pass. Index i is 380 + i nm.
    ASSERT_NEAR(s[static_cast<std::size_t>(i)], expected, std::fabs(expected) * 2e-6f + 1e-6f)
        << name << " at " << 380 + i << " nm";
  }
}

TEST(ConvertRawToSpectrumTest, FlatLightLessTheDarkWindowTimesTheScale) {
  const DeviceRecord r = FlatMeter(100);
  // 1100 light less the window mean of 100 leaves 1000 counts on every point.
  ExpectFlat(Convert(r, Frame(100.0f, 1100.0f)), 1000.0f * Scale(100), "flat");
}

// With dark type 4, t from 65 to 750 ms takes table 1 × t/500, and 751 to 16000 ms takes table 2 ×
// t/4000; the product is truncated. For 65 ms, 50 × 65/500 = 6.5, which gives 6. For 751 ms, 800 ×
// 751/4000 = 150.2, which gives 150. At 16000 ms, 3200 exceeds the 1000 counts left, so the result
// floors at 0.
TEST(ConvertRawToSpectrumTest, StoredDarkTables) {
  // The dark tables hold nothing in the window, so the window mean does not cancel them.
  struct Case {
    const char* name;
    int t;
    std::int32_t darkType;
    float subtracted;
  } cases[] = {
      {"64 ms is too short for the tables", 64, 4, 0.0f},
      {"65 ms: table 1 × 65/500, truncated", 65, 4, 6.0f},
      {"750 ms still takes table 1", 750, 4, 75.0f},
      {"751 ms: table 2 × 751/4000, truncated", 751, 4, 150.0f},
      {"16000 ms: table 2 × 4 exceeds the light", 16000, 4, 1000.0f},
      {"16001 ms is beyond the tables", 16001, 4, 0.0f},
      {"dark type 3 has no tables", 751, 3, 0.0f},
  };
  for (const Case& c : cases) {
    DeviceRecord r = FlatMeter(static_cast<std::uint16_t>(c.t));
    r.darkType = c.darkType;
    // The tables are filled only from kWindowLast onward, so the window mean stays 100 and does
    // not cancel them.
    for (int j = kWindowLast; j < kPixelCount; ++j) {
      r.darkTables[0][static_cast<std::size_t>(j)] = 50;
      r.darkTables[1][static_cast<std::size_t>(j)] = 800;
    }
    ExpectFlat(Convert(r, Frame(100.0f, 1100.0f)), (1000.0f - c.subtracted) * Scale(c.t), c.name);
  }
}

// Up to 4000 ms the 512 ms table is scaled by t/512; above that, the 4000 ms table is scaled by
// t/4000. Both useBackground and backgroundValid must be set.
TEST(ConvertRawToSpectrumTest, BackgroundScaledToTheIntegrationTime) {
  struct Case {
    const char* name;
    int t;
    bool use;
    bool valid;
    float expectedCounts;
  } cases[] = {
      {"4000 ms takes the 512 ms table × 7.8125", 4000, true, true, 2000.0f - 64.0f * 7.8125f},
      {"4001 ms takes the 4000 ms table × 1.00025", 4001, true, true, 2000.0f - 400.0f * 1.00025f},
      {"100 ms takes the 512 ms table × 100/512", 100, true, true,
       2000.0f - 64.0f * 100.0f / 512.0f},
      {"switched on but never captured", 4000, true, false, 2000.0f},
      {"captured but switched off", 4000, false, true, 2000.0f},
  };
  for (const Case& c : cases) {
    DeviceRecord r = FlatMeter(static_cast<std::uint16_t>(c.t));
    r.useBackground = c.use;
    r.backgroundValid = c.valid;
    // If either of the 9000 tables were picked, the light would drop to 0, and the expected counts
    // would not match.
    r.backgroundTables[0].fill(9000);  // the 8 ms and 64 ms tables are never used
    r.backgroundTables[1].fill(9000);
    r.backgroundTables[2].fill(64);
    r.backgroundTables[3].fill(400);
    ExpectFlat(Convert(r, Frame(0.0f, 2000.0f)), c.expectedCounts * Scale(c.t), c.name);
  }
  // More background than light floors at 0.
  DeviceRecord r = FlatMeter(4000);
  r.useBackground = r.backgroundValid = 1;
  r.backgroundTables[2].fill(1000);
  ExpectFlat(Convert(r, Frame(0.0f, 2000.0f)), 0.0f, "background above the light");
}

// Counts are divided by a polynomial in the count itself. For example, 0.5 + 0.0005 × 1000 = 1,
// which leaves 1000. A divisor that is zero or negative counts as 1: -1000 + 1 × 1000 = 0 leaves
// the counts as they are.
TEST(ConvertRawToSpectrumTest, NonLinearityDivisor) {
  struct Case {
    const char* name;
    std::array<float, 8> a;
    float expectedCounts;
  } cases[] = {
      {"constant 2 halves", {2.0f, 0, 0, 0, 0, 0, 0, 0}, 500.0f},
      {"a polynomial in the count", {0.5f, 0.0005f, 0, 0, 0, 0, 0, 0}, 1000.0f},
      {"negative counts as 1", {-1.0f, 0, 0, 0, 0, 0, 0, 0}, 1000.0f},
      // Zero at the very count measured: no division by zero, no infinity anywhere.
      {"zero counts as 1", {-1000.0f, 1.0f, 0, 0, 0, 0, 0, 0}, 1000.0f},
  };
  for (const Case& c : cases) {
    DeviceRecord r = FlatMeter(100);
    r.nonLinearityCoefficients = c.a;
    ExpectFlat(Convert(r, Frame(0.0f, 1000.0f)), c.expectedCounts * Scale(100), c.name);
  }
}

// An infinite and a NaN response point must not reach the output, even through smoothing's
// neighbours. Points 100 and 250 are far from both.
TEST(ConvertRawToSpectrumTest, NonFiniteCalibrationDoesNotSpreadThroughSmoothing) {
  DeviceRecord r = FlatMeter(100);
  r.response[200] = INFINITY;
  r.response[300] = NAN;
  const std::vector<float> s = Convert(r, Frame(0.0f, 1000.0f));
  for (int i = 0; i < 401; ++i) ASSERT_TRUE(std::isfinite(s[static_cast<std::size_t>(i)])) << i;
  // Away from the bad points the spectrum is untouched.
  EXPECT_NEAR(s[100], 1000.0f * Scale(100), 1e-3f);
  EXPECT_NEAR(s[250], 1000.0f * Scale(100), 1e-3f);
}

TEST(ConvertRawToSpectrumTest, DarkWindowWithoutPixelsSubtractsNothing) {
  DeviceRecord r = FlatMeter(100);
  // first == last gives an empty window, so nothing is subtracted and 1100 counts remain.
  r.darkWindowFirst = r.darkWindowLast = 20;
  ExpectFlat(Convert(r, Frame(100.0f, 1100.0f)), 1100.0f * Scale(100), "empty window");
}

TEST(ConvertRawToSpectrumTest, PixelsThatDoNotCoverTheGridGiveZeros) {
  DeviceRecord r = FlatMeter(100);
  // Pixel 0 now sees 400 nm, above the 380 nm start of the grid. Without full coverage the whole
  // output is 0.
  for (int j = 0; j < kPixelCount; ++j)
    r.pixelWavelengths[static_cast<std::size_t>(j)] = 400.0f + j;
  ExpectFlat(Convert(r, Frame(100.0f, 1100.0f)), 0.0f, "no coverage");
  DeviceRecord tiny = FlatMeter(100);
  tiny.lastPixel = 51;  // one pixel beyond the first resampled one
  ExpectFlat(Convert(tiny, Frame(100.0f, 1100.0f)), 0.0f, "too few pixels");
}

// At level 32 the 11-unit excess at 600 nm stays on grid point 220. At level 42 it spreads as 1
// unit over each of the 11 points from 215 to 225, so point 214 is untouched.
TEST(ConvertRawToSpectrumTest, SmoothingAppliesFromLevelForty) {
  DeviceRecord r = FlatMeter(100);
  std::vector<float> counts = Frame(0.0f, 1000.0f);
  counts[300] = 12000.0f;  // pixel 300 sees 600 nm
  const std::vector<float> raw = Convert(r, counts, 32);
  const std::vector<float> smooth = Convert(r, counts, 42);
  const float unit = 1000.0f * Scale(100);
  EXPECT_NEAR(raw[220], 12.0f * unit, 1e-2f);
  EXPECT_NEAR(raw[219], unit, 1e-3f);
  EXPECT_NEAR(smooth[220], unit + 11.0f * unit / 11.0f, 1e-2f);
  EXPECT_NEAR(smooth[215], unit + 11.0f * unit / 11.0f, 1e-2f);
  EXPECT_NEAR(smooth[214], unit, 1e-3f);
}

// Each point becomes in[i] × resp[i] plus slope × (in[i+1] − in[i]), using the unmodified inputs.
// The last point takes the backward difference in[400] − in[399].
TEST(ApplyResponseTest, ResponseAndSlopeStep) {
  std::vector<float> s(401), resp(401);
  for (int i = 0; i < 401; ++i) {
    s[static_cast<std::size_t>(i)] = static_cast<float>(i * i % 13);
    resp[static_cast<std::size_t>(i)] = 1.0f + static_cast<float>(i % 3);
  }
  const std::vector<float> in = s;
  ApplyResponse(s.data(), resp.data(), 0.25f);
  for (int i = 0; i < 400; ++i) {
    const auto u = static_cast<std::size_t>(i);
    EXPECT_FLOAT_EQ(s[u], in[u] * resp[u] + 0.25f * (in[u + 1] - in[u])) << i;
  }
  EXPECT_FLOAT_EQ(s[400], in[400] * resp[400] + 0.25f * (in[400] - in[399]));
}

// 0, 3 and 6 ms all give the 6 ms scale; from 7 ms on, t is used as is.
TEST(GetAbsoluteScaleTest, ShortTimesCountAsSixMilliseconds) {
  struct Case {
    std::uint16_t t;
    float expected;
  } cases[] = {{3, Scale(6)}, {0, Scale(6)}, {6, Scale(6)}, {7, Scale(7)}, {4000, Scale(4000)}};
  for (const Case& c : cases) EXPECT_FLOAT_EQ(GetAbsoluteScale(FlatMeter(c.t)), c.expected) << c.t;
}

// The window is [first, last): here pixels 1..3, with mean 30. Every count has the mean taken off
// and floors at 0, window pixels included: 40 gives 10 and 100 gives 70.
TEST(DarkWindowSubtractTest, MeanOfTheWindowFlooredAtZero) {
  float counts[8] = {10, 20, 30, 40, 5, 100, 0, 25};
  DarkWindowSubtract(counts, 8, 1, 4);  // mean of 20, 30, 40
  const float expected[8] = {0, 0, 0, 10, 0, 70, 0, 0};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(counts[i], expected[i]) << i;
  float beyond[4] = {1, 2, 3, 4};
  // last beyond the array is clamped to its end: the mean of 3 and 4 is 3.5, and 4 − 3.5 = 0.5.
  DarkWindowSubtract(beyond, 4, 2, 40);  // cut at the end: mean of 3, 4
  EXPECT_EQ(beyond[3], 0.5f);
}

}  // namespace
}  // namespace meterlink
