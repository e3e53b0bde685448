/*
 * Checks the BGAPI layer against fixed bytes. It covers decoding and re-encoding the four-byte
 * message header, and looking up messages in the catalogue by type, class and id. It also checks
 * whether a payload fits a message's field list, and how PayloadReader behaves when a read runs
 * past the end. The last test compares each command builder's header-plus-fixed-fields bytes and
 * its trailing array, byte for byte.
 */
#include "meterlink/bgapi.h"

#include <gtest/gtest.h>

#include <set>
#include <tuple>

#include "meterlink/tests/fake_port.h"

namespace meterlink::bgapi {
namespace {

using testing::Bytes;

// One header as raw bytes, with the type, 11-bit length, class and id expected from decoding it.
struct HeaderCase {
  Bytes bytes;
  MessageType type;
  std::uint16_t length;
  std::uint8_t cls, id;
};

// Bit 7 of byte 0 tells an event (0x80) from a response. The low three bits of byte 0 are length
// bits 8 to 10, and byte 1 holds the low eight bits. For example, 0x81, 0x04 decodes to 0x104, and
// 0x87, 0xff to 0x7ff. Bits 0x78 of byte 0 are ignored.
TEST(BgapiHeader, DecodesElevenBitLengthsAndEncodesThemBack) {
  const HeaderCase cases[] = {
      {{0x00, 0x02, 0x06, 0x07}, MessageType::Response, 2, 6, 7},
      {{0x80, 0x0c, 0x00, 0x00}, MessageType::Event, 12, 0, 0},
      {{0x81, 0x04, 0x04, 0x05}, MessageType::Event, 0x104, 4, 5},  // bit 8 from byte 0
      {{0x87, 0xff, 0x03, 0x04}, MessageType::Event, 0x7ff, 3, 4},
      {{0x78, 0x01, 0x06, 0x02}, MessageType::Response, 1, 6, 2},  // technology bits ignored
  };
  for (const HeaderCase& c : cases) {
    const Header h = DecodeHeader(c.bytes.data());
    EXPECT_EQ(h.type, c.type);
    EXPECT_EQ(h.length, c.length);
    EXPECT_EQ(h.cls, c.cls);
    EXPECT_EQ(h.id, c.id);
    // Only headers with zero technology bits are encoded back, because the last case's 0x78 could
    // not round-trip.
    if ((c.bytes[0] & 0x78) == 0) {
      const auto encoded = EncodeHeader(c.type, c.length, c.cls, c.id);
      EXPECT_EQ(Bytes(encoded.begin(), encoded.end()), c.bytes);
    }
  }
}

// Every message the library acts on must be in the catalogue, under its name and with its field
// types in order.
TEST(BgapiCatalog, HoldsTheMessagesTheLibraryActsOnWithTheirFields) {
  using F = Field;
  struct Case {
    MessageType type;
    std::uint8_t cls, id;
    const char* name;
    std::vector<Field> fields;
  };
  // clang-format off
  const Case cases[] = {
      {MessageType::Response, 6, 2, "gap_discover", {F::U16}},
      {MessageType::Response, 6, 3, "gap_connect_direct", {F::U16, F::U8}},
      {MessageType::Response, 6, 4, "gap_end_procedure", {F::U16}},
      {MessageType::Response, 6, 7, "gap_set_scan_parameters", {F::U16}},
      {MessageType::Event, 0, 0, "system_boot", {F::U16, F::U16, F::U16, F::U16, F::U16, F::U8, F::U8}},
      {MessageType::Event, 3, 0, "connection_status", {F::U8, F::U8, F::Addr, F::U8, F::U16, F::U16, F::U16, F::U8}},
      {MessageType::Event, 3, 4, "connection_disconnected", {F::U8, F::U16}},
      {MessageType::Event, 4, 1, "attclient_procedure_completed", {F::U8, F::U16, F::U16}},
      {MessageType::Event, 4, 4, "attclient_find_information_found", {F::U8, F::U16, F::Array}},
      {MessageType::Event, 4, 5, "attclient_attribute_value", {F::U8, F::U16, F::U8, F::Array}},
      {MessageType::Event, 6, 0, "gap_scan_response", {F::I8, F::U8, F::Addr, F::U8, F::U8, F::Array}},
      {MessageType::Response, 8, 5, "test_debug", {F::Array}},
  };
  // clang-format on
  for (const Case& c : cases) {
    const MessageInfo* m = FindMessage(c.type, c.cls, c.id);
    ASSERT_NE(m, nullptr) << c.name;
    EXPECT_STREQ(m->name, c.name);
    // Only the first fieldCount entries of the fixed-size field array are compared.
    EXPECT_EQ(std::vector<Field>(m->fields.begin(), m->fields.begin() + m->fieldCount), c.fields)
        << c.name;
  }
}

// Lookups that hit no catalogue entry return null.
TEST(BgapiCatalog, KnowsNothingOutsideTheMessageSet) {
  // system_reset has no response; class 9 and event 6/2 do not exist.
  EXPECT_EQ(FindMessage(MessageType::Response, 0, 0), nullptr);
  EXPECT_EQ(FindMessage(MessageType::Event, 9, 0), nullptr);
  EXPECT_EQ(FindMessage(MessageType::Event, 6, 2), nullptr);
  EXPECT_EQ(FindMessage(MessageType::Response, 4, 12), nullptr);
  // No (type, class, id) key may appear twice, and no entry may hold more than kMaxFields fields.
  std::set<std::tuple<int, int, int>> seen;
  for (const MessageInfo& m : Catalog()) {
    EXPECT_TRUE(seen.insert({static_cast<int>(m.type), m.cls, m.id}).second) << m.name;
    EXPECT_LE(m.fieldCount, kMaxFields);
  }
  // 86 responses and 32 events in the BGAPI 1.x BLE set.
  EXPECT_EQ(Catalog().size(), 118u);
}

// gap_scan_response has 10 fixed bytes: I8, U8, a 6-byte address, U8 and U8. A length byte and its
// array follow. A payload matches only when every fixed field is present and the array's claimed
// length fits in the bytes left. A length of 0 with no bytes also matches.
TEST(BgapiPayload, MatchesOnlyWhenEveryFieldAndArrayFits) {
  const MessageInfo& scan = *FindMessage(MessageType::Event, 6, 0);
  const Bytes fixed{0xc4, 0x04, 1, 2, 3, 4, 5, 6, 0x00, 0xff};
  struct Case {
    Bytes payload;
    bool matches;
  };
  const Case cases[] = {
      {testing::Cat({fixed, {0x03, 0x02, 0x01, 0x06}}), true},
      {testing::Cat({fixed, {0x00}}), true},
      {testing::Cat({fixed, {0x05, 0x02, 0x01, 0x06}}), false},  // array runs past the payload
      {fixed, false},                                            // no array length at all
      {Bytes(fixed.begin(), fixed.begin() + 7), false},          // address cut short
  };
  for (const Case& c : cases) EXPECT_EQ(PayloadMatches(scan, c.payload), c.matches);
}

// u8, then u16 little-endian (0x34, 0x12 gives 0x1234). The array claims 3 bytes but only 2
// remain. The failure sticks, so ok() stays false and later reads return 0.
TEST(BgapiPayload, ReaderStopsAtTheEndAndReportsIt) {
  const Bytes bytes{0x01, 0x34, 0x12, 0x03, 0xaa, 0xbb};
  PayloadReader r(bytes);
  EXPECT_EQ(r.u8(), 0x01);
  EXPECT_EQ(r.u16(), 0x1234);
  EXPECT_TRUE(r.array().empty());  // claims 3 bytes, 2 remain
  EXPECT_FALSE(r.ok());
  EXPECT_EQ(r.u8(), 0);  // nothing more is read once it failed
}

// head holds the header and the fixed fields, little-endian; a uint8array's length byte ends head
// and its bytes go in array. The header length counts both parts. For AttclientAttributeWrite(2,
// 36, on), that is 1 + 2 + 1 fixed bytes plus 2 array bytes, so 6. Handle 36 is written 0x24,
// 0x00.
TEST(BgapiCommands, AreEncodedByteForByte) {
  const BdAddr addr{0x21, 0x43, 0x65, 0x87, 0xa9, 0x88};
  const std::uint8_t on[] = {0x01, 0x00};
  struct Case {
    Command command;
    Bytes head;
    Bytes array;
  };
  // clang-format off
  const Case cases[] = {
      {ConnectionDisconnect(3), {0x00, 0x01, 0x03, 0x00, 0x03}, {}},
      {AttclientReadByHandle(1, 19), {0x00, 0x03, 0x04, 0x04, 0x01, 0x13, 0x00}, {}},
      {AttclientAttributeWrite(2, 36, on), {0x00, 0x06, 0x04, 0x05, 0x02, 0x24, 0x00, 0x02}, {0x01, 0x00}},
      {GapDiscover(1), {0x00, 0x01, 0x06, 0x02, 0x01}, {}},
      {GapConnectDirect(addr),
       {0x00, 0x0f, 0x06, 0x03, 0x21, 0x43, 0x65, 0x87, 0xa9, 0x88, 0x00, 0x0a, 0x00, 0x0f, 0x00,
        0x64, 0x00, 0x00, 0x00},
       {}},
      {GapEndProcedure(), {0x00, 0x00, 0x06, 0x04}, {}},
      {GapSetScanParameters(107, 82, 1), {0x00, 0x05, 0x06, 0x07, 0x6b, 0x00, 0x52, 0x00, 0x01}, {}},
  };
  // clang-format on
  for (const Case& c : cases) {
    // Header-plus-fields and array are compared separately, so a byte moved from one to the other
    // fails.
    EXPECT_EQ(c.command.head, c.head);
    EXPECT_EQ(c.command.array, c.array);
  }
}

}  // namespace
}  // namespace meterlink::bgapi
