/*
 * Plays a USB meter at the packet level: receive() feeds bytes to the framer, onPacket() decides
 * what to queue, and sendNextChunk() releases the queue one packet per acknowledgement. A boot
 * event queues the parameter push, and a write of 1 to handle 54 queues the 256 calibration
 * chunks. A write to handle 22 logs the request and queues a measurement frame, and a write to 25
 * sets the integration time. phase_, queue_ and next_ hold the transfer in progress, and any
 * attribute write cancels it.
 */
#include "tools/meter-sim/usb_meter.h"

#include <algorithm>
#include <cstring>

namespace metersim {

namespace {
constexpr std::uint16_t kSpectrumChunkHandle = 34;
constexpr std::uint16_t kCalibrationChunkHandle = 57;

// Each chunk value is 17 bytes: the 16 data bytes that data must hold, then the index.
std::vector<std::uint8_t> ChunkPacket(std::uint16_t handle, const std::uint8_t* data,
                                      std::uint8_t index) {
  std::vector<std::uint8_t> value(data, data + 16);
  value.push_back(index);
  return AttributeValuePacket(handle, value);
}

bool IsAck(const Packet& p) { return !p.event && p.cls == 2 && p.id == 0; }
bool IsModeAck(const Packet& p) { return !p.event && p.cls == 6 && p.id == 1; }
}  // namespace

// Packs connection 0, the handle low byte first, type 0 and a one-byte length before the value,
// and encodes the result as an event of class 4, id 5.
std::vector<std::uint8_t> AttributeValuePacket(std::uint16_t handle,
                                               std::span<const std::uint8_t> value) {
  std::vector<std::uint8_t> payload{0x00};  // connection
  PutU16(payload, handle);
  payload.push_back(0x00);  // type
  payload.push_back(static_cast<std::uint8_t>(value.size()));
  Append(payload, value);
  return EncodePacket(true, 4, 5, payload);
}

UsbMeter::UsbMeter(MeterProfile profile) : profile_(std::move(profile)) {}

const std::vector<std::vector<std::uint8_t>> UsbMeter::PushPackets(const MeterProfile& meter) {
  // Ten attribute values in the order the library stores them, then the meter's request to
  // set the module's mode (the 7-byte packet the library answers with its mode acknowledge).
  static constexpr std::uint16_t kHandles[10] = {16, 28, 19, 42, 45, 48, 51, 25, 3, 28};
  static constexpr std::size_t kValueBytes[10] = {4, 4, 4, 16, 8, 16, 16, 2, 16, 2};
  std::vector<std::vector<std::uint8_t>> packets;
  for (std::size_t i = 0; i < 10; ++i) {
    // Values are cut or zero-padded to the fixed size each handle takes in the push; for example,
    // the name becomes 16 bytes.
    std::vector<std::uint8_t> value = AttributeValue(meter, kHandles[i], meter.automaticTime);
    value.resize(kValueBytes[i], 0);
    packets.push_back(AttributeValuePacket(kHandles[i], value));
  }
  packets.push_back({0x00, 0x03, 0x06, 0x01, 0x02, 0x02, 0x00});
  return packets;
}

std::vector<std::uint8_t> UsbMeter::receive(std::span<const std::uint8_t> bytes) {
  std::vector<std::uint8_t> out;
  // Once unplugged, the meter ignores all further input, a boot included, and sends nothing.
  if (unplug_) return out;
  framer_.feed(bytes);
  Packet packet;
  while (framer_.next(&packet)) onPacket(packet, out);
  return out;
}

void UsbMeter::sendNextChunk(std::vector<std::uint8_t>& out) {
  // At the end of the queue the phase goes to Idle, so further acknowledgements send nothing.
  if (next_ >= queue_.size()) {
    phase_ = Phase::Idle;
    return;
  }
  // Only calibration transfers count toward the fault: with the limit 3, chunks 0..2 go out and
  // the fourth request sets unplug_ instead.
  if (calibration_ && profile_.unplugAfterCalibrationChunks >= 0 &&
      chunksSent_ >= profile_.unplugAfterCalibrationChunks) {
    unplug_ = true;
    phase_ = Phase::Idle;
    return;
  }
  Append(out, queue_[next_++]);
  ++chunksSent_;
}

void UsbMeter::onPacket(const Packet& p, std::vector<std::uint8_t>& out) {
  if (p.event && p.cls == 0 && p.id == 0) {  // system_boot: push the parameters
    ++boots_;
    queue_.clear();
    for (const auto& push : PushPackets(profile_)) queue_.push_back(push);
    // pushPackets trims the queue: 10 leaves out the mode request, 0 leaves nothing so the first
    // sendNextChunk goes straight to Idle, and values above 11 keep the full list.
    queue_.resize(static_cast<std::size_t>(std::clamp(profile_.pushPackets, 0, 11)));
    next_ = 0;
    calibration_ = false;
    phase_ = Phase::Push;
    sendNextChunk(out);
    return;
  }
  if (IsAck(p) || IsModeAck(p)) {
    if (phase_ == Phase::Push || phase_ == Phase::Chunks) {
      sendNextChunk(out);
    } else if (phase_ == Phase::AutoTime) {
      phase_ = Phase::Chunks;
      sendNextChunk(out);
    }
    return;
  }
  // attributes_value events: the library writing the meter's own attributes.
  if (!(p.event && p.cls == 2 && p.id == 0) || p.payload.size() < 7) return;
  const std::uint16_t handle = static_cast<std::uint16_t>(p.payload[2] | (p.payload[3] << 8));
  // The declared length is held to the bytes actually present, so a short packet never reads past
  // its payload.
  const std::size_t length = std::min<std::size_t>(p.payload[6], p.payload.size() - 7);
  const std::uint8_t* value = p.payload.data() + 7;
  // Any write, recognised or not, cancels the transfer in progress.
  queue_.clear();
  next_ = 0;
  phase_ = Phase::Idle;
  if (handle == 25 && length >= 2) {
    integrationTime_ = static_cast<std::uint16_t>(value[0] | (value[1] << 8));
  } else if (handle == 54 && length >= 1 && value[0] == 1) {
    const auto blob = CalibrationBlob(profile_);
    for (int i = 0; i < 256; ++i) {
      queue_.push_back(
          ChunkPacket(kCalibrationChunkHandle, blob.data() + 16 * i, static_cast<std::uint8_t>(i)));
    }
    calibration_ = true;
    chunksSent_ = 0;
    phase_ = Phase::Chunks;
    sendNextChunk(out);
  } else if (handle == 22 && length >= 1) {
    const std::uint8_t mode = value[0];
    // The request is logged with the set time, even when the automatic time is used.
    requests_.push_back({mode, integrationTime_});
    const bool automatic = (mode & 0x20) != 0;
    // Bit 0x20 asks the meter to choose: for mode 0x21 the frame carries automaticTime (250 in the
    // tests), while for 0x01 it carries the time last written to handle 25.
    const std::uint16_t time = automatic ? profile_.automaticTime : integrationTime_;
    const int chunks = MeasurementChunks(profile_, mode);
    const auto words = MeasurementFrame(profile_, mode, time, chunks);
    for (int i = 0; i < chunks; ++i) {
      std::uint8_t data[16];
      for (int w = 0; w < 8; ++w) {
        // Words go out low byte first, eight to a chunk.
        const std::uint16_t word = words[static_cast<std::size_t>(i * 8 + w)];
        data[2 * w] = static_cast<std::uint8_t>(word & 0xff);
        data[2 * w + 1] = static_cast<std::uint8_t>(word >> 8);
      }
      queue_.push_back(ChunkPacket(kSpectrumChunkHandle, data, static_cast<std::uint8_t>(i)));
    }
    calibration_ = false;
    if (automatic) {
      std::vector<std::uint8_t> t;
      PutU16(t, time);
      Append(out, AttributeValuePacket(25, t));  // the automatic-time reply, 11 bytes
      phase_ = Phase::AutoTime;
    } else {
      phase_ = Phase::Chunks;
      sendNextChunk(out);
    }
  }
}

}  // namespace metersim
