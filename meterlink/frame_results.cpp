/*
 * Reads the parts of a raw 16-bit frame that lie beyond the pixels, at offsets from pixelEnd or
 * from the last chunk. Each offset is checked against the word count before it is read, so a short
 * frame yields 0 or false.
 */
#include "meterlink/frame_results.h"

#include <algorithm>

#include "meterlink/calibration.h"
#include "meterlink/colour/meter_colour.h"
#include "meterlink/flicker.h"

namespace meterlink {

namespace {
constexpr int kFlickerOffset = 9;  // words after pixelEnd before the first flicker sample
constexpr int kGainOffset = 521;   // words after pixelEnd to the gain code
}  // namespace

std::int32_t TruncateToInt(float v) {
  // The negated range test also maps NaN to 0.
  if (!(v > -2147483648.0f && v < 2147483648.0f)) return 0;
  return static_cast<std::int32_t>(v);
}

std::uint16_t FrameIntegrationTime(const std::uint16_t* frame, int words, int pixelEnd) {
  if (frame == nullptr || pixelEnd < 0 || pixelEnd + 1 >= words) return 0;
  return frame[pixelEnd + 1];
}

bool FillAuxiliarySlots(const std::uint16_t* frame, int words, int lastChunk, float offset,
                        float* result) {
  if (frame == nullptr || result == nullptr || lastChunk < 0 || 8 * lastChunk + 3 >= words) {
    return false;
  }
  // A chunk is 8 words (16 bytes), so chunk c starts at word 8c.
  const std::uint16_t* w = frame + 8 * lastChunk;
  // Each slot is a 32-bit value, high word first: w[3] = 1 and w[2] = 500 give 66036 / 1000 =
  // 66.036, plus the offset.
  result[slot::kAuxiliary1] =
      offset + (static_cast<float>(w[3]) * 65536.0f + static_cast<float>(w[2])) / 1000.0f;
  result[slot::kAuxiliary2] =
      offset + (static_cast<float>(w[1]) * 65536.0f + static_cast<float>(w[0])) / 1000.0f;
  return true;
}

bool FillFlickerSlots(const std::uint16_t* frame, int words, int pixelEnd, float baseline,
                      float* result, int* gain) {
  // The gain code is the highest word read, so this one check also covers the 512 samples.
  if (frame == nullptr || result == nullptr || pixelEnd < 0 || pixelEnd + kGainOffset >= words) {
    return false;
  }
  const int code = frame[pixelEnd + kGainOffset];
  if (gain != nullptr) *gain = code;
  float samples[kFlickerSamples];
  for (int k = 0; k < kFlickerSamples; ++k) {
    samples[k] = static_cast<float>(frame[pixelEnd + kFlickerOffset + k]);
  }
  float out[3];
  ComputeFlicker(samples, code, TruncateToInt(baseline), out);
  result[slot::kFlickerPercent] = out[0];
  result[slot::kFlickerIndex] = out[1];
  result[slot::kFlickerFrequency] = out[2];
  return true;
}

void BackgroundTableFromFrame(const std::uint16_t* frame, int words, int first, int last,
                              std::array<std::uint16_t, kPixelCount>& table) {
  float counts[kPixelCount] = {};
  // Words that a short or null frame lacks stay 0.
  const int n = frame ? std::min(words, kPixelCount) : 0;
  for (int i = 0; i < n; ++i) counts[i] = frame[i];
  DarkWindowSubtract(counts, kPixelCount, first, last);
  for (int i = 0; i < kPixelCount; ++i) {
    // The clamp keeps a value above 65535 from overflowing the cast.
    const float v = std::min(counts[i], 65535.0f);
    table[static_cast<std::size_t>(i)] = static_cast<std::uint16_t>(v);
  }
}

}  // namespace meterlink
