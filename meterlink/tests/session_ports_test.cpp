/*
 * Tests how Session finds, opens, probes and closes serial ports, using the fixture's fake sysfs
 * and devices. Enumeration sorts meter ttys by name, caps them at kMaxUsbMeters and keeps one
 * dongle, and a rerun rewrites the slots. DiscoverDevices probes each meter by opening it, reading
 * its pushes and closing it again, then scans for BLE meters through the dongle. The later tests
 * unplug, replug or withhold the dongle between discoveries to check that a failed dongle port is
 * closed and a new one is opened only when the dongle is back.
 */
#include <gtest/gtest.h>

#include "meterlink/tests/session_fixture.h"

namespace meterlink::testing {
namespace {

using PortsTest = SessionTest;

// Ports are added out of order: the meters come back sorted (ttyACM0 before ttyACM3), the third
// USB serial device is ignored, and of the two dongles the one sorting last, ttyACM2, is kept.
TEST_F(PortsTest, EnumerationKeepsMeterPortsAndTheLastDongle) {
  addMeter("ttyACM3");
  addDongle("ttyACM1");
  addMeter("ttyACM0");
  addDongle("ttyACM2");
  sys.addUsbTty("ttyUSB0", 0x0403, 0x6001, "FTDI", "FT232R USB UART");
  session->EnumeratePorts();
  ASSERT_EQ(session->found().usbCount, 2);
  EXPECT_EQ(comPath(0), "ttyACM0");
  EXPECT_EQ(comPath(1), "ttyACM3");
  EXPECT_EQ(session->dongleName(), "ttyACM2");
}

// ttyACM10..ttyACM31 sort in numeric order because all have two digits, so the twentieth kept
// slot, index 19, is ttyACM29; the long name must not appear in any slot.
TEST_F(PortsTest, EnumerationStopsAtTwentyMetersAndSkipsNamesTooLongForTheSlot) {
  for (int i = 0; i < 22; ++i) addMeter("ttyACM" + std::to_string(10 + i));
  addMeter("ttyVeryLong0");  // 12 characters do not fit a 10-byte slot
  session->EnumeratePorts();
  ASSERT_EQ(session->found().usbCount, kMaxUsbMeters);
  EXPECT_EQ(comPath(19), "ttyACM29");
  for (int i = 0; i < kMaxUsbMeters; ++i) EXPECT_NE(comPath(i), "ttyVeryLong0");
}

// Names sort as text, so ttyACM10 ('1') comes before ttyACM9 ('9') at first; after the unplug the
// 7-character "ttyACM9" fills slot 0, and bytes 7 and 8 being NUL shows the slot was cleared
// rather than overwritten.
TEST_F(PortsTest, ASecondEnumerationLeavesNoTraceOfAnUnpluggedPort) {
  addMeter("ttyACM10");
  addMeter("ttyACM9");
  session->EnumeratePorts();
  ASSERT_EQ(comPath(0), "ttyACM10");
  sys.remove("ttyACM10");
  session->EnumeratePorts();
  ASSERT_EQ(session->found().usbCount, 1);
  EXPECT_EQ(comPath(0), "ttyACM9");
  const auto& slot = session->found().comPaths[0];
  EXPECT_EQ(slot[7], '\0');
  EXPECT_EQ(slot[8], '\0');  // no "0" left over from ttyACM10
  EXPECT_FALSE(session->IsUsbPathPresent("ttyACM10"));
  EXPECT_TRUE(session->IsUsbPathPresent("ttyACM9"));
  EXPECT_FALSE(session->IsUsbPathPresent(""));
}

// A meter port gets its read constant of 1200 ms and write values of 1000, the session sleeps once
// for 500 ms after opening, and closing removes the USB connection again.
TEST_F(PortsTest, OpeningAMeterPortConfiguresItAndAddsAUsbConnection) {
  auto meter = addMeter("ttyACM0");
  session->EnumeratePorts();
  ASSERT_EQ(session->OpenMeterPort(0), 0);
  ASSERT_EQ(session->connectedCount(), 1);
  EXPECT_EQ(session->connection(0).type, Transport::Usb);
  EXPECT_TRUE(meter->isOpen);
  EXPECT_EQ(opener.opened.back(), "/dev/fake/ttyACM0");
  const PortTimeouts t = meter->timeouts;
  EXPECT_EQ(t.readInterval, 0u);
  EXPECT_EQ(t.readPerByte, 0u);
  EXPECT_EQ(t.readConstant, 1200u);
  EXPECT_EQ(t.writePerByte, 1000u);
  EXPECT_EQ(t.writeConstant, 1000u);
  EXPECT_EQ(clock.sleeps, std::vector<std::uint32_t>{500});
  EXPECT_TRUE(Contains(out.text(), "Connect Photoria by USB\n"));
  session->CloseMeterPort(0);
  EXPECT_FALSE(meter->isOpen);
  EXPECT_EQ(session->connectedCount(), 0);
}

// Covers both failures: the device cannot be opened (present false), or it opens but line setup
// fails and must be closed again; index 2 lies beyond the two enumerated meters.
TEST_F(PortsTest, AMeterPortThatCannotBeOpenedOrSetUpAddsNothing) {
  auto busy = addMeter("ttyACM0");
  auto badLine = addMeter("ttyACM1");
  badLine->lineOk = false;
  busy->present = false;
  session->EnumeratePorts();
  EXPECT_EQ(session->OpenMeterPort(0), kOpenFailed);
  EXPECT_EQ(session->OpenMeterPort(1), kOpenFailed);
  EXPECT_EQ(session->OpenMeterPort(2), kOpenFailed);  // no such meter
  EXPECT_EQ(session->connectedCount(), 0);
  EXPECT_FALSE(badLine->isOpen);
  EXPECT_TRUE(Contains(out.text(), "【Error】connect device fail. please restart Photoria\n"));
}

// DiscoverDevices enumerates by itself, so no EnumeratePorts call is needed; each probe sleeps 500
// + 11 × 100 + 100 = 1700 ms, 3400 in total for two meters.
TEST_F(PortsTest, ProbeTakesEachMetersNameAndClosesItsPort) {
  auto a = addMeter("ttyACM0");
  auto b = addMeter("ttyACM1");
  PushFields fa, fb;
  fa.name = "KVZ-A SERIAL0001";
  fb.name = "KVX-B SERIAL0002";
  queuePushes(*a, fa);
  queuePushes(*b, fb);
  int count = -1;
  ASSERT_EQ(session->DiscoverDevices(&count), 0);
  EXPECT_EQ(count, 2);
  EXPECT_EQ(foundName(0), "KVZ-A SERIAL0001");
  EXPECT_EQ(foundName(1), "KVX-B SERIAL0002");
  EXPECT_FALSE(a->isOpen);
  EXPECT_FALSE(b->isOpen);
  EXPECT_EQ(session->connectedCount(), 0);
  // Each probe: 500 ms after opening, 11 × 100 ms of pushes and the mode acknowledge's 100 ms.
  EXPECT_EQ(clock.total, 2u * (500 + 1100 + 100));
}

// A meter already held open cannot be probed; discovery returns 255 before writing the count and
// before opening the dongle.
TEST_F(PortsTest, AMeterThatCannotBeProbedFailsTheDiscoveryWithoutTouchingTheCount) {
  auto a = addMeter("ttyACM0");
  a->isOpen = true;  // held by a connection elsewhere
  addDongle("ttyACM1");
  int count = -1;
  EXPECT_EQ(session->DiscoverDevices(&count), 255);
  EXPECT_EQ(count, -1);
  EXPECT_FALSE(session->dongleOpen());  // the scan never started
}

// Closing connection 0 shifts connection 1 down to index 0 together with its record, so the 77 set
// on record 1 is read back from record 0 and SetPortTimeout(0, …) reaches meter b.
TEST_F(PortsTest, RecordsMoveWithTheirConnections) {
  addMeter("ttyACM0");
  auto b = addMeter("ttyACM1");
  session->EnumeratePorts();
  ASSERT_EQ(session->OpenMeterPort(0), 0);
  ASSERT_EQ(session->OpenMeterPort(1), 0);
  session->record(1).integrationTime = 77;
  session->CloseMeterPort(0);
  ASSERT_EQ(session->connectedCount(), 1);
  EXPECT_EQ(session->record(0).integrationTime, 77);
  EXPECT_TRUE(b->isOpen);
  session->SetPortTimeout(0, 321);
  EXPECT_EQ(b->timeouts.readConstant, 321u);
  EXPECT_EQ(b->timeouts.writeConstant, 321u);
  EXPECT_EQ(b->timeouts.writePerByte, 1000u);  // the other values stay
}

// Dongle timeouts differ from a meter's: 1000 ms for all three read values and no write time-outs.
// A second OpenDonglePort returns 1 without reopening, and CloseAll releases both ports.
TEST_F(PortsTest, CloseAllLetsEveryPortGo) {
  auto meter = addMeter("ttyACM0");
  auto dongle = addDongle("ttyACM1");
  session->EnumeratePorts();
  ASSERT_EQ(session->OpenMeterPort(0), 0);
  ASSERT_EQ(session->OpenDonglePort(), 1);
  EXPECT_EQ(dongle->timeouts.readInterval, 1000u);
  EXPECT_EQ(dongle->timeouts.readPerByte, 1000u);
  EXPECT_EQ(dongle->timeouts.readConstant, 1000u);
  EXPECT_EQ(dongle->timeouts.writePerByte, 0u);
  EXPECT_EQ(dongle->timeouts.writeConstant, 0u);
  EXPECT_EQ(session->OpenDonglePort(), 1);  // already open
  EXPECT_EQ(dongle->opens, 1);
  EXPECT_TRUE(Contains(out.text(), "bt dongle is ready\n"));
  session->CloseAll();
  EXPECT_FALSE(meter->isOpen);
  EXPECT_FALSE(dongle->isOpen);
  EXPECT_EQ(session->connectedCount(), 0);
  EXPECT_TRUE(Contains(out.text(), "exit uart close"));
}

}  // namespace
}  // namespace meterlink::testing

