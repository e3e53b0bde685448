/*
 * Pins the transfer message codec to fixed bytes. A header decodes with little-endian fields and
 * encodes back to the same bytes. The Done reply is fixed except for its last byte. A trial count
 * payload of any length decodes little-endian and is capped at kMaxTrialCount.
 */
#include "wifi/transfer_msg.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace {

TEST(TransferMsg, HeaderFieldsAreLittleEndian) {
  const std::array<std::uint8_t, kTransferHeaderSize> bytes = {0x04, 0x07, 0x01, 0x02, 0x03,
                                                               0x04, 0xB8, 0x0B, 0x00, 0x80};
  TransferMsg msg;
  DecodeTransferHeader(bytes.data(), msg);
  EXPECT_EQ(msg.msgID, 4);
  EXPECT_EQ(msg.bAck, 7);
  // Bytes 01 02 03 04 are read low byte first, giving 0x04030201. Likewise B8 0B 00 80 gives
  // 0x80000BB8.
  EXPECT_EQ(msg.msgVersion, 0x04030201u);
  EXPECT_EQ(msg.dataLength, 0x80000BB8u);
  EXPECT_EQ(msg.data, nullptr);
  EXPECT_EQ(EncodeTransferHeader(msg), bytes);
}

TEST(TransferMsg, DoneReplyBytes) {
  const std::array<std::uint8_t, kDoneReplySize> met = {0x81, 0x00, 0x01, 0x00, 0x00, 0x00,
                                                        0x01, 0x00, 0x00, 0x00, 0x01};
  std::array<std::uint8_t, kDoneReplySize> missed = met;
  // The met and missed replies differ only in the final byte, 1 against 0.
  missed[10] = 0x00;
  EXPECT_EQ(BuildDoneReply(true), met);
  EXPECT_EQ(BuildDoneReply(false), missed);
}

TEST(TransferMsg, TrialCountIsLittleEndianAndCapped) {
  struct Case {
    std::vector<std::uint8_t> payload;
    std::int64_t count;
  };
  const std::vector<Case> cases = {
      {{}, 0},
      {{0x02}, 2},
      {{0x2C, 0x01}, 300},
      {{0x01, 0x00, 0x00, 0x00, 0x00, 0x00}, 1},  // zero high bytes are harmless
      {{0xFF, 0xFF, 0xFF, 0x7F}, 0x7FFFFFFF},
      {{0x00, 0x00, 0x00, 0x80}, kMaxTrialCount},        // above the signed range
      {{0x00, 0x00, 0x00, 0x00, 0x01}, kMaxTrialCount},  // a fifth byte
      {std::vector<std::uint8_t>(1024, 0xFF), kMaxTrialCount},
  };
  for (const Case& c : cases)
    EXPECT_EQ(DecodeTrialCount(c.payload.data(), c.payload.size()), c.count)
        << "payload of " << c.payload.size() << " bytes";
}

}  // namespace
