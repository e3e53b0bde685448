/*
 * Checks the simulated dongle by feeding it encoded command packets and splitting its output back
 * into packets. Scanning produces advertisement events only between the start and end of
 * discovery. A connect by address links the matching meter, which then serves its attributes and
 * calibration chunks. The refuse-connection and dropped-link faults show up as a failed result and
 * as an unprompted disconnect event.
 */
#include "tools/meter-sim/ble_dongle.h"

#include <gtest/gtest.h>

namespace metersim {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Splits a byte stream into every complete packet the framer finds, in order.
std::vector<Packet> Packets(const Bytes& bytes) {
  BgapiFramer framer;
  framer.feed(bytes);
  std::vector<Packet> out;
  Packet p;
  while (framer.next(&p)) out.push_back(p);
  return out;
}

Bytes Command(std::uint8_t cls, std::uint8_t id, Bytes payload) {
  return EncodePacket(false, cls, id, payload);
}

// Only the address's first byte varies, so tests pick a meter by that byte.
MeterProfile Meter(const std::string& name, std::uint8_t first) {
  MeterProfile m;
  m.name = name;
  m.address = {first, 2, 3, 4, 5, 0x88};
  return m;
}

TEST(BleDongle, AdvertisesOnlyWhileDiscovering) {
  BleDongle dongle({Meter("KVX-1", 1)});
  EXPECT_TRUE(dongle.tick().empty());
  auto r = Packets(dongle.receive(Command(6, 2, {1})));
  ASSERT_EQ(r.size(), 1u);
  EXPECT_EQ(r[0].payload, (Bytes{0, 0}));
  auto report = Packets(dongle.tick());
  ASSERT_EQ(report.size(), 1u);
  EXPECT_TRUE(report[0].event);
  EXPECT_EQ(report[0].cls, 6);
  EXPECT_EQ(report[0].payload[1], 4);            // a scan response
  EXPECT_EQ(report[0].payload[2], 1);            // the meter's address
  EXPECT_FALSE(Packets(dongle.tick()).empty());  // the foreign advertiser
  dongle.receive(Command(6, 4, {}));
  EXPECT_TRUE(dongle.tick().empty());
}

TEST(BleDongle, ConnectsServesAttributesAndDisconnects) {
  BleDongle dongle({Meter("KVX-1", 1), Meter("KVQ-2", 2)});
  // The address starts with 2, so the link goes to the second meter, and linkHandle(1) shows that
  // it took connection handle 0.
  auto r =
      Packets(dongle.receive(Command(6, 3, {2, 2, 3, 4, 5, 0x88, 0, 10, 0, 15, 0, 100, 0, 0, 0})));
  ASSERT_EQ(r.size(), 2u);
  EXPECT_EQ(r[0].payload, (Bytes{0, 0, 0}));  // result 0, handle 0
  EXPECT_TRUE(r[1].event);
  EXPECT_EQ(r[1].cls, 3);
  EXPECT_EQ(dongle.linkHandle(1), 0);
  r = Packets(dongle.receive(Command(4, 4, {0, 3, 0})));  // read the name
  ASSERT_EQ(r.size(), 2u);
  EXPECT_EQ(r[1].payload[4], 16);
  EXPECT_EQ(std::string(r[1].payload.begin() + 5, r[1].payload.begin() + 10), "KVQ-2");
  r = Packets(dongle.receive(Command(4, 5, {0, 54, 0, 1, 1})));  // calibration request
  // Two replies come back plus one packet per 16-byte piece of the 4096 calibration bytes, 256 in
  // all; the last chunk's final byte is its index, 255.
  ASSERT_EQ(r.size(), 2u + 256u);
  EXPECT_EQ(r[1].cls, 4);
  EXPECT_EQ(r[1].id, 1);
  EXPECT_EQ(r.back().payload.back(), 255);
  r = Packets(dongle.receive(Command(3, 0, {0})));
  ASSERT_EQ(r.size(), 2u);
  EXPECT_EQ(r[1].id, 4);
  EXPECT_EQ(dongle.linkCount(), 0);
}

TEST(BleDongle, RefusesConnectionsAsAskedAndReportsDroppedLinks) {
  MeterProfile m = Meter("KVX-1", 1);
  m.refuseConnects = 1;
  BleDongle dongle({m});
  const Bytes connect = Command(6, 3, {1, 2, 3, 4, 5, 0x88, 0, 10, 0, 15, 0, 100, 0, 0, 0});
  auto r = Packets(dongle.receive(connect));
  ASSERT_EQ(r.size(), 1u);
  // refuseConnects = 1 makes the first attempt fail, with a nonzero result and no event; the
  // second attempt below succeeds.
  EXPECT_NE(r[0].payload[0] | (r[0].payload[1] << 8), 0);
  r = Packets(dongle.receive(connect));
  ASSERT_EQ(r.size(), 2u);
  r = Packets(dongle.dropLink(0));
  ASSERT_EQ(r.size(), 1u);
  EXPECT_EQ(r[0].cls, 3);
  EXPECT_EQ(r[0].id, 4);
  EXPECT_EQ(dongle.linkCount(), 0);
}

}  // namespace
}  // namespace metersim