namespace meterlink::testing {
namespace {

// A dongle that scans: every scan command is answered, and gap_discover brings one meter.
std::shared_ptr<FakeDevice> ScanningDongle(std::shared_ptr<FakeDevice> dongle, std::uint8_t last) {
  // Any write of at least 4 bytes whose byte 2 is 6 gets a reply echoing byte 3 with a 16-bit
  // zero; when byte 3 is 2 it also gets an event carrying a six-byte address that ends in last, so
  // each scanning dongle reports a meter tests can tell apart.
  dongle->onWrite = [last](FakeDevice& d, std::span<const std::uint8_t> w) {
    if (w.size() < 4 || w[2] != 6) return;
    d.queue(Packet(false, 6, w[3], U16(0)));
    if (w[3] == 2) {
      const Bytes address{0x01, 0x02, 0x03, 0x04, 0x05, last};
      d.queue(Packet(true, 6, 0, Cat({{0xc4, 0x04}, address, {0x00, 0xff, 0x00}})));
    }
  };
  return dongle;
}

// The dongle comes back either under the same tty or a new one. The first discovery finds the
// meter ending 0x88. The kept port is then made to fail and its sysfs entry removed, and the
// second discovery must log the header failure, close the old device, open the replacement once
// and report its meter ending 0x00. A third discovery reuses the kept dongle without reopening it.
TEST_F(PortsTest, ADongleUnpluggedAndPluggedInAgainIsFoundByTheNextDiscovery) {
  struct Case {
    const char* name;
    const char* ttyAgain;  // the name the dongle comes back under
  };
  const Case cases[] = {{"same port name", "ttyACM1"}, {"new port name", "ttyACM2"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh session per case keeps the previous case's dongle connection from carrying over.
    makeSession({});
    auto first = ScanningDongle(addDongle("ttyACM1"), 0x88);
    int count = -1;
    ASSERT_EQ(session->DiscoverDevices(&count), 0);
    ASSERT_EQ(count, 1);
    // Unplugged: the kept port fails from now on; the dongle is back, maybe under a new name.
    first->queueFailure();
    sys.remove("ttyACM1");
    auto again = ScanningDongle(addDongle(c.ttyAgain), 0x00);
    out.clear();
    count = -1;
    ASSERT_EQ(session->DiscoverDevices(&count), 0);
    EXPECT_TRUE(Contains(out.text(), "bt dongle is ready\n"));
    EXPECT_TRUE(Contains(out.text(), "Reading header failed"));
    EXPECT_FALSE(first->isOpen);
    EXPECT_TRUE(again->isOpen);
    EXPECT_EQ(again->opens, 1);
    EXPECT_FALSE(session->dongleFailed());
    ASSERT_EQ(count, 1);
    EXPECT_EQ(session->found().bleAddresses[0][5], 0x00);  // the meter the new port reported
    // Then it is the kept, working dongle.
    out.clear();
    ASSERT_EQ(session->DiscoverDevices(&count), 0);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(again->opens, 1);
    EXPECT_FALSE(Contains(out.text(), "failed"));
    // Removing the tty leaves no dongle in the fake sysfs for the next case.
    sys.remove(c.ttyAgain);
  }
}

// When the failed dongle is also gone, discovery still returns 0 but reports no BLE device and
// leaves no dongle open; once present again it is opened a second time.
TEST_F(PortsTest, AFailedDongleThatIsNotBackFindsNoBleDeviceUntilItIs) {
  auto dongle = ScanningDongle(addDongle("ttyACM1"), 0x88);
  int count = -1;
  ASSERT_EQ(session->DiscoverDevices(&count), 0);
  ASSERT_EQ(count, 1);
  dongle->queueFailure();
  dongle->present = false;
  ASSERT_EQ(session->DiscoverDevices(&count), 0);
  EXPECT_EQ(count, 0);
  EXPECT_FALSE(dongle->isOpen);
  EXPECT_FALSE(session->dongleOpen());
  EXPECT_TRUE(Contains(out.text(), "Open BT Dongle fail\n"));
  // Plugged in again, it is opened afresh.
  dongle->input.clear();
  dongle->present = true;
  ASSERT_EQ(session->DiscoverDevices(&count), 0);
  EXPECT_EQ(count, 1);
  EXPECT_EQ(dongle->opens, 2);
}

// A dongle that cannot be opened costs only the BLE part: discovery returns 0 with count 0. The
// second attempt answers commands but reports no meter, which is enough to show the port opened.
TEST_F(PortsTest, ADongleThatCannotBeOpenedFindsNoBleDeviceButTheDiscoveryGoesOn) {
  auto dongle = addDongle("ttyACM1");
  dongle->present = false;
  int count = -1;
  EXPECT_EQ(session->DiscoverDevices(&count), 0);
  EXPECT_EQ(count, 0);
  EXPECT_TRUE(Contains(out.text(), "Open BT Dongle fail\n"));
  // The next discovery tries again.
  dongle->present = true;
  dongle->onWrite = [](FakeDevice& d, std::span<const std::uint8_t> w) {
    if (w.size() >= 4 && w[2] == 6) d.queue(Packet(false, 6, w[3], U16(0)));
  };
  EXPECT_EQ(session->DiscoverDevices(&count), 0);
  EXPECT_TRUE(session->dongleOpen());
  EXPECT_TRUE(Contains(out.text(), "Open BT Dongle success\n"));
}

}  // namespace
}  // namespace meterlink::testing
