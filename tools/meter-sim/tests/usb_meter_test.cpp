/*
 * Drives UsbMeter with raw packets and checks what it sends back. The tests cover the boot-time
 * parameter push, with its packet lengths and the offsets where fields are read, and calibration
 * chunks released one per acknowledgement. They also cover an automatic measurement that sends its
 * chosen time before any chunk, and the two faults that shorten the push and make the meter vanish
 * mid-calibration.
 */
#include "tools/meter-sim/usb_meter.h"

#include <gtest/gtest.h>

namespace metersim {
namespace {

using Bytes = std::vector<std::uint8_t>;
const Bytes kAck{0x00, 0x02, 0x02, 0x00, 0x00, 0x00};
const Bytes kModeAck{0x00, 0x02, 0x06, 0x01, 0x00, 0x00};
const Bytes kBoot{0x80, 0x0c, 0x00, 0x00, 0x01, 0x00, 0x01, 0x00,
                  0x00, 0x00, 0x37, 0x00, 0x02, 0x00, 0x01, 0x01};

// Builds a write of value to handle in the layout onPacket parses: handle at payload bytes 2..3,
// value length at 6, value from 7; the second header byte counts those 7 bytes plus the value.
Bytes Write(std::uint16_t handle, Bytes value) {
  Bytes p{0x80,
          static_cast<std::uint8_t>(7 + value.size()),
          0x02,
          0x00,
          0x00,
          0x00,
          static_cast<std::uint8_t>(handle & 0xff),
          static_cast<std::uint8_t>(handle >> 8),
          0x00,
          0x00,
          static_cast<std::uint8_t>(value.size())};
  Append(p, value);
  return p;
}

TEST(UsbMeter, PushesItsParametersOneByOneAfterTheBoot) {
  MeterProfile profile;
  profile.name = "KVZ-U1 SIM00001";
  UsbMeter meter(profile);
  // Each attribute packet is 9 bytes plus its value (4 + 9 = 13, 16 + 9 = 25), and the mode
  // request is 7 bytes; together they add up to 185.
  const std::size_t lengths[] = {13, 13, 13, 25, 17, 25, 25, 11, 25, 11, 7};
  Bytes area;
  Bytes reply = meter.receive(kBoot);
  for (int i = 0; i < 11; ++i) {
    ASSERT_EQ(reply.size(), lengths[i]) << i;
    Append(area, reply);
    // The 11th packet, the mode request, is answered with the mode acknowledgement, after which
    // the queue is spent.
    reply = meter.receive(i < 10 ? kAck : kModeAck);
  }
  EXPECT_TRUE(reply.empty());
  ASSERT_EQ(area.size(), 185u);
  // Where the library takes its fields: pixel range at 35, name at 151.
  EXPECT_EQ(area[37] | (area[38] << 8), profile.lastPixel);
  EXPECT_EQ(std::string(area.begin() + 151, area.begin() + 166), "KVZ-U1 SIM00001");
  EXPECT_EQ(meter.bootsSeen(), 1);
}

TEST(UsbMeter, SendsCalibrationChunksOnlyAgainstAcknowledgements) {
  MeterProfile profile;
  UsbMeter meter(profile);
  Bytes reply = meter.receive(Write(54, {0x01}));
  // 26 bytes: 9 of packet framing, 16 data bytes, and the chunk index at byte 25.
  ASSERT_EQ(reply.size(), 26u);
  EXPECT_EQ(reply[25], 0);
  EXPECT_TRUE(meter.receive({}).empty());  // nothing more without an acknowledge
  const auto blob = CalibrationBlob(profile);
  for (int i = 1; i < 256; ++i) {
    reply = meter.receive(kAck);
    ASSERT_EQ(reply.size(), 26u);
    EXPECT_EQ(reply[25], i);
    EXPECT_EQ(Bytes(reply.begin() + 9, reply.begin() + 25),
              Bytes(blob.begin() + 16 * i, blob.begin() + 16 * (i + 1)));
  }
  EXPECT_TRUE(meter.receive(kAck).empty());
}

TEST(UsbMeter, AnAutomaticMeasurementStartsWithTheTimeReply) {
  MeterProfile profile;
  profile.automaticTime = 250;
  UsbMeter meter(profile);
  Bytes reply = meter.receive(Write(22, {0x21}));
  ASSERT_EQ(reply.size(), 11u);
  EXPECT_EQ(reply[9] | (reply[10] << 8), 250);
  reply = meter.receive(kAck);
  ASSERT_EQ(reply.size(), 26u);
  EXPECT_EQ(reply[25], 0);
  // With a set time the chunks start at once and the frame reports that time.
  meter.receive(Write(25, {0x64, 0x00}));
  EXPECT_EQ(meter.integrationTime(), 100);
  reply = meter.receive(Write(22, {0x01}));
  ASSERT_EQ(reply.size(), 26u);
  // Both triggers are logged with the time the meter held when they came.
  const auto& asked = meter.spectrumRequests();
  ASSERT_EQ(asked.size(), 2u);
  EXPECT_EQ(asked[0].mode, 0x21);
  EXPECT_EQ(asked[1].mode, 0x01);
  EXPECT_EQ(asked[1].integrationTime, 100);
  const int last = MeasurementChunks(profile, 0x01) - 1;
  const std::size_t timeWord = profile.lastPixel + 1;
  Bytes chunk;
  // The time word 481 falls in chunk 481 / 8 = 60 at word 1, that is bytes 11..12; the 60
  // acknowledgements after chunk 0 bring that chunk.
  for (int i = 1; i <= static_cast<int>(timeWord / 8); ++i) chunk = meter.receive(kAck);
  EXPECT_EQ(chunk[25], timeWord / 8);
  const std::size_t at = 9 + 2 * (timeWord % 8);
  EXPECT_EQ(chunk[at] | (chunk[at + 1] << 8), 100);
  // With lastPixel 480 a frame takes 62 chunks, so the last index is 61.
  EXPECT_EQ(last, profile.lastPixel / 8 + 1);
}

TEST(UsbMeter, FaultsCutTheExchangeShort) {
  MeterProfile profile;
  profile.pushPackets = 10;
  profile.unplugAfterCalibrationChunks = 3;
  UsbMeter meter(profile);
  Bytes reply = meter.receive(kBoot);
  int pushes = 0;
  while (!reply.empty()) {
    ++pushes;
    reply = meter.receive(kAck);
  }
  EXPECT_EQ(pushes, 10);
  // The write sends chunk 0 and the next two acknowledgements send chunks 1 and 2; the third finds
  // three chunks sent and unplugs instead of sending.
  EXPECT_FALSE(meter.receive(Write(54, {0x01})).empty());
  meter.receive(kAck);
  meter.receive(kAck);
  EXPECT_FALSE(meter.unplugRequested());
  EXPECT_TRUE(meter.receive(kAck).empty());
  EXPECT_TRUE(meter.unplugRequested());
}

}  // namespace
}  // namespace metersim
