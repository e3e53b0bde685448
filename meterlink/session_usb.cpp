// A USB meter's port: the library plays the BGAPI module the meter's firmware expects, with
// fixed event and response packets, and reads the meter's attribute-value packets.
#include <algorithm>
#include <cerrno>
#include <cstring>

#include "meterlink/session.h"

namespace meterlink {

namespace {
// These fixed packets are sent exactly as they stand. kAcknowledge is also what BuildUsbPacket
// returns for both acknowledge commands.
constexpr std::uint8_t kAcknowledge[] = {0x00, 0x02, 0x02, 0x00, 0x00, 0x00};
constexpr std::uint8_t kModeAcknowledge[] = {0x00, 0x02, 0x06, 0x01, 0x00, 0x00};
constexpr std::uint8_t kBoot[] = {0x80, 0x0c, 0x00, 0x00, 0x01, 0x00, 0x01, 0x00,
                                  0x00, 0x00, 0x37, 0x00, 0x02, 0x00, 0x01, 0x01};
// Each offset is the running sum of the lengths before it: 0, 0+13=13, 26, 39, 39+25=64, and so on
// up to 167+11=178. The pushes therefore fill bytes 0..184 of the push area back to back.
constexpr std::size_t kPushLength[kPushPackets] = {13, 13, 13, 25, 17, 25, 25, 11, 25, 11, 7};
constexpr std::size_t kPushOffset[kPushPackets] = {0, 13, 26, 39, 64, 81, 106, 131, 142, 167, 178};
constexpr std::size_t kChunkReply = 26;
constexpr std::size_t kChunkDataOffset = 9;
// The chunk index is the byte after the chunk's data, at the end of the 26-byte reply.
constexpr std::size_t kChunkIndexOffset = 25;
// Caps any requested reply length so it fits the stack buffer.
constexpr std::size_t kMaxReply = 32;
constexpr std::uint32_t kBootTimeoutMs = 1000;
constexpr std::uint32_t kPushPauseMs = 100;
}  // namespace

// Only the integration time carries two value bytes, low byte first: 0x1234 becomes 0x34, 0x12.
// The spectrum trigger keeps only the low byte. Command 0 writes a diagnostic line, and both it
// and any unknown command return an empty packet.
std::vector<std::uint8_t> Session::BuildUsbPacket(int command, std::uint16_t value,
                                                  Output* diagnostics) {
  // attributes_value events (class 2, id 0): connection 0, reason 0, handle, offset 0, value.
  switch (command) {
    case kUsbSpectrumTrigger:
      return {0x80, 0x08, 0x02, 0x00, 0x00, 0x00,
              0x16, 0x00, 0x00, 0x00, 0x01, static_cast<std::uint8_t>(value & 0xff)};
    case kUsbCalibrationRequest:
      return {0x80, 0x08, 0x02, 0x00, 0x00, 0x00, 0x36, 0x00, 0x00, 0x00, 0x01, 0x01};
    case kUsbSetIntegrationTime:
      return {0x80,
              0x09,
              0x02,
              0x00,
              0x00,
              0x00,
              0x19,
              0x00,
              0x00,
              0x00,
              0x02,
              static_cast<std::uint8_t>(value & 0xff),
              static_cast<std::uint8_t>(value >> 8)};
    case kUsbAcknowledge:
    case kUsbAcknowledgeToo:
      return {std::begin(kAcknowledge), std::end(kAcknowledge)};
    case kUsbBoot:
      return {std::begin(kBoot), std::end(kBoot)};
    case 0:
      if (diagnostics) diagnostics->write("No this handle command, please contact developer\n");
      return {};
    default:
      return {};
  }
}

// Stale input is flushed before sending. A write that needs more than one call returns kWriteSplit
// even when every byte eventually went out; for example, 10 then 6 of 16 bytes. UsbBootExchange
// accepts only kWriteDone.
int Session::WriteUsbPacket(Port& port, std::span<const std::uint8_t> packet) {
  FlushIfDirty(port);
  const std::size_t n = packet.size();
  int k = port.write(packet.data(), n);
  if (k < 0) {
    Debug("error: %d", errno);
    return kWriteFailed;
  }
  if (k > 0) Debug("%s", HexLine("TX: ", packet.data(), static_cast<std::size_t>(k)).c_str());
  if (static_cast<std::size_t>(k) == n) return kWriteDone;
  if (k == 0) return kWriteNothing;
  std::size_t done = static_cast<std::size_t>(k);
  while (done < n) {
    k = port.write(packet.data() + done, n - done);
    if (k < 0) {
      Debug("error: %d", errno);
      return kWriteFailed;
    }
    if (k == 0) break;
    Debug("%s", HexLine("TX: ", packet.data() + done, static_cast<std::size_t>(k)).c_str());
    done += static_cast<std::size_t>(k);
  }
  return kWriteSplit;
}

// Only acknowledge commands are sent, and others are ignored. The mode acknowledge is followed by
// a 100 ms pause.
void Session::SendUsbCommand(Port& port, int command) {
  if (command == kUsbAcknowledge || command == kUsbAcknowledgeToo) {
    WriteUsbPacket(port, kAcknowledge);
  } else if (command == kUsbModeAcknowledge) {
    WriteUsbPacket(port, kModeAcknowledge);
    clock_.sleepMs(100);
  }
}

// Returns 0 and marks the state complete on a short read, so collection loops stop. Spectrum
// chunks land in their own slot index, and calibration chunks are offset by kCalibrationSlotBase.
// Index 255 ends a calibration transfer.
int Session::ReadUsbReply(Port& port, std::size_t n) {
  std::array<std::uint8_t, kMaxReply> reply{};
  n = std::min(n, reply.size());
  const int got = ReadFully(port, reply.data(), n);
  if (got > 0) Debug("%s", HexLine("RX: ", reply.data(), static_cast<std::size_t>(got)).c_str());
  if (got <= 0 || static_cast<std::size_t>(got) < n) {
    // A torn reply is no reply; its rest must not be taken for the next one.
    if (got > 0) {
      port.discardInput();
      MarkDirty(port);
    }
    Print("read USB timeout, please check...\n");
    state_ = kStateComplete;
    return 0;
  }
  if ((state_ == kStateSpectrumTransfer || state_ == kStateCalibrationTransfer) &&
      n >= kChunkReply) {
    const std::uint8_t index = reply[kChunkIndexOffset];
    if (state_ == kStateSpectrumTransfer) {
      std::memcpy(chunks_[index].data(), reply.data() + kChunkDataOffset, kChunkBytes);
      Debug("spectrum chunk: %d  ", index);
      if (index == expectedLastChunk_) state_ = kStateComplete;
    } else {
      std::memcpy(chunks_[kCalibrationSlotBase + index].data(), reply.data() + kChunkDataOffset,
                  kChunkBytes);
      Debug("irradiance chunk:%d ", index);
      if (index == 255) state_ = kStateComplete;
    }
    return 1;
  }
  // Each push is stored at its offset and acknowledged. The last one gets the mode acknowledge
  // instead. The counter still advances past the last push, but such extra replies are neither
  // stored nor acknowledged.
  if (state_ == kStateParameterPush) {
    if (pushCounter_ < kPushPackets) {
      const std::size_t offset = kPushOffset[pushCounter_];
      std::memcpy(pushArea_.data() + offset, reply.data(), std::min(n, pushArea_.size() - offset));
    }
    if (pushCounter_ < kPushPackets - 1) {
      SendUsbCommand(port, kUsbAcknowledge);
    } else if (pushCounter_ == kPushPackets - 1) {
      SendUsbCommand(port, kUsbModeAcknowledge);
    }
    Debug("load param count %d\n", pushCounter_);
    ++pushCounter_;
    state_ = kStateComplete;
    return 1;
  }
  SendUsbCommand(port, kUsbAcknowledge);
  state_ = kStateComplete;
  return 1;
}

// Chunk replies are not acknowledged inside ReadUsbReply, so each non-final chunk is acknowledged
// here to ask for the next. The loop is bounded by config_.maxChunkReplies.
void Session::CollectUsbChunks(Port& port) {
  for (int replies = 0; state_ != kStateComplete; ++replies) {
    if (replies >= config_.maxChunkReplies) {
      state_ = kStateComplete;  // a meter that never sends its last chunk
      break;
    }
    ReadUsbReply(port, kChunkReply);
    if (state_ != kStateComplete) SendUsbCommand(port, kUsbAcknowledge);
  }
}

// Returns true once the boot packet is fully written, even if pushes then time out; in that case
// the push area keeps zeros.
bool Session::UsbBootExchange(Port& port) {
  state_ = kStateParameterPush;
  SetTimeouts(port, kBootTimeoutMs);
  if (WriteUsbPacket(port, kBoot) != kWriteDone) return false;
  Print("Check Photoria before connecting.\n");
  // Pushes that never come leave zeros, never the name or coefficients of the meter before.
  pushArea_.fill(0);
  pushCounter_ = 0;
  for (std::size_t i = 0; i < kPushPackets; ++i) {
    // ReadUsbReply leaves the state complete after each push, so it is reset before every read.
    state_ = kStateParameterPush;
    ReadUsbReply(port, kPushLength[i]);
    clock_.sleepMs(kPushPauseMs);
  }
  return true;
}

}  // namespace meterlink
