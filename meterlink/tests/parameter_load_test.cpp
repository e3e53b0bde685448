// The connect-time load keeps the record within its tables: a pixel range the tables cannot
// hold is not taken, and no dark table of an earlier load survives into the next.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "meterlink/tests/session_fixture.h"

namespace meterlink::testing {
namespace {

// The six bytes the library writes to acknowledge a calibration chunk; loadUsb sends the next
// chunk only when a write matches them exactly.
const Bytes kAck{0x00, 0x02, 0x02, 0x00, 0x00, 0x00};
// Address the scripted dongle gives both in its scan reports and in the status of the new link, so
// the scan and the connect refer to the same meter.
const Bytes kBleAddress{1, 2, 3, 4, 5, 0x88};

// Calibration bytes of a USB meter with stored dark tables (dark type 4).
Bytes CalibrationWithDark() {
  // 4096 bytes, the 256 chunks of 16 that loadUsb serves one at a time.
  Bytes cal(4096, 0);
  // Float slots 0..400 (401 values, bytes 0..1603) are all set to 1.0.
  for (std::size_t i = 0; i <= 400; ++i) PutFloat(cal, 4 * i, 1.0f);
  PutFloat(cal, 401 * 4, 100.0f);
  // Slot 402 holds the dark type; the 4.0 stored here reads back as darkType 4 after the load.
  PutFloat(cal, 402 * 4, 4.0f);
  // The version text at byte 1624 is what makes a load report kBoardV109.
  std::memcpy(cal.data() + 406 * 4, "V1.09.00", 8);
  // Bytes 2000..3999 become 1000 little-endian 16-bit values of 9. Byte 2000 starts chunk 125
  // (2000 / 16), so the dark tables come from chunks 125 to 249.
  for (std::size_t j = 0; j < 1000; ++j) cal[2000 + 2 * j] = 9;
  return cal;
}

// Each test starts with a fake USB meter on ttyACM0, opened as connection 0, and a fake dongle on
// ttyACM1 that only connectBle uses.
class ParameterLoadTest : public SessionTest {
 protected:
  void SetUp() override {
    SessionTest::SetUp();
    meter = addMeter("ttyACM0");
    dongle = addDongle("ttyACM1");
    session->EnumeratePorts();
    ASSERT_EQ(session->OpenMeterPort(0), 0);
  }

  // A USB load: the pushes answer the boot packet, the calibration chunks follow the request
  // one per acknowledge.
  void loadUsb(std::uint16_t first, std::uint16_t last) {
    PushFields fields;
    fields.firstPixel = first;
    fields.lastPixel = last;
    // The pushes carry the pixel range under test, so the range comes from the boot packet and not
    // from the calibration bytes.
    queuePushes(*meter, fields);
    const Bytes cal = CalibrationWithDark();
    // `next` counts the chunks already sent, and `mutable` lets it grow between writes. `cal` is
    // captured by copy.
    meter->onWrite = [cal, next = 0](FakeDevice& d, std::span<const std::uint8_t> w) mutable {
      const Bytes written(w.begin(), w.end());
      const bool request = written.size() == 12 && written[6] == 0x36;
      // Chunk 0 answers the 12-byte request whose byte 6 is 0x36, and chunks 1..255 each answer
      // one acknowledge. Once next reaches 256, further acknowledges get no answer.
      if ((request && next == 0) || (written == kAck && next > 0 && next < 256)) {
        d.queue(ChunkReply(57, cal.data() + 16 * next, static_cast<std::uint8_t>(next)));
        ++next;
      }
    };
    // The load returns 0 whether or not the range is taken, so the cases can only tell accepted
    // from rejected by reading the record.
    ASSERT_EQ(session->LoadUsbParameters(0, true, nullptr), 0);
    // Clearing the handler stops later writes to the meter from drawing calibration chunks.
    meter->onWrite = nullptr;
  }

  // A BLE meter behind the dongle reporting this pixel range.
  void connectBle(std::uint16_t first, std::uint16_t last) {
    dongle->onWrite = [=, this](FakeDevice& d, std::span<const std::uint8_t> bytes) {
      Append(pending, bytes);
      while (pending.size() >= 4) {
        // The command length has 11 bits: the low 3 bits of byte 0 and all of byte 1. For a header
        // 0x00 0x05 the command is 4 + 5 = 9 bytes.
        const std::size_t len = ((pending[0] & 7u) << 8) | pending[1];
        // A command split across writes waits in `pending` until all of it has arrived.
        if (pending.size() < 4 + len) break;
        const Bytes c(pending.begin(), pending.begin() + 4 + static_cast<std::ptrdiff_t>(len));
        pending.erase(pending.begin(), pending.begin() + 4 + static_cast<std::ptrdiff_t>(len));
        // Bytes 2 and 3 of the header are the class and id that respond dispatches on.
        respond(d, c[2], c[3], Bytes(c.begin() + 4, c.end()), first, last);
      }
    };
    ASSERT_EQ(session->OpenDonglePort(), 1);
    session->ScanBleDevices();
    // All eleven reports carry one address, so the scan keeps a single meter.
    ASSERT_EQ(session->found().bleCount, 1);
    session->ConnectBleDevice(0);
    // Two connections: the USB meter plus the new BLE one, which becomes index 1.
    ASSERT_EQ(session->connectedCount(), 2);
  }

