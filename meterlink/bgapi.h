// BGAPI 1.x framing (Bluegiga BLE112/BLED112 serial protocol): packet headers, the catalogue
// of responses and events the dongle can send, bounded payload decoding, and the commands the
// library sends.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "meterlink/device_tables.h"

namespace meterlink::bgapi {

enum class MessageType : std::uint8_t { Response = 0, Event = 1 };  // bit 7 of header byte 0
enum class Field : std::uint8_t { U8, I8, U16, I16, U32, I32, Addr, Array };

inline constexpr std::size_t kHeaderSize = 4;
inline constexpr std::size_t kMaxPayload = 0x7ff;  // 11 bits of length
inline constexpr std::size_t kMaxFields = 8;

struct MessageInfo {
  MessageType type;
  std::uint8_t cls;
  std::uint8_t id;
  const char* name;
  std::uint8_t fieldCount;
  std::array<Field, kMaxFields> fields;
};

// Every response and event of the BGAPI 1.x BLE message set.
std::span<const MessageInfo> Catalog();
const MessageInfo* FindMessage(MessageType type, std::uint8_t cls, std::uint8_t id);
// True when the payload holds every field of the message, each array within the payload.
bool PayloadMatches(const MessageInfo& message, std::span<const std::uint8_t> payload);

struct Header {
  MessageType type;
  std::uint16_t length;  // payload bytes, 0..2047
  std::uint8_t cls;
  std::uint8_t id;
};

Header DecodeHeader(const std::uint8_t* bytes);
std::array<std::uint8_t, kHeaderSize> EncodeHeader(MessageType type, std::size_t length,
                                                   std::uint8_t cls, std::uint8_t id);

// Little-endian field reader that never reads past its payload: once a field does not fit,
// ok() turns false and every later read gives 0 or an empty array.
class PayloadReader {
 public:
  explicit PayloadReader(std::span<const std::uint8_t> payload) : payload_(payload) {}
  std::uint8_t u8();
  std::uint16_t u16();
  std::uint32_t u32();
  BdAddr addr();
  std::span<const std::uint8_t> array();  // a length byte, then that many bytes
  bool ok() const { return ok_; }

 private:
  bool take(std::size_t n);
  std::span<const std::uint8_t> payload_;
  std::size_t pos_ = 0;
  bool ok_ = true;
};

// A command as written: the header with the fixed parameters, then the trailing array (if
// any) in a second write. The header's length counts both.
struct Command {
  std::vector<std::uint8_t> head;
  std::vector<std::uint8_t> array;
};

Command ConnectionDisconnect(std::uint8_t connection);
Command AttclientReadByHandle(std::uint8_t connection, std::uint16_t chrhandle);
Command AttclientAttributeWrite(std::uint8_t connection, std::uint16_t atthandle,
                                std::span<const std::uint8_t> data);
Command GapDiscover(std::uint8_t mode);
Command GapConnectDirect(const BdAddr& address);
Command GapEndProcedure();
Command GapSetScanParameters(std::uint16_t interval, std::uint16_t window, std::uint8_t active);

// Classes and ids of the messages the library acts on.
namespace id {
inline constexpr std::uint8_t kClassSystem = 0, kClassAttributes = 2, kClassConnection = 3,
                              kClassAttclient = 4, kClassGap = 6;
inline constexpr std::uint8_t kConnectionDisconnect = 0, kConnectionStatus = 0,
                              kConnectionDisconnected = 4;
inline constexpr std::uint8_t kAttclientProcedureCompleted = 1, kAttclientReadByHandle = 4,
                              kAttclientFindInformationFound = 4, kAttclientAttributeWrite = 5,
                              kAttclientAttributeValue = 5;
inline constexpr std::uint8_t kGapScanResponse = 0, kGapDiscover = 2, kGapConnectDirect = 3,
                              kGapEndProcedure = 4, kGapSetScanParameters = 7, kGapSetMode = 1;
}  // namespace id

}  // namespace meterlink::bgapi
