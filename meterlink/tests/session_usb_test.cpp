/*
 * Tests the USB side of Session: building and writing packets, the boot exchange that reads eleven
 * parameter pushes, loading calibration chunks into a DeviceRecord, chunked transfers ended by
 * time-outs or a reply limit, the wavelength table and debug hex dumps. UsbTest opens one meter in
 * SetUp and resets the fake clock, so each test sees only its own sleeps. The fake meter answers
 * from onWrite callbacks that queue ChunkReply packets for particular writes, and tests count
 * exact packets in meter->writes to check the session's replies.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "meterlink/tests/session_fixture.h"

namespace meterlink::testing {
namespace {

// The exact bytes the session writes as acknowledge and mode acknowledge; tests count matching
// writes to see how many replies were acknowledged.
const Bytes kAck{0x00, 0x02, 0x02, 0x00, 0x00, 0x00};
const Bytes kModeAck{0x00, 0x02, 0x06, 0x01, 0x00, 0x00};
// The exact packet BuildUsbPacket(kUsbBoot) must produce and LoadUsbParameters writes first.
const Bytes kBoot{0x80, 0x0c, 0x00, 0x00, 0x01, 0x00, 0x01, 0x00,
                  0x00, 0x00, 0x37, 0x00, 0x02, 0x00, 0x01, 0x01};

// 4096 calibration bytes with recognisable figures in the fields the load takes.
Bytes Calibration(const std::string& firmware) {
  Bytes cal(4096, 0);
  // Float i of the first 401 holds 1.0 + i/1000, so response[400] is expected to read 1.4.
  for (std::size_t i = 0; i <= 400; ++i)
    PutFloat(cal, 4 * i, 1.0f + static_cast<float>(i) / 1000.0f);
  PutFloat(cal, 401 * 4, 1234.5f);
  PutFloat(cal, 402 * 4, 4.75f);
  PutFloat(cal, 404 * 4, 0.125f);
  // The firmware text starts at byte 1624 (float slot 406) and takes at most 16 bytes.
  std::memcpy(cal.data() + 406 * 4, firmware.data(), std::min<std::size_t>(firmware.size(), 16));
  PutFloat(cal, 411 * 4, 99.5f);
  PutFloat(cal, 414 * 4, -1.5f);
  // Read as a little-endian 16-bit value, 0xfe 0xff is 0xfffe, i.e. -2.
  cal[2000] = 0xfe;  // dark table 1, pixel 0: -2
  cal[2001] = 0xff;
  cal[3000] = 0x07;  // dark table 2, pixel 0: 7
  return cal;
}

class UsbTest : public SessionTest {
 protected:
  // The clock is cleared after opening, so the 500 ms open sleep is not counted by the tests.
  void SetUp() override {
    SessionTest::SetUp();
    meter = addMeter("ttyACM0");
    session->EnumeratePorts();
    ASSERT_EQ(session->OpenMeterPort(0), 0);
    port = session->connectionPort(0);
    clock.sleeps.clear();
    clock.total = 0;
  }

  // The meter answers the calibration request with its chunks, each after an acknowledge.
  void serveCalibration(const Bytes& cal) {
    // next counts the chunks served: chunk 0 answers the 12-byte request whose byte 6 is 0x36 (the
    // calibration request shape), and every later chunk answers an acknowledge, up to 256 chunks
    // of 16 bytes, i.e. the 4096-byte table; no chunk follows the last acknowledge.
    meter->onWrite = [cal, next = 0](FakeDevice& d, std::span<const std::uint8_t> w) mutable {
      const Bytes written(w.begin(), w.end());
      const bool request = written.size() == 12 && written[6] == 0x36;
      if ((request && next == 0) || (written == kAck && next > 0 && next < 256)) {
        d.queue(ChunkReply(57, cal.data() + 16 * next, static_cast<std::uint8_t>(next)));
        ++next;
      }
    };
  }

  // Counts only writes equal to packet byte for byte.
  int count(const Bytes& packet) const {
    int n = 0;
    for (const Bytes& w : meter->writes) n += (w == packet);
    return n;
  }

  std::shared_ptr<FakeDevice> meter;
  Port* port = nullptr;
};

// The integration time 4000 is 0x0fa0, written little-endian as a0 0f, which also makes the length
// byte 0x09 instead of 0x08. Both acknowledge commands give kAck, command 7 gives an empty packet,
// and command 0 also reports to the diagnostics output when one is passed.
TEST_F(UsbTest, FixedPacketsAreBuiltByteForByte) {
  struct Case {
    int command;
    std::uint16_t value;
    Bytes packet;
  };
  // clang-format off
  const Case cases[] = {
      {kUsbSpectrumTrigger, 0x45, {0x80, 0x08, 0x02, 0x00, 0x00, 0x00, 0x16, 0x00, 0x00, 0x00, 0x01, 0x45}},
      {kUsbCalibrationRequest, 0, {0x80, 0x08, 0x02, 0x00, 0x00, 0x00, 0x36, 0x00, 0x00, 0x00, 0x01, 0x01}},
      {kUsbSetIntegrationTime, 4000, {0x80, 0x09, 0x02, 0x00, 0x00, 0x00, 0x19, 0x00, 0x00, 0x00, 0x02, 0xa0, 0x0f}},
      {kUsbAcknowledge, 0, kAck},
      {kUsbAcknowledgeToo, 0, kAck},
      {kUsbBoot, 0, kBoot},
      {7, 0, {}},
  };
  // clang-format on
  for (const Case& c : cases)
    EXPECT_EQ(Session::BuildUsbPacket(c.command, c.value), c.packet) << c.command;
  StringOutput diagnostics;
  EXPECT_TRUE(Session::BuildUsbPacket(0, 0, &diagnostics).empty());
  EXPECT_EQ(diagnostics.text(), "No this handle command, please contact developer\n");
}

// The 16-byte kBoot written in pieces of 5 takes 5 + 5 + 5 + 1 = 4 writes and must reassemble
// unchanged; zero-length writes and write errors each give their own result with no write
// recorded.
TEST_F(UsbTest, WritingAPacketReportsHowItWentOut) {
  struct Case {
    int chunk;
    bool zero;
    bool fails;
    int result;
    std::size_t writes;
  };
  const Case cases[] = {
      {0, false, false, kWriteDone, 1},
      {5, false, false, kWriteSplit, 4},  // 16 bytes in pieces of 5
      {0, true, false, kWriteNothing, 0},
      {0, false, true, kWriteFailed, 0},
  };
  for (const Case& c : cases) {
    meter->writes.clear();
    meter->writeChunk = c.chunk;
    meter->zeroWrites = c.zero;
    meter->writeFails = c.fails;
    EXPECT_EQ(session->WriteUsbPacket(*port, kBoot), c.result);
    EXPECT_EQ(meter->writes.size(), c.writes);
    if (c.result == kWriteSplit) {
      EXPECT_EQ(meter->allWritten(), kBoot);
    }
  }
}

// The writes are the boot packet, ten acknowledges and the mode acknowledge, 12 in all; the clock
// shows 11 × 100 ms reads plus 100 ms for the mode acknowledge. Both constant time-outs are set to
// 1000 for the exchange.
TEST_F(UsbTest, BootExchangeCollectsTheElevenPushesAndAcknowledgesThem) {
  PushFields f;
  f.name = "KVZ-U1 NAME00001";
  queuePushes(*meter, f);
  NameSlot name{};
  ASSERT_EQ(session->LoadUsbParameters(0, false, &name), 0);
  EXPECT_STREQ(name.data(), "KVZ-U1 NAME00001");
  EXPECT_EQ(Bytes(session->pushArea().begin(), session->pushArea().end()), PushArea(f));
  ASSERT_EQ(meter->writes.size(), 12u);
  EXPECT_EQ(meter->writes[0], kBoot);
  for (int i = 1; i <= 10; ++i) EXPECT_EQ(meter->writes[static_cast<std::size_t>(i)], kAck);
  EXPECT_EQ(meter->writes[11], kModeAck);
  EXPECT_EQ(meter->timeouts.readConstant, 1000u);
  EXPECT_EQ(meter->timeouts.writeConstant, 1000u);
  EXPECT_EQ(clock.total, 11u * 100 + 100);
  EXPECT_TRUE(Contains(out.text(), "Check Photoria before connecting.\n"));
  // Without calibration the connection's record is left alone.
  EXPECT_EQ(session->record(0).lastPixel, 0);
}

// Even when the eleventh push times out the load returns 0, the name already read is kept, and no
// mode acknowledge is sent.
TEST_F(UsbTest, AMeterSendingTenPushesTimesOutOnTheEleventhAndTheLoadGoesOn) {
  PushFields f;
  queuePushes(*meter, f, 10);
  NameSlot name{};
  EXPECT_EQ(session->LoadUsbParameters(0, false, &name), 0);
  EXPECT_STREQ(name.data(), f.name.c_str());
  EXPECT_EQ(count(kModeAck), 0);
  EXPECT_TRUE(Contains(out.text(), "read USB timeout, please check...\n"));
}

// The second meter stops after eight pushes: the first 142 bytes of the 185-byte area match it and
// the rest are zero, so the area is cleared before each load and the first meter's name does not
// survive.
TEST_F(UsbTest, PushesThatNeverComeLeaveNothingOfTheMeterBefore) {
  PushFields first;
  first.name = "KVZ-U1 FIRST0001";
  queuePushes(*meter, first);
  NameSlot name{};
  ASSERT_EQ(session->LoadUsbParameters(0, false, &name), 0);
  ASSERT_STREQ(name.data(), "KVZ-U1 FIRST0001");
  // The next meter stops after eight pushes: its name and the rest never arrive.
  PushFields second;
  second.lastPixel = 300;
  queuePushes(*meter, second, 8);
  ASSERT_EQ(session->LoadUsbParameters(0, false, &name), 0);
  EXPECT_STREQ(name.data(), "");
  const Bytes expected = PushArea(second);
  const auto& area = session->pushArea();
  EXPECT_EQ(Bytes(area.begin(), area.begin() + 142),
            Bytes(expected.begin(), expected.begin() + 142));
  EXPECT_EQ(Bytes(area.begin() + 142, area.end()), Bytes(185 - 142, 0));
}

// A boot packet that goes out as nothing, or whose write fails, makes both loaders return 255.
TEST_F(UsbTest, ABootPacketThatCannotBeWrittenFailsTheLoad) {
  meter->zeroWrites = true;
  NameSlot name{};
  EXPECT_EQ(session->LoadUsbParameters(0, false, &name), 255);
  meter->zeroWrites = false;
  meter->writeFails = true;
  EXPECT_EQ(session->LoadDeviceParameters(0), 255);
}

// "V1.09.00" must give kBoardV109 with automatic mode byte 0x21, and "V1.08.03" kBoardOlder with
// 0x63, while the timed mode byte stays 0x01. The acknowledges are 10 for the pushes plus 255 for
// 256 chunks.
TEST_F(UsbTest, LoadWithCalibrationFillsTheRecordAndTellsTheBoard) {
  struct Case {
    const char* firmware;
    std::uint8_t board;
    std::uint8_t automatic;
  };
  const Case cases[] = {{"V1.09.00", kBoardV109, 0x21}, {"V1.08.03", kBoardOlder, 0x63}};
  for (const Case& c : cases) {
    PushFields f;
    queuePushes(*meter, f);
    serveCalibration(Calibration(c.firmware));
    meter->writes.clear();
    ASSERT_EQ(session->LoadDeviceParameters(0), 0);
    const DeviceRecord& r = session->record(0);
    EXPECT_EQ(r.firstPixel, 2);
    EXPECT_EQ(r.lastPixel, 400);
    EXPECT_FLOAT_EQ(r.wavelengthCoefficients[0], 330.0f);
    EXPECT_FLOAT_EQ(r.wavelengthCoefficients[1], 1.15f);
    EXPECT_FLOAT_EQ(r.nonLinearityCoefficients[1], 0.5f);
    EXPECT_FLOAT_EQ(r.nonLinearityCoefficients[7], 0.25f);
    EXPECT_FLOAT_EQ(r.response[0], 1.0f);
    EXPECT_FLOAT_EQ(r.response[400], 1.4f);
    EXPECT_FLOAT_EQ(r.calibrationConstant, 1234.5f);
    EXPECT_EQ(r.darkType, 4);
    EXPECT_FLOAT_EQ(r.responseSlope, 0.125f);
    EXPECT_FLOAT_EQ(r.flickerBaseline, 99.5f);
    EXPECT_FLOAT_EQ(r.auxiliaryOffset, -1.5f);
    EXPECT_EQ(r.darkTables[0][0], -2);
    EXPECT_EQ(r.darkTables[1][0], 7);
    EXPECT_EQ(std::string(r.firmwareText.data(), 8), c.firmware);
    EXPECT_EQ(r.boardCode, c.board);
    EXPECT_EQ(r.modeByteWithTime, 0x01);
    EXPECT_EQ(r.modeByteAutomatic, c.automatic);
    // 10 push acknowledges, then one per calibration chunk but the last.
    EXPECT_EQ(count(kAck), 10 + 255);
  }
}

// A calibration that breaks off after its first chunks leaves the rest empty; it does not
// inherit the firmware, response and constant of the meter loaded before.
TEST_F(UsbTest, AnInterruptedCalibrationKeepsNothingOfAnEarlierMeter) {
  queuePushes(*meter, PushFields{});
  serveCalibration(Calibration("V1.09.00"));
  ASSERT_EQ(session->LoadDeviceParameters(0), 0);
  ASSERT_EQ(session->record(0).boardCode, kBoardV109);

  const Bytes partial = Calibration("V1.09.00");
  queuePushes(*meter, PushFields{});
  meter->onWrite = [&partial, next = 0](FakeDevice& d, std::span<const std::uint8_t> w) mutable {
    const Bytes written(w.begin(), w.end());
    const bool request = written.size() == 12 && written[6] == 0x36;
    // Only chunks 0 to 3, the first 64 bytes, are served this time; partial is captured by
    // reference and outlives the load.
    if ((request && next == 0) || (written == kAck && next > 0 && next < 4)) {
      d.queue(ChunkReply(57, partial.data() + 16 * next, static_cast<std::uint8_t>(next)));
      ++next;
    }
  };
  ASSERT_EQ(session->LoadDeviceParameters(0), 0);
  const DeviceRecord& r = session->record(0);
  EXPECT_FLOAT_EQ(r.response[0], 1.0f);  // from the chunks that came
  // Byte 1600, where response[400] lives, lies beyond the 64 bytes received, so it must read zero
  // along with the constant, dark type and firmware.
  EXPECT_EQ(r.response[400], 0.0f);
  EXPECT_EQ(r.calibrationConstant, 0.0f);
  EXPECT_EQ(r.darkType, 0);
  EXPECT_EQ(r.firmwareText[0], '\0');
  // With no firmware text the board falls back to kBoardOlder and its 0x63 mode byte.
  EXPECT_EQ(r.boardCode, kBoardOlder);
  EXPECT_EQ(r.modeByteAutomatic, 0x63);
}

// Only chunks 0 and 1 of the expected ten arrive: each is acknowledged, then the first time-out
// ends the transfer with the state set to complete and the chunks received kept.
TEST_F(UsbTest, ATransferWhoseLastChunkNeverComesEndsAtTheFirstTimeOut) {
  std::uint8_t data[16] = {1};
  session->setExpectedLastChunk(9);
  meter->queue(ChunkReply(34, data, 0));
  meter->queue(ChunkReply(34, data, 1));
  session->setState(kStateSpectrumTransfer);
  session->CollectUsbChunks(*port);
  EXPECT_EQ(session->state(), kStateComplete);
  EXPECT_EQ(count(kAck), 2);
  EXPECT_EQ(session->chunks()[1][0], 1);
  EXPECT_TRUE(Contains(out.text(), "read USB timeout, please check...\n"));
}

// The session is rebuilt with a limit of 40 chunk replies; the meter answers every write with
// chunk 0, so chunk 50 never comes and the transfer stops after 40 acknowledges.
TEST_F(UsbTest, ABabblingMeterCannotHoldATransferForEver) {
  SessionConfig config;
  config.maxChunkReplies = 40;
  makeSession(config);
  meter = addMeter("ttyACM0");
  session->EnumeratePorts();
  ASSERT_EQ(session->OpenMeterPort(0), 0);
  std::uint8_t data[16] = {};
  meter->onWrite = [&](FakeDevice& d, std::span<const std::uint8_t>) {
    d.queue(ChunkReply(34, data, 0));
  };
  meter->queue(ChunkReply(34, data, 0));
  session->setExpectedLastChunk(50);
  session->setState(kStateSpectrumTransfer);
  session->CollectUsbChunks(*session->connectionPort(0));
  EXPECT_EQ(session->state(), kStateComplete);
  EXPECT_EQ(count(kAck), 40);
}

// A reply cut off by a time-out returns 0, stores nothing and drops its bytes, so the late 16
// bytes cannot be read as the start of the next reply.
TEST_F(UsbTest, ATornReplyIsNotTakenForTheNextOne) {
  std::uint8_t data[16];
  for (std::uint8_t i = 0; i < 16; ++i) data[i] = static_cast<std::uint8_t>(0x10 + i);
  const Bytes chunk = ChunkReply(34, data, 3);
  session->setExpectedLastChunk(3);
  // Ten bytes, a time-out, then the late sixteen.
  meter->queue(Bytes(chunk.begin(), chunk.begin() + 10));
  meter->queueTimeout();
  meter->queue(Bytes(chunk.begin() + 10, chunk.end()));
  session->setState(kStateSpectrumTransfer);
  EXPECT_EQ(session->ReadUsbReply(*port, 26), 0);
  EXPECT_EQ(session->state(), kStateComplete);
  EXPECT_EQ(session->chunks()[3][0], 0);  // nothing stored from the torn reply
  const int discards = meter->discards;
  EXPECT_GE(discards, 1);
  // Stale bytes that arrive later still are flushed when the next command goes out.
  meter->queue({0xde, 0xad});
  meter->queueTimeout();
  // Writing a command first drains pending input up to the time-out marker, so the two stale bytes
  // are dropped with one more discard.
  session->WriteUsbPacket(*port, Session::BuildUsbPacket(kUsbSpectrumTrigger, 0x01));
  EXPECT_EQ(meter->discards, discards + 1);
  ASSERT_EQ(meter->input.size(), 1u);  // only the time-out marker the flush stopped at
  meter->input.clear();
  meter->queue(chunk);
  session->setState(kStateSpectrumTransfer);
  // The complete 26-byte reply for chunk 3 is now stored, so chunks()[3][0] holds data[0], 0x10.
  EXPECT_EQ(session->ReadUsbReply(*port, 26), 1);
  EXPECT_EQ(session->chunks()[3][0], 0x10);
  EXPECT_EQ(session->state(), kStateComplete);
}

// Thirteen 25-byte pushes are read one by one; the last byte of the area, 184, ends up 0xee, while
// only 10 acknowledges and one mode acknowledge are written.
TEST_F(UsbTest, PushesBeyondTheEleventhAreNotStored) {
  const Bytes extra(25, 0xee);
  for (int i = 0; i < 13; ++i) {
    meter->queue(extra);
    session->setState(kStateParameterPush);
    EXPECT_EQ(session->ReadUsbReply(*port, 25), 1);
  }
  EXPECT_EQ(session->pushArea()[184], 0xee);
  EXPECT_EQ(count(kAck), 10);
  EXPECT_EQ(count(kModeAck), 1);
}

// Each pixel p is given the wavelength c0 + c1·p, and the dark window is traced from it. At 200 +
// p, pixel 51 gives 251 nm and pixel 99 gives 299 nm. At 100 + 0.1p, pixel 399 is only 139.9 nm,
// so the window ends at the last pixel. At 320 + p every pixel is above 300 nm, giving 1..20. A
// lastPixel of 9000 is held to 500 and gives the same window as the first case.
TEST_F(UsbTest, WavelengthTableAndDarkWindowFollowTheCoefficients) {
  struct Case {
    float c0, c1;
    std::uint16_t pixelEnd;
    std::uint16_t first, last;
  };
  // clang-format off
  const Case cases[] = {
      {200.0f, 1.0f, 400, 51, 99},     // 251 nm at pixel 51, 299 nm at pixel 99
      {100.0f, 0.1f, 400, 10, 399},    // never above 250 nm
      {320.0f, 1.0f, 400, 1, 20},      // never below 300 nm
      {200.0f, 1.0f, 9000, 51, 99},    // a claimed range beyond the table is held to 500
  };
  // clang-format on
  for (const Case& c : cases) {
    DeviceRecord& r = session->record(0);
    // The record is reset for each case, so the window from the previous case cannot leak in.
    r = DeviceRecord{};
    r.lastPixel = c.pixelEnd;
    r.wavelengthCoefficients = {c.c0, c.c1, 0, 0, 0, 0};
    session->BuildWavelengthTable(0);
    EXPECT_EQ(r.darkWindowFirst, c.first) << c.c0;
    EXPECT_EQ(r.darkWindowLast, c.last) << c.c0;
    EXPECT_FLOAT_EQ(r.pixelWavelengths[10], c.c0 + 10 * c.c1);
  }
}

}  // namespace
}  // namespace meterlink::testing

namespace meterlink::testing {
namespace {

// With the debug flag set, each packet written or read is printed as lowercase hex with no spaces,
// after "TX: " or "RX: "; without the flag a read prints nothing.
TEST_F(UsbTest, DebugModeDumpsEveryPacketInHex) {
  meter->queue({0x00, 0x02, 0xab, 0xcd, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01});
  session->setState(kStateComplete);
  ASSERT_EQ(session->ReadUsbReply(*port, 11), 1);
  EXPECT_FALSE(Contains(out.text(), "RX: "));  // quiet without the debug flag
  session->setDebug(true);
  session->WriteUsbPacket(*port, kBoot);
  meter->queue({0x00, 0x02, 0xab, 0xcd, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01});
  ASSERT_EQ(session->ReadUsbReply(*port, 11), 1);
  EXPECT_TRUE(Contains(out.text(), "TX: 800c0000010001000000370002000101\n"));
  EXPECT_TRUE(Contains(out.text(), "RX: 0002abcd00000000000001\n"));
}

}  // namespace
}  // namespace meterlink::testing
