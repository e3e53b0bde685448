/*
 * Frames BGAPI packets in both directions: BgapiFramer buffers the bytes it is fed and next() cuts
 * one whole packet at a time off the front, while EncodePacket builds the same 4-byte header and
 * payload for sending, and Append joins encoded packets into one reply buffer.
 */
#include "tools/meter-sim/bgapi_framer.h"

#include <algorithm>

namespace metersim {

bool BgapiFramer::next(Packet* packet) {
  if (buffer_.size() < 4) return false;
  // The length is the low three bits of the first byte over the whole second byte: a header
  // starting 0x81 0x02 gives length 0x102 = 258, a 262-byte packet with its header; until that
  // many bytes are buffered nothing is taken.
  const std::size_t length = (static_cast<std::size_t>(buffer_[0] & 0x07) << 8) | buffer_[1];
  if (buffer_.size() < 4 + length) return false;
  packet->event = (buffer_[0] & 0x80) != 0;
  packet->cls = buffer_[2];
  packet->id = buffer_[3];
  packet->payload.assign(buffer_.begin() + 4,
                         buffer_.begin() + 4 + static_cast<std::ptrdiff_t>(length));
  buffer_.erase(buffer_.begin(), buffer_.begin() + 4 + static_cast<std::ptrdiff_t>(length));
  return true;
}

std::vector<std::uint8_t> EncodePacket(bool event, std::uint8_t cls, std::uint8_t id,
                                       std::span<const std::uint8_t> payload) {
  std::vector<std::uint8_t> out(4 + payload.size());
  // Bit 0x80 marks an event, and the payload size's bits above the low eight go into the low three
  // bits of this byte.
  out[0] = static_cast<std::uint8_t>((event ? 0x80 : 0x00) | ((payload.size() >> 8) & 0x07));
  out[1] = static_cast<std::uint8_t>(payload.size() & 0xff);
  out[2] = cls;
  out[3] = id;
  std::copy(payload.begin(), payload.end(), out.begin() + 4);
  return out;
}

void Append(std::vector<std::uint8_t>& out, std::span<const std::uint8_t> bytes) {
  // Resized and copied rather than insert(): GCC 12 warns falsely on the latter at -O2.
  const std::size_t at = out.size();
  out.resize(at + bytes.size());
  std::copy(bytes.begin(), bytes.end(), out.begin() + static_cast<std::ptrdiff_t>(at));
}

}  // namespace metersim
