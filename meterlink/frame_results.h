// The parts of a raw frame beyond the pixels: the integration time the meter used, the
// auxiliary readings, the flicker samples, and the background table of a capture.
#pragma once

#include <cstdint>

#include "meterlink/device_tables.h"

namespace meterlink {

// The integer part of a calibration float, 0 for one that does not fit (or is not a number).
std::int32_t TruncateToInt(float v);

// Word pixelEnd + 1: the integration time the meter used; 0 when the frame is too short.
std::uint16_t FrameIntegrationTime(const std::uint16_t* frame, int words, int pixelEnd);

// Slots 37 and 38 from words 8c .. 8c + 3 of the chunk c that completes the frame, each plus
// the auxiliary offset. False (slots untouched) when the frame does not hold those words.
bool FillAuxiliarySlots(const std::uint16_t* frame, int words, int lastChunk, float offset,
                        float* result);

// Slots 39..41 from the 512 flicker words that start at pixelEnd + 9, with the gain code in
// word pixelEnd + 521 and the integer part of the flicker baseline. The gain code goes to
// *gain. False (slots untouched) when the frame does not hold those words.
bool FillFlickerSlots(const std::uint16_t* frame, int words, int pixelEnd, float baseline,
                      float* result, int* gain);

// The first 500 words of a background frame less the dark-window mean (floored at 0),
// truncated to counts.
void BackgroundTableFromFrame(const std::uint16_t* frame, int words, int first, int last,
                              std::array<std::uint16_t, kPixelCount>& table);

}  // namespace meterlink
