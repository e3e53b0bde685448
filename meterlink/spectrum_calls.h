// The bodies of the spectrum exports: setting the integration time, one raw transfer over BLE
// or USB, the background captures, and the conversion of a frame into the caller's spectrum
// and MeterResult.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "meterlink/acquisition_plan.h"
#include "meterlink/session.h"

namespace meterlink {

using Frame = std::array<std::uint16_t, kFrameWords>;

// Stores t (unless 0) and sets the port time-out; sends t to the meter when 4 <= t <= 16000.
void SetIntegrationTime(Session& s, std::size_t c, std::uint16_t t);

// One transfer with this mode byte, complete when chunk lastChunk arrives. Chunks that never
// arrive leave zeros. The record's integration time becomes the one the meter reports. False
// when the meter was lost during the transfer (its record is then left alone).
bool AcquireRawSpectrum(Session& s, std::size_t c, std::uint8_t mode, std::uint8_t lastChunk,
                        Frame& frame);

// Background at 8, 64, 512 and 4000 ms into the record's tables; 255 on an older board.
// The spectrum calls below, too, give 255 when the meter is lost during one of their waits.
int CaptureBackgroundSpectra(Session& s, std::size_t c);

// VLTGetSpectrum, GetSpectrumGateKeeper, GetSpectrumPro and GetSpectrumProNoResult: the
// spectrum (401 floats) and, where result is not null, the 64-slot MeterResult. Returns 0.
int GetSpectrumFor(Session& s, std::size_t c, SpectrumCall call, std::uint16_t t,
                   const SpectrumSwitches& switches, float* spectrum, float* result);

// VLTGetSpectrumProRaw: the frame as 1024 floats with the meter's integration time in out[0];
// 255 on an older board.
int GetSpectrumRawFor(Session& s, std::size_t c, std::uint16_t t, std::uint8_t k, float* out);

}  // namespace meterlink
