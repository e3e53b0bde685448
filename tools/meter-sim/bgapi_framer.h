// Splits a byte stream into BGAPI packets (4-byte header, 11-bit payload length) and builds
// the packets the simulated devices send.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace metersim {

struct Packet {
  bool event = false;
  std::uint8_t cls = 0;
  std::uint8_t id = 0;
  std::vector<std::uint8_t> payload;
};

class BgapiFramer {
 public:
  void feed(std::span<const std::uint8_t> bytes) {
    buffer_.insert(buffer_.end(), bytes.begin(), bytes.end());
  }
  // The next complete packet, if one has arrived.
  bool next(Packet* packet);

 private:
  std::vector<std::uint8_t> buffer_;
};

std::vector<std::uint8_t> EncodePacket(bool event, std::uint8_t cls, std::uint8_t id,
                                       std::span<const std::uint8_t> payload);
void Append(std::vector<std::uint8_t>& out, std::span<const std::uint8_t> bytes);

}  // namespace metersim
