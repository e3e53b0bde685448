#pragma once
// The companion app's wire format: a 10-byte little-endian header followed by dataLength payload
// bytes, the same layout in both directions.

#include <array>
#include <cstddef>
#include <cstdint>

enum class TransferMsgId : std::uint8_t {
  TotalTrial = 1,  // payload: little-endian count of folders to come
  FolderName = 2,  // payload: UTF-16LE folder name relative to the base folder
  FileName = 3,    // payload: UTF-16LE file name
  FileData = 4,    // payload: the whole content of the file named last
  Done = 5,
  Close = 6,
  DoneReply = 0x81,  // server to phone: 1 byte, 1 when the folder count was met exactly
};

inline constexpr std::size_t kTransferHeaderSize = 10;
inline constexpr std::size_t kDoneReplySize = kTransferHeaderSize + 1;

struct TransferMsg {
  std::uint8_t msgID = 0;
  std::uint8_t bAck = 0;
  std::uint32_t msgVersion = 0;
  std::uint32_t dataLength = 0;
  // The payload in the worker's receive buffer, or null when it was not read into it.
  const std::uint8_t* data = nullptr;
};

// Fills the header fields of msg from exactly kTransferHeaderSize bytes; data becomes null.
void DecodeTransferHeader(const std::uint8_t* header, TransferMsg& msg);

// The header bytes of msg (its payload not included).
std::array<std::uint8_t, kTransferHeaderSize> EncodeTransferHeader(const TransferMsg& msg);

// The 11 bytes answering Done: 0x81, 0, version 1, length 1, then 1 (everything announced
// arrived and was stored) or 0.
std::array<std::uint8_t, kDoneReplySize> BuildDoneReply(bool transferStored);

// The TotalTrial payload read as a little-endian unsigned number (byte i weighs 256^i), capped
// at kMaxTrialCount so that no payload length can overflow the folder counter.
inline constexpr std::int64_t kMaxTrialCount = 0x7FFFFFFF;
std::int64_t DecodeTrialCount(const std::uint8_t* payload, std::size_t size);
