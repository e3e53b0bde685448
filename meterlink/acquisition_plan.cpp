/*
 * Turns a spectrum or background request into what the meter exchange needs: the trigger's mode
 * byte, the index of the chunk that ends the frame and the port time-out. Each plan starts from
 * the record's mode byte for the integration time and its last pixel chunk, then adds fixed
 * offsets for the call and for each switch. Boards whose automatic mode byte is 0x63 have
 * GateKeeper and Pro served as Basic, and their raw and background captures are refused.
 */
#include "meterlink/acquisition_plan.h"

#include <algorithm>

namespace meterlink {

namespace {
constexpr std::uint8_t kOlderBoardAutomatic = 0x63;
constexpr std::uint32_t kAutomaticTimeout = 8000;

// Pixels beyond the record's tables are never asked for.
int PixelEnd(const DeviceRecord& record) { return std::min<int>(record.lastPixel, kPixelCount); }
// With lastPixel 500 this is chunk 62; a Pro call with flicker and aux then ends at 62 + 1 + 65 +
// 1 = 129, the largest index the frame buffer allows.
std::uint8_t LastPixelChunk(const DeviceRecord& record) {
  return static_cast<std::uint8_t>(PixelEnd(record) / 8);
}
}  // namespace

bool IsOlderBoard(const DeviceRecord& record) {
  return record.modeByteAutomatic == kOlderBoardAutomatic;
}

std::uint8_t ModeByte(const DeviceRecord& record, std::uint16_t t) {
  return t == 0 ? record.modeByteAutomatic : record.modeByteWithTime;
}

std::uint32_t SetTimeTimeout(std::uint16_t t) {
  if (t == 0) return kAutomaticTimeout;
  // For t = 10 this gives 50 ms; for t = 100 it gives 200 ms.
  return std::max<std::uint32_t>(2u * t, 50u);
}

AcquisitionPlan PlanSpectrum(const DeviceRecord& record, SpectrumCall call, std::uint16_t t,
                             const SpectrumSwitches& switches) {
  AcquisitionPlan plan;
  const bool older = IsOlderBoard(record);
  // Only GateKeeper and Pro are rewritten; ProNoResult on an older board keeps its call and its
  // switch offsets.
  if (older && (call == SpectrumCall::GateKeeper || call == SpectrumCall::Pro)) {
    call = SpectrumCall::Basic;
  }
  plan.call = call;
  // Mode bytes and chunk indices are bytes on the wire; time-outs are kept in 32 bits so
  // that long exposures of up to 16 s do not wrap.
  std::uint8_t mode = ModeByte(record, t);
  std::uint8_t last = LastPixelChunk(record);
  std::uint32_t timeout = 0;
  switch (call) {
    case SpectrumCall::Basic:
      timeout = SetTimeTimeout(t);
      break;
    case SpectrumCall::GateKeeper:
    case SpectrumCall::Pro:
    case SpectrumCall::ProNoResult: {
      const bool withSwitches = call != SpectrumCall::GateKeeper;
      last = static_cast<std::uint8_t>(last + 1);
      // Worked example: Pro at t = 100 with every switch on gives 400 here, then 400 × 5 + 1000 =
      // 3000, plus 1200 and 150 = 4350 ms.
      timeout = t == 0 ? kAutomaticTimeout : static_cast<std::uint32_t>(t) + 300u;
      if (switches.longExposure) {
        mode = static_cast<std::uint8_t>(mode + 4);
        timeout = timeout * 5u + 1000u;
      }
      if (withSwitches && switches.flicker) {
        mode = static_cast<std::uint8_t>(mode + 24);
        last = static_cast<std::uint8_t>(last + 65);
        timeout += 1200u;
        plan.flicker = true;
      }
      if (withSwitches && switches.aux) {
        mode = static_cast<std::uint8_t>(mode + 64);
        last = static_cast<std::uint8_t>(last + 1);
        timeout += 150u;
        plan.aux = true;
      }
      break;
    }
    case SpectrumCall::Raw:
      if (older) {
        // A refused plan keeps mode byte, chunk and time-out at 0, so callers must test served
        // before using it.
        plan.served = false;
        return plan;
      }
      mode = static_cast<std::uint8_t>(mode + switches.k + 87);
      last = static_cast<std::uint8_t>(last + 67);
      timeout =
          (t == 0 ? kAutomaticTimeout : static_cast<std::uint32_t>(t) * switches.k + 300u) + 1500u;
      break;
  }
  plan.modeByte = mode;
  plan.expectedLastChunk = last;
  plan.timeoutMs = timeout;
  return plan;
}

AcquisitionPlan PlanBackground(const DeviceRecord& record, std::uint16_t t) {
  AcquisitionPlan plan;
  if (IsOlderBoard(record)) {
    plan.served = false;
    return plan;
  }
  plan.modeByte = static_cast<std::uint8_t>(ModeByte(record, t) + 2);
  plan.expectedLastChunk = static_cast<std::uint8_t>(LastPixelChunk(record) + 1);
  // For t = 512 this gives 2136 ms.
  plan.timeoutMs = 3u * t + 600u;
  return plan;
}

}  // namespace meterlink
