/*
 * Encodes and decodes BGAPI packets. The 4-byte header packs the message type into bit 7 and an
 * 11-bit payload length into the low three bits of byte 0 plus byte 1, then class and id. Incoming
 * payloads are checked against the catalogue's field list with a bounds-checked reader. Outgoing
 * commands come from small builders that lay out fixed parameters little-endian and keep any
 * trailing array apart from the header.
 */
#include "meterlink/bgapi.h"

#include <algorithm>

namespace meterlink::bgapi {

// Linear search returning the first catalogue entry with matching type, class and id, or nullptr
// for a message the catalogue lacks.
const MessageInfo* FindMessage(MessageType type, std::uint8_t cls, std::uint8_t id) {
  for (const MessageInfo& m : Catalog()) {
    if (m.type == type && m.cls == cls && m.id == id) return &m;
  }
  return nullptr;
}

bool PayloadMatches(const MessageInfo& message, std::span<const std::uint8_t> payload) {
  PayloadReader reader(payload);
  // Fields are read only to advance the reader; bytes left over after the last field do not make
  // the result false.
  for (std::size_t i = 0; i < message.fieldCount; ++i) {
    switch (message.fields[i]) {
      case Field::U8:
      case Field::I8:
        reader.u8();
        break;
      case Field::U16:
      case Field::I16:
        reader.u16();
        break;
      case Field::U32:
      case Field::I32:
        reader.u32();
        break;
      case Field::Addr:
        reader.addr();
        break;
      case Field::Array:
        reader.array();
        break;
    }
  }
  return reader.ok();
}

// bytes must point at kHeaderSize readable bytes; bits 3 to 6 of byte 0 are ignored. For example
// 0x80 0x06 decodes as an event with 6 payload bytes, and 0x01 0x02 as a response of 258 bytes.
Header DecodeHeader(const std::uint8_t* bytes) {
  Header h;
  h.type = (bytes[0] & 0x80) ? MessageType::Event : MessageType::Response;
  h.length = static_cast<std::uint16_t>(((bytes[0] & 0x07) << 8) | bytes[1]);
  h.cls = bytes[2];
  h.id = bytes[3];
  return h;
}

std::array<std::uint8_t, kHeaderSize> EncodeHeader(MessageType type, std::size_t length,
                                                   std::uint8_t cls, std::uint8_t id) {
  const std::uint8_t typeBit = type == MessageType::Event ? 0x80 : 0x00;
  // Only the low 11 bits of length are kept, so a length above kMaxPayload loses its high bits.
  return {static_cast<std::uint8_t>(typeBit | ((length >> 8) & 0x07)),
          static_cast<std::uint8_t>(length & 0xff), cls, id};
}

bool PayloadReader::take(std::size_t n) {
  // Comparing the remaining size keeps pos_ + n from overflowing, and since pos_ never passes the
  // payload size the subtraction never wraps. A failure sticks for every later read; take only
  // checks, and callers advance pos_ themselves.
  if (!ok_ || payload_.size() - pos_ < n) {
    ok_ = false;
    return false;
  }
  return true;
}

std::uint8_t PayloadReader::u8() {
  if (!take(1)) return 0;
  return payload_[pos_++];
}

std::uint16_t PayloadReader::u16() {
  if (!take(2)) return 0;
  // Little-endian: bytes 0x34 0x12 give 0x1234.
  const auto v = static_cast<std::uint16_t>(payload_[pos_] | (payload_[pos_ + 1] << 8));
  pos_ += 2;
  return v;
}

std::uint32_t PayloadReader::u32() {
  if (!take(4)) return 0;
  std::uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = (v << 8) | payload_[pos_ + static_cast<std::size_t>(i)];
  pos_ += 4;
  return v;
}

BdAddr PayloadReader::addr() {
  BdAddr a{};
  if (!take(6)) return a;
  for (std::size_t i = 0; i < 6; ++i) a[i] = payload_[pos_ + i];
  pos_ += 6;
  return a;
}

std::span<const std::uint8_t> PayloadReader::array() {
  if (!take(1)) return {};
  // If the length byte fits but its data do not, the reader fails with the length byte already
  // consumed and returns an empty span.
  const std::size_t n = payload_[pos_];
  ++pos_;
  if (!take(n)) return {};
  // The span views the payload's own memory, so it is valid only while that buffer lives.
  auto out = payload_.subspan(pos_, n);
  pos_ += n;
  return out;
}

namespace {

void PutU16(std::vector<std::uint8_t>& out, std::uint16_t v) {
  out.push_back(static_cast<std::uint8_t>(v & 0xff));
  out.push_back(static_cast<std::uint8_t>(v >> 8));
}

// Commands travel with message type 0; the header's length counts the array bytes too.
Command MakeCommand(std::uint8_t cls, std::uint8_t id, const std::vector<std::uint8_t>& fixed,
                    std::span<const std::uint8_t> array = {}, bool hasArray = false) {
  Command c;
  // Array bytes count in the header's length only when hasArray is set.
  const std::size_t arrayBytes = hasArray ? array.size() : 0;
  auto header = EncodeHeader(MessageType::Response, fixed.size() + arrayBytes, cls, id);
  // Sized first and filled by copy: GCC 12 misreads insert() after assign() at -O2.
  c.head.resize(kHeaderSize + fixed.size());
  std::copy(header.begin(), header.end(), c.head.begin());
  std::copy(fixed.begin(), fixed.end(), c.head.begin() + kHeaderSize);
  if (hasArray) c.array.assign(array.begin(), array.end());
  return c;
}

}  // namespace

Command ConnectionDisconnect(std::uint8_t connection) {
  return MakeCommand(id::kClassConnection, id::kConnectionDisconnect, {connection});
}

Command AttclientReadByHandle(std::uint8_t connection, std::uint16_t chrhandle) {
  std::vector<std::uint8_t> fixed{connection};
  PutU16(fixed, chrhandle);
  return MakeCommand(id::kClassAttclient, id::kAttclientReadByHandle, fixed);
}

Command AttclientAttributeWrite(std::uint8_t connection, std::uint16_t atthandle,
                                std::span<const std::uint8_t> data) {
  if (data.size() > 255) data = data.first(255);  // the array's length is one byte
  std::vector<std::uint8_t> fixed{connection};
  PutU16(fixed, atthandle);
  // The array's length byte belongs to the fixed part, so a 20-byte write gets a head of 4 + 4
  // bytes and a header length of 24.
  fixed.push_back(static_cast<std::uint8_t>(data.size()));
  return MakeCommand(id::kClassAttclient, id::kAttclientAttributeWrite, fixed, data, true);
}

Command GapDiscover(std::uint8_t mode) {
  return MakeCommand(id::kClassGap, id::kGapDiscover, {mode});
}

Command GapConnectDirect(const BdAddr& address) {
  // The six address bytes go out in the order BdAddr holds them.
  std::vector<std::uint8_t> fixed(address.begin(), address.end());
  fixed.push_back(0);  // public address
  PutU16(fixed, 10);   // connection interval, 1.25 ms units
  // The interval's minimum is 10 (12.5 ms) and its maximum 15 (18.75 ms); the 100 below is a 1 s
  // supervision time-out.
  PutU16(fixed, 15);
  PutU16(fixed, 100);  // supervision time-out, 10 ms units
  PutU16(fixed, 0);    // latency
  return MakeCommand(id::kClassGap, id::kGapConnectDirect, fixed);
}

// With no fixed parameters this is a bare 4-byte header with length 0.
Command GapEndProcedure() { return MakeCommand(id::kClassGap, id::kGapEndProcedure, {}); }

Command GapSetScanParameters(std::uint16_t interval, std::uint16_t window, std::uint8_t active) {
  // Five bytes: interval, window, then the active-scan flag.
  std::vector<std::uint8_t> fixed;
  PutU16(fixed, interval);
  PutU16(fixed, window);
  fixed.push_back(active);
  return MakeCommand(id::kClassGap, id::kGapSetScanParameters, fixed);
}

}  // namespace meterlink::bgapi
