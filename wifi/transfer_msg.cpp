/*
 * Converts between the 10-byte transfer header and TransferMsg fields: byte 0 id, byte 1 ack,
 * bytes 2–5 version, bytes 6–9 length. The Done reply is encoded through the same header path, and
 * TotalTrial payloads are read into a capped count.
 */
#include "wifi/transfer_msg.h"

namespace {

// Byte 0 is least significant: 01 02 00 00 gives 0x0201 = 513.
std::uint32_t ReadLe32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
         static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

void WriteLe32(std::uint8_t* p, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}

}  // namespace

void DecodeTransferHeader(const std::uint8_t* header, TransferMsg& msg) {
  msg.msgID = header[0];
  msg.bAck = header[1];
  msg.msgVersion = ReadLe32(header + 2);
  msg.dataLength = ReadLe32(header + 6);
  msg.data = nullptr;
}

std::array<std::uint8_t, kTransferHeaderSize> EncodeTransferHeader(const TransferMsg& msg) {
  std::array<std::uint8_t, kTransferHeaderSize> out{};
  out[0] = msg.msgID;
  out[1] = msg.bAck;
  WriteLe32(out.data() + 2, msg.msgVersion);
  WriteLe32(out.data() + 6, msg.dataLength);
  return out;
}

std::array<std::uint8_t, kDoneReplySize> BuildDoneReply(bool transferStored) {
  TransferMsg reply;
  reply.msgID = static_cast<std::uint8_t>(TransferMsgId::DoneReply);
  reply.bAck = 0;
  reply.msgVersion = 1;
  reply.dataLength = 1;
  std::array<std::uint8_t, kDoneReplySize> out{};
  const auto header = EncodeTransferHeader(reply);
  // The header fills indices 0–9, so the flag goes in index 10.
  for (std::size_t i = 0; i < header.size(); ++i) out[i] = header[i];
  out[kTransferHeaderSize] = transferStored ? 1 : 0;
  return out;
}

std::int64_t DecodeTrialCount(const std::uint8_t* payload, std::size_t size) {
  std::uint64_t value = 0;
  for (std::size_t i = 0; i < size; ++i) {
    // Zero bytes contribute nothing, so trailing zeros past the fourth byte never trigger the cap.
    // Any nonzero byte at index 4 or later returns kMaxTrialCount at once.
    if (payload[i] == 0) continue;
    if (i >= 4) return kMaxTrialCount;
    value |= static_cast<std::uint64_t>(payload[i]) << (8 * i);
  }
  // Four bytes can still exceed the cap: FF FF FF FF is 0xFFFFFFFF, above 0x7FFFFFFF.
  return value > static_cast<std::uint64_t>(kMaxTrialCount) ? kMaxTrialCount
                                                            : static_cast<std::int64_t>(value);
}
