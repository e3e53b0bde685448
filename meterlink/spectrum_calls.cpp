#include "meterlink/spectrum_calls.h"

#include <algorithm>
#include <vector>

#include "meterlink/calibration.h"
#include "meterlink/colour/meter_colour.h"
#include "meterlink/colour/meter_tables.h"
#include "meterlink/frame_results.h"

namespace meterlink {

namespace {

constexpr std::uint16_t kMinSentTime = 4;
constexpr std::uint16_t kMaxSentTime = 16000;
constexpr std::uint32_t kSetTimePauseMs = 100;
constexpr std::size_t kAutomaticTimeReply = 11;
constexpr std::uint8_t kAutomaticBit = 0x20;
constexpr std::uint16_t kBackgroundTimes[4] = {8, 64, 512, 4000};

// A call whose meter left during one of its waits fails: its record is gone, and the index it
// was given may now name another meter.
constexpr int kMeterGone = 255;

// Moves c to where connection id stands now; false once it is gone. Needed after every wait
// on the dongle, where a lost BLE link that cannot be restored moves later connections down.
bool Follow(const Session& s, std::uint32_t id, std::size_t& c) {
  const auto now = s.FindConnectionById(id);
  if (!now) return false;
  c = *now;
  return true;
}

int PixelEnd(const DeviceRecord& r) { return std::min<int>(r.lastPixel, kPixelCount); }

// Words of the chunk buffer in chunk order, little-endian.
void CopyFrame(Session& s, std::uint8_t lastChunk, Frame& frame) {
  const auto& chunks = s.chunks();
  const int words = std::min((lastChunk + 1) * 8, kFrameWords);
  for (int w = 0; w < words; ++w) {
    const auto& chunk = chunks[static_cast<std::size_t>(w / 8)];
    const int b = 2 * (w % 8);
    frame[static_cast<std::size_t>(w)] = static_cast<std::uint16_t>(
        chunk[static_cast<std::size_t>(b)] | (chunk[static_cast<std::size_t>(b + 1)] << 8));
  }
}

// Over USB the heading always shows; over BLE, in debug mode, the heading and every word.
void DumpFrame(Session& s, const Frame& frame, int words, bool ble) {
  if (!ble) {
    s.Print("========= spectrum data ======== \n");
    return;
  }
  if (!s.debug()) return;
  s.Print("========= spectrum data ======== \n");
  for (int w = 0; w < words; ++w) {
    s.Print("%4d ", frame[static_cast<std::size_t>(w)]);
    if (w % 15 == 14) s.Print("\n");
  }
}

// The frame's pixels as floats and the 401-point spectrum they make.
void ConvertFrame(const DeviceRecord& r, const Frame& frame, float* spectrum) {
  float counts[kFrameWords];
  for (int i = 0; i < kFrameWords; ++i) counts[i] = frame[static_cast<std::size_t>(i)];
  ConvertRawToSpectrum(counts, PixelEnd(r), spectrum, kGrid1nm, kConversionFull, r);
}

}  // namespace

void SetIntegrationTime(Session& s, std::size_t c, std::uint16_t t) {
  DeviceRecord& r = s.record(c);
  std::uint32_t timeout = SetTimeTimeout(t);
  if (t != 0) r.integrationTime = t;
  s.SetPortTimeout(c, timeout);
  if (t < kMinSentTime || t > kMaxSentTime) return;
  if (s.connection(c).type == Transport::Ble) {
    if (const auto h = s.bleHandle(c)) {
      const std::uint8_t bytes[2] = {static_cast<std::uint8_t>(t & 0xff),
                                     static_cast<std::uint8_t>(t >> 8)};
      s.WriteAttribute(*h, handle::kIntegrationTime, bytes);
    }
  } else if (Port* port = s.connectionPort(c)) {
    s.WriteUsbPacket(*port, Session::BuildUsbPacket(kUsbSetIntegrationTime, t));
    s.Print("Set Integration time: %d\n", t);
    s.clock().sleepMs(kSetTimePauseMs);
  }
}

bool AcquireRawSpectrum(Session& s, std::size_t c, std::uint8_t mode, std::uint8_t lastChunk,
                        Frame& frame) {
  frame.fill(0);
  s.setExpectedLastChunk(lastChunk);
  // Every slot a frame can use is cleared first, over BLE as over USB: a chunk that does not
  // arrive must read as 0, never as the same chunk of an earlier measurement.
  auto& chunks = s.chunks();
  for (int i = 0; i <= kMaxLastChunk; ++i) chunks[static_cast<std::size_t>(i)].fill(0);

  const std::uint32_t id = s.connection(c).id;
  const bool ble = s.connection(c).type == Transport::Ble;
  if (ble) {
    s.Print("\nGet Spectrum now\n");
    if (const auto h = s.bleHandle(c)) {
      s.setState(kStateSpectrumTransfer);
      const std::uint8_t bytes[1] = {mode};
      s.SendBgapiMessage(bgapi::AttclientAttributeWrite(*h, handle::kSpectrumTrigger, bytes));
      s.WaitForState(kStateComplete);
    }
  } else if (Port* port = s.connectionPort(c)) {
    const auto packet = Session::BuildUsbPacket(kUsbSpectrumTrigger, mode);
    s.setState(kStateSpectrumTransfer);
    s.WriteUsbPacket(*port, packet);
    s.Print("Get Spectrum...\n");
    if (mode & kAutomaticBit) {
      // The meter first reports the time it chose; reading it acknowledges it.
      s.Debug("in get integration time\n");
      s.ReadUsbReply(*port, kAutomaticTimeReply);
      s.setState(kStateSpectrumTransfer);
    }
    s.CollectUsbChunks(*port);
  }
  CopyFrame(s, lastChunk, frame);
  DumpFrame(s, frame, (lastChunk + 1) * 8, ble);
  if (!Follow(s, id, c)) return false;
  DeviceRecord& r = s.record(c);
  r.integrationTime = FrameIntegrationTime(frame.data(), kFrameWords, PixelEnd(r));
  return true;
}

int CaptureBackgroundSpectra(Session& s, std::size_t c) {
  if (IsOlderBoard(s.record(c))) return 255;
  const std::uint32_t id = s.connection(c).id;
  Frame frame{};
  for (std::size_t i = 0; i < 4; ++i) {
    const std::uint16_t t = kBackgroundTimes[i];
    SetIntegrationTime(s, c, t);
    if (!Follow(s, id, c)) return kMeterGone;
    const AcquisitionPlan plan = PlanBackground(s.record(c), t);
    s.SetPortTimeout(c, plan.timeoutMs);
    if (!AcquireRawSpectrum(s, c, plan.modeByte, plan.expectedLastChunk, frame)) {
      return kMeterGone;
    }
    Follow(s, id, c);
    DeviceRecord& r = s.record(c);
    BackgroundTableFromFrame(frame.data(), kFrameWords, r.darkWindowFirst, r.darkWindowLast,
                             r.backgroundTables[i]);
  }
  s.record(c).backgroundValid = 1;
  return 0;
}

int GetSpectrumFor(Session& s, std::size_t c, SpectrumCall call, std::uint16_t t,
                   const SpectrumSwitches& switches, float* spectrum, float* result) {
  const std::uint32_t id = s.connection(c).id;
  // Older boards take GateKeeper and Pro as the basic call; the no-result call is served alike
  // on every board.
  const AcquisitionPlan plan = PlanSpectrum(s.record(c), call, t, switches);
  if (plan.call == SpectrumCall::Basic) {
    SetIntegrationTime(s, c, t);
  } else if (t != 0) {
    SetIntegrationTime(s, c, t);
  }
  if (!Follow(s, id, c)) return kMeterGone;
  if (plan.call != SpectrumCall::Basic) s.SetPortTimeout(c, plan.timeoutMs);
  Frame frame{};
  if (!AcquireRawSpectrum(s, c, plan.modeByte, plan.expectedLastChunk, frame)) return kMeterGone;
  // No wait follows, so the record stays this meter's to the end.
  const DeviceRecord& r = s.record(c);
  ConvertFrame(r, frame, spectrum);
  if (result == nullptr || plan.call == SpectrumCall::ProNoResult) return 0;

  ComputeMeterResult(MeterGrid1nm(), spectrum, kGrid1nm, result);
  if (plan.call == SpectrumCall::Basic) return 0;
  const int pixelEnd = PixelEnd(r);
  if (plan.call == SpectrumCall::Pro && plan.flicker) {
    s.Print("Calculate Flicker\n");
    const int gain =
        pixelEnd + 521 < kFrameWords ? frame[static_cast<std::size_t>(pixelEnd + 521)] : 0;
    s.Print("gain = %d\n", gain);
    FillFlickerSlots(frame.data(), kFrameWords, pixelEnd, r.flickerBaseline, result, nullptr);
  }
  if (plan.call == SpectrumCall::Pro && plan.aux) {
    FillAuxiliarySlots(frame.data(), kFrameWords, plan.expectedLastChunk, r.auxiliaryOffset,
                       result);
  }
  result[slot::kIntegrationTime] = static_cast<float>(t);
  return 0;
}

int GetSpectrumRawFor(Session& s, std::size_t c, std::uint16_t t, std::uint8_t k, float* out) {
  const std::uint32_t id = s.connection(c).id;
  SpectrumSwitches switches;
  switches.k = k;
  const AcquisitionPlan plan = PlanSpectrum(s.record(c), SpectrumCall::Raw, t, switches);
  if (!plan.served) return 255;
  if (t != 0) SetIntegrationTime(s, c, t);
  if (!Follow(s, id, c)) return kMeterGone;
  s.SetPortTimeout(c, plan.timeoutMs);
  Frame frame{};
  if (!AcquireRawSpectrum(s, c, plan.modeByte, plan.expectedLastChunk, frame)) return kMeterGone;
  // The caller's buffer holds 1024 words; a longer frame is cut there.
  for (int i = 0; i < kRawOutputWords; ++i) out[i] = frame[static_cast<std::size_t>(i)];
  const int timeWord = PixelEnd(s.record(c)) + 1;
  if (timeWord < kRawOutputWords) out[0] = out[timeWord];
  return 0;
}

}  // namespace meterlink
