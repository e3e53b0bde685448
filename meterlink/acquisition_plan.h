// What one spectrum call asks of the meter: the mode byte of the trigger, the index of the
// chunk that completes the frame and the port time-out, from the call, its switches and the
// connection's record.
#pragma once

#include <cstdint>

#include "meterlink/device_tables.h"

namespace meterlink {

// A frame of pixel words, integration time, flicker samples and auxiliary readings. The
// longest transfer the calls allow (pixelEnd 500 with flicker and auxiliary readings, or a raw
// capture) ends with chunk 500 / 8 + 67 = 129, so 130 chunks of 8 words.
inline constexpr int kMaxLastChunk = kPixelCount / 8 + 67;
inline constexpr int kFrameWords = (kMaxLastChunk + 1) * 8;
inline constexpr int kRawOutputWords = 1024;  // the caller's buffer of VLTGetSpectrumProRaw

enum class SpectrumCall { Basic, GateKeeper, Pro, ProNoResult, Raw };

struct SpectrumSwitches {
  bool aux = false;
  bool longExposure = false;
  bool flicker = false;
  std::uint8_t k = 0;  // raw capture only
};

struct AcquisitionPlan {
  bool served = true;                       // false: the meter's board lacks the operation
  SpectrumCall call = SpectrumCall::Basic;  // older boards serve GateKeeper and Pro as Basic
  std::uint8_t modeByte = 0;
  std::uint8_t expectedLastChunk = 0;
  std::uint32_t timeoutMs = 0;
  bool flicker = false;  // the frame carries flicker samples
  bool aux = false;      // the frame carries the auxiliary readings
};

// Boards before V1.09 mark automatic integration with 0x63 and lack the newer operations.
bool IsOlderBoard(const DeviceRecord& record);

// The record's mode byte for integration time t (0 = automatic).
std::uint8_t ModeByte(const DeviceRecord& record, std::uint16_t t);

// The port time-out that setting integration time t leaves: 8000 ms for automatic, else 2t
// and at least 50 ms.
std::uint32_t SetTimeTimeout(std::uint16_t t);

AcquisitionPlan PlanSpectrum(const DeviceRecord& record, SpectrumCall call, std::uint16_t t,
                             const SpectrumSwitches& switches);

// One of the four background captures (t = 8, 64, 512, 4000 ms).
AcquisitionPlan PlanBackground(const DeviceRecord& record, std::uint16_t t);

}  // namespace meterlink
