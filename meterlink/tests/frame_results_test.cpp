// What a frame carries beyond its pixels: auxiliary readings, flicker samples, integration
// time, and the background table of a capture.
#include "meterlink/frame_results.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "meterlink/acquisition_plan.h"
#include "meterlink/colour/meter_colour.h"

namespace meterlink {
namespace {

TEST(FrameResultsTest, AuxiliaryReadingsFromTheLastChunk) {
  std::vector<std::uint16_t> frame(kFrameWords, 0);
  const int c = 64;
  frame[8 * c + 0] = 0x5678;  // reading 2, low word
  frame[8 * c + 1] = 0x0001;  // reading 2, high word
  frame[8 * c + 2] = 23456;   // reading 1, low word
  frame[8 * c + 3] = 0;       // reading 1, high word
  std::vector<float> result(64, -9999.0f);
  ASSERT_TRUE(FillAuxiliarySlots(frame.data(), kFrameWords, c, 1.5f, result.data()));
  EXPECT_FLOAT_EQ(result[slot::kAuxiliary1], 1.5f + 23.456f);
  EXPECT_FLOAT_EQ(result[slot::kAuxiliary2], 1.5f + (65536.0f + 0x5678) / 1000.0f);
  EXPECT_EQ(result[slot::kFlickerPercent], -9999.0f);

  std::vector<float> untouched(64, -9999.0f);
  EXPECT_FALSE(FillAuxiliarySlots(frame.data(), 8 * c + 3, c, 0.0f, untouched.data()));
  EXPECT_EQ(untouched[slot::kAuxiliary1], -9999.0f);
}

TEST(FrameResultsTest, FlickerFromTheWordsAfterThePixels) {
  const int pixelEnd = 480;
  std::vector<std::uint16_t> frame(kFrameWords, 7);
  for (int k = 0; k < 512; ++k) {
    frame[static_cast<std::size_t>(pixelEnd + 9 + k)] = (k % 16) < 8 ? 1100 : 100;
  }
  frame[pixelEnd + 521] = 2;
  std::vector<float> result(64, -9999.0f);
  int gain = 0;
  // The baseline's integer part is taken off every sample.
  ASSERT_TRUE(FillFlickerSlots(frame.data(), kFrameWords, pixelEnd, 100.9f, result.data(), &gain));
  EXPECT_EQ(gain, 2);
  EXPECT_FLOAT_EQ(result[slot::kFlickerPercent], 100.0f);
  EXPECT_FLOAT_EQ(result[slot::kFlickerIndex], 0.5f);
  EXPECT_FLOAT_EQ(result[slot::kFlickerFrequency], 32.0f / 0.512f);
  EXPECT_EQ(result[slot::kAuxiliary1], -9999.0f);

  std::vector<float> untouched(64, -9999.0f);
  EXPECT_FALSE(
      FillFlickerSlots(frame.data(), pixelEnd + 521, pixelEnd, 0.0f, untouched.data(), &gain));
  EXPECT_EQ(untouched[slot::kFlickerPercent], -9999.0f);
}

TEST(FrameResultsTest, IntegrationTimeWordAndIntegerParts) {
  std::vector<std::uint16_t> frame(600, 0);
  frame[501] = 1234;
  EXPECT_EQ(FrameIntegrationTime(frame.data(), 600, 500), 1234);
  EXPECT_EQ(FrameIntegrationTime(frame.data(), 501, 500), 0);
  EXPECT_EQ(TruncateToInt(4.9f), 4);
  EXPECT_EQ(TruncateToInt(-4.9f), -4);
  EXPECT_EQ(TruncateToInt(NAN), 0);
  EXPECT_EQ(TruncateToInt(3e10f), 0);
}

TEST(FrameResultsTest, BackgroundTableLessTheWindowMean) {
  std::vector<std::uint16_t> frame(512, 300);
  for (int j = 10; j < 20; ++j) frame[static_cast<std::size_t>(j)] = 100;
  frame[100] = 50;     // below the window mean
  frame[501] = 65000;  // beyond the 500 pixels: not part of the table
  std::array<std::uint16_t, kPixelCount> table{};
  BackgroundTableFromFrame(frame.data(), 512, 10, 20, table);
  EXPECT_EQ(table[0], 200);
  EXPECT_EQ(table[15], 0);
  EXPECT_EQ(table[100], 0);
  EXPECT_EQ(table[499], 200);
}

}  // namespace
}  // namespace meterlink
