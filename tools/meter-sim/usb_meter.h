// A USB meter's firmware as the library sees it on the meter's port: it answers the boot
// packet with its parameter pushes, sends calibration and spectrum chunks one at a time, each
// after the library's acknowledgement of the one before.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "tools/meter-sim/bgapi_framer.h"
#include "tools/meter-sim/meter_profile.h"

namespace metersim {

// The meter's attribute-value packet: header, connection, handle, type, length, value.
std::vector<std::uint8_t> AttributeValuePacket(std::uint16_t handle,
                                               std::span<const std::uint8_t> value);

// One spectrum the library asked for: the trigger's mode byte and the integration time the
// meter held when it came (what the library set last; automatic modes let the meter choose).
struct SpectrumRequest {
  std::uint8_t mode = 0;
  std::uint16_t integrationTime = 0;
};

class UsbMeter {
 public:
  explicit UsbMeter(MeterProfile profile);

  // Bytes from the library in; the meter's answer out.
  std::vector<std::uint8_t> receive(std::span<const std::uint8_t> bytes);

  // Set once the meter has pulled its own plug (a fault asked for in its profile).
  bool unplugRequested() const { return unplug_; }
  std::uint16_t integrationTime() const { return integrationTime_; }
  int bootsSeen() const { return boots_; }
  const std::vector<SpectrumRequest>& spectrumRequests() const { return requests_; }
  const MeterProfile& profile() const { return profile_; }

  static const std::vector<std::vector<std::uint8_t>> PushPackets(const MeterProfile& meter);

 private:
  enum class Phase { Idle, Push, AutoTime, Chunks };
  void onPacket(const Packet& packet, std::vector<std::uint8_t>& out);
  void sendNextChunk(std::vector<std::uint8_t>& out);

  MeterProfile profile_;
  BgapiFramer framer_;
  Phase phase_ = Phase::Idle;
  std::vector<std::vector<std::uint8_t>> queue_;  // packets still to send, one per ack
  std::size_t next_ = 0;
  bool calibration_ = false;
  int chunksSent_ = 0;
  bool unplug_ = false;
  int boots_ = 0;
  std::vector<SpectrumRequest> requests_;
  std::uint16_t integrationTime_ = 100;
};

}  // namespace metersim