  void respond(FakeDevice& d, std::uint8_t cls, std::uint8_t id, const Bytes& a,
               std::uint16_t first, std::uint16_t last) {
    auto value = [&](std::uint16_t att, const Bytes& v) {
      d.queue(Packet(true, 4, 5,
                     Cat({{0x00}, U16(att), {0x00, static_cast<std::uint8_t>(v.size())}, v})));
    };
    if (cls == 6 && id == 7) d.queue(Packet(false, 6, 7, U16(0)));
    if (cls == 6 && id == 4) d.queue(Packet(false, 6, 4, {}));
    if (cls == 6 && id == 2) {
      d.queue(Packet(false, 6, 2, U16(0)));
      const Bytes ad{0x04, 0x09, 'K', 'V', 'X'};
      // Eleven identical reports follow the discover result, more than the scan reads before it
      // ends.
      for (int i = 0; i < 11; ++i) {
        d.queue(Packet(true, 6, 0, Cat({{0xc4, 0x04}, kBleAddress, {0x00, 0xff, 5}, ad})));
      }
    }
    if (cls == 6 && id == 3) {
      // The connect is accepted (result 0) with handle 0, and the status event for that handle
      // follows.
      d.queue(Packet(false, 6, 3, Cat({U16(0), {0x00}})));
      d.queue(Packet(true, 3, 0,
                     Cat({{0x00, 0x05}, kBleAddress, {0x00}, U16(12), U16(100), U16(0), {0xff}})));
    }
    if (cls == 4 && id == 4) {  // read by handle
      // Byte 0 of the payload is the connection and bytes 1-2 are the little-endian attribute
      // handle.
      const std::uint16_t att = static_cast<std::uint16_t>(a[1] | (a[2] << 8));
      d.queue(Packet(false, 4, 4, Cat({{a[0]}, U16(0)})));
      // The pixel range goes back as two little-endian 16-bit values, first then last.
      if (att == handle::kPixelRange) value(att, Cat({U16(first), U16(last)}));
      if (att == handle::kWavelength03 || att == handle::kNonLinearity03 ||
          att == handle::kNonLinearity47) {
        value(att, Bytes(16, 0));
      }
      if (att == handle::kWavelength45) value(att, Bytes(8, 0));
    }
    if (cls == 4 && id == 5) {  // attribute write
      const std::uint16_t att = static_cast<std::uint16_t>(a[1] | (a[2] << 8));
      d.queue(Packet(false, 4, 5, Cat({{a[0]}, U16(0)})));
      d.queue(Packet(true, 4, 1, Cat({{0x00}, U16(0), U16(att)})));
      // A write to the calibration request is answered with 256 chunks on attribute 57, each 16
      // bytes followed by its index. These tables hold zeros apart from the version text, so no
      // dark data reaches the BLE record from here.
      if (att == handle::kCalibrationRequest) {
        Bytes cal(4096, 0);
        std::memcpy(cal.data() + 406 * 4, "V1.09.00", 8);
        for (int i = 0; i < 256; ++i) {
          Bytes v(cal.begin() + 16 * i, cal.begin() + 16 * (i + 1));
          v.push_back(static_cast<std::uint8_t>(i));
          value(57, v);
        }
      }
    }
  }

  std::shared_ptr<FakeDevice> meter;
  std::shared_ptr<FakeDevice> dongle;
  // Bytes written to the dongle that do not yet form a whole command.
  Bytes pending;
};

// A range is taken only when first is below last and last is at most 500. Otherwise both fields
// read 0.
TEST_F(ParameterLoadTest, PixelRangeIsTakenOnlyWhenTheTablesHoldIt) {
  struct Case {
    std::uint16_t first, last;
    std::uint16_t takenFirst, takenLast;
  } cases[] = {
      {2, 400, 2, 400}, {0, 500, 0, 500}, {10, 501, 0, 0},  // beyond the 500 pixels
      {400, 400, 0, 0},                                     // first not below last
      {480, 20, 0, 0},  {0, 65535, 0, 0},
  };
  for (const Case& c : cases) {
    // Every case reloads the same record 0, so a rejected case also shows that the range of the
    // earlier case was cleared. For example, {10, 501} follows the accepted {0, 500} and still
    // reads 0..0.
    loadUsb(c.first, c.last);
    EXPECT_EQ(session->record(0).firstPixel, c.takenFirst) << c.first << ".." << c.last;
    EXPECT_EQ(session->record(0).lastPixel, c.takenLast) << c.first << ".." << c.last;
  }
}

TEST_F(ParameterLoadTest, BleLoadCarriesNoDarkTablesOfAnEarlierUsbLoad) {
  loadUsb(2, 400);
  ASSERT_EQ(session->record(0).darkType, 4);
  ASSERT_EQ(session->record(0).darkTables[0][10], 9);
  // The reported last pixel of 600 is beyond the 500 the tables hold, so the assertion at the end
  // expects 0.
  connectBle(0, 600);  // and a range beyond the tables
  session->LoadBleParameters(1);
  const DeviceRecord& ble = session->record(1);
  EXPECT_EQ(ble.boardCode, kBoardV109);  // the load went through
  EXPECT_EQ(ble.darkType, 0);
  // Each entry of each dark table must be zero, not only the entry the USB load had set.
  for (const auto& table : ble.darkTables) {
    for (std::int16_t v : table) ASSERT_EQ(v, 0);
  }
  EXPECT_EQ(ble.lastPixel, 0);
  // The USB connection keeps its own.
  EXPECT_EQ(session->record(0).darkType, 4);
}

}  // namespace
}  // namespace meterlink::testing
