/*
 * Drives the session's dongle protocol against a scripted fake dongle. Each complete command the
 * library writes is cut out by its 11-bit length, recorded in order, and passed to `respond`,
 * which queues the dongle's reply packets. The tests climb from single packet reads (lengths, the
 * state word, chunk slots, time-outs) through bounded waits, scanning, connecting, disconnecting
 * and reconnecting lost links, up to parameter, spectrum and background loads over BLE. `respond`
 * can be replaced or wrapped in the middle of a test to script a failure. TwoBleMetersTest adds
 * two connected meters that answer with different values, so a test can see which record a lost
 * link touches.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>

#include "meterlink/spectrum_calls.h"
#include "meterlink/tests/session_fixture.h"

namespace meterlink::testing {
namespace {

// One command as the library sent it: class, id, and the payload without its 4-byte header.
struct Command {
  std::uint8_t cls, id;
  Bytes payload;
};

// The last byte is the one the scan's address rule checks: 0x88 and 0x00 are kept without a name.
// The first byte keeps several meters apart.
Bytes Addr(std::uint8_t last, std::uint8_t first = 0x01) {
  return {first, 0x02, 0x03, 0x04, 0x05, last};
}

// A flags structure (2, 1, 6) followed by a name structure of type 9, whose length byte counts the
// type byte plus the name. For "KVX-1" that gives 0x06, 0x09 and five characters.
Bytes NameAd(const std::string& name) {
  Bytes ad{0x02, 0x01, 0x06, static_cast<std::uint8_t>(name.size() + 1), 0x09};
  Append(ad, std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(name.data()),
                                           name.size()));
  return ad;
}

// A class 6 id 0 event. The data length byte is taken from `ad`, so a report built by hand with a
// larger length claims more than the packet holds.
Bytes ScanReport(const Bytes& addr, const Bytes& ad, std::uint8_t packetType = 4) {
  return Packet(
      true, 6, 0,
      Cat({{0xc4, packetType}, addr, {0x00, 0xff, static_cast<std::uint8_t>(ad.size())}, ad}));
}

// A non-zero result is a refusal; the tests use 0x0181.
Bytes ConnectResponse(std::uint16_t result, std::uint8_t handle) {
  return Packet(false, 6, 3, Cat({U16(result), {handle}}));
}
// A status event for `handle`. Its arrival while connecting is what moves the state to connected.
Bytes Status(std::uint8_t handle) {
  return Packet(true, 3, 0,
                Cat({{handle, 0x05}, Addr(0x88), {0x00}, U16(12), U16(100), U16(0), {0xff}}));
}
// The event the session takes as the loss of the link with that handle, whether it was asked for
// or not.
Bytes Disconnected(std::uint8_t handle) { return Packet(true, 3, 4, Cat({{handle}, U16(0x0208)})); }
// Completion event for attribute `chr`. Completions on 36 and 25 complete an exchange; a
// completion on 54 does not.
Bytes Completed(std::uint16_t chr) { return Packet(true, 4, 1, Cat({{0x00}, U16(0), U16(chr)})); }
// An attribute value event on connection 0: the handle, a 0 byte, then the value with a length
// byte in front.
Bytes Value(std::uint16_t handle, const Bytes& value) {
  return Packet(true, 4, 5,
                Cat({{0x00}, U16(handle), {0x00, static_cast<std::uint8_t>(value.size())}, value}));
}
// A response that carries only a 16-bit result code.
Bytes Result(std::uint8_t cls, std::uint8_t id, std::uint16_t r) {
  return Packet(false, cls, id, U16(r));
}

// A dongle the test scripts by command: every complete command the library writes goes to
// `respond`, which queues the dongle's answer.
class BgapiTest : public SessionTest {
 protected:
  void SetUp() override {
    SessionTest::SetUp();
    openDongle({});
  }

  // Every call starts a new session, so a test that loops over cases calls this for a clean state
  // word and connection list.
  void openDongle(SessionConfig config) {
    makeSession(config);
    dongle = addDongle("ttyACM1");
    // The same length parsing as the fixture in the parameter load tests: the low 3 bits of byte 0
    // and byte 1 give the payload size.
    dongle->onWrite = [this](FakeDevice& d, std::span<const std::uint8_t> bytes) {
      Append(pending, bytes);
      while (pending.size() >= 4) {
        const std::size_t len = ((pending[0] & 7u) << 8) | pending[1];
        if (pending.size() < 4 + len) break;
        Command c{
            pending[2], pending[3],
            Bytes(pending.begin() + 4, pending.begin() + 4 + static_cast<std::ptrdiff_t>(len))};
        pending.erase(pending.begin(), pending.begin() + 4 + static_cast<std::ptrdiff_t>(len));
        // Commands are recorded even when no responder is set, so a test can check what was sent
        // to a silent dongle.
        commands.push_back(c);
        if (respond) respond(d, c);
      }
    };
    session->EnumeratePorts();
    ASSERT_EQ(session->OpenDonglePort(), 1);
    // Sleeps and time spent opening the port are cleared, so clock checks see only what the test
    // itself triggers.
    clock.sleeps.clear();
    clock.total = 0;
  }

  int countCommands(std::uint8_t cls, std::uint8_t id) const {
    int n = 0;
    for (const Command& c : commands) n += (c.cls == cls && c.id == id);
    return n;
  }

  // A dongle that scans: scan parameters and end_procedure answered, gap_discover answered
  // and followed by `reports`.
  void scanningDongle(std::vector<Bytes> reports, int refuseDiscover = 0) {
    // `mutable` lets refuseDiscover count down across calls. The post-decrement refuses the first
    // `refuseDiscover` discover commands and answers the later ones; with 1, the first is refused
    // and the second proceeds.
    respond = [reports, refuseDiscover, this](FakeDevice& d, const Command& c) mutable {
      if (c.cls == 6 && c.id == 7) d.queue(Result(6, 7, 0));
      if (c.cls == 6 && c.id == 4) d.queue(Result(6, 4, 0));
      if (c.cls == 6 && c.id == 2) {
        if (refuseDiscover-- > 0) {
          d.queue(Result(6, 2, 0x0181));
          return;
        }
        d.queue(Result(6, 2, 0));
        for (const Bytes& r : reports) d.queue(r);
      }
    };
  }

  // A dongle that accepts connections (handles from `handles` in turn) and serves writes.
  void connectingDongle(std::vector<std::uint8_t> handles) {
    respond = [handles, this](FakeDevice& d, const Command& c) mutable {
      if (c.cls == 6 && c.id == 3) {
        // Handles are handed out in the order given. When the list runs out, every further connect
        // gets handle 9.
        const std::uint8_t h = handles.empty() ? 9 : handles.front();
        if (!handles.empty()) handles.erase(handles.begin());
        d.queue(ConnectResponse(0, h));
        d.queue(Status(h));
      } else if (c.cls == 4 && c.id == 5) {
        // A write gets a response for its connection, then a completion on the attribute written,
        // read from payload bytes 1-2.
        d.queue(Packet(false, 4, 5, Cat({{c.payload[0]}, U16(0)})));
        d.queue(Completed(static_cast<std::uint16_t>(c.payload[1] | (c.payload[2] << 8))));
      } else if (c.cls == 3 && c.id == 0) {
        d.queue(Packet(false, 3, 0, Cat({{c.payload[0]}, U16(0)})));
        // A requested disconnect is answered and then confirmed by a disconnected event for the
        // same handle.
        d.queue(Disconnected(c.payload[0]));
      }
    };
  }

  void foundBle(std::initializer_list<Bytes> addresses) {
    std::vector<Bytes> reports;
    int i = 0;
    for (const Bytes& a : addresses)
      reports.push_back(ScanReport(a, NameAd("KVX-" + std::to_string(i++))));
    scanningDongle(reports);
    session->ScanBleDevices();
    ASSERT_EQ(session->found().bleCount, addresses.size());
    // Commands are cleared so that later counts and indexes start at the first command after the
    // scan.
    commands.clear();
  }

  std::shared_ptr<FakeDevice> dongle;
  Bytes pending;
  std::vector<Command> commands;
  std::function<void(FakeDevice&, const Command&)> respond;
};

TEST_F(BgapiTest, ReadingAPacketGivesHandledTimeOutOrFailure) {
  struct Case {
    const char* what;
    std::function<void(FakeDevice&)> script;
    int result;
    int state;
    const char* line;
  };
  // clang-format off
  const Case cases[] = {
      {"nothing arrives", [](FakeDevice&) {}, -1, 1, "read BT timeout, please check...\n"},
      {"port gone", [](FakeDevice& d) { d.queueFailure(); }, 1, 1, "Reading header failed"},
      {"header without its payload", [](FakeDevice& d) { d.queue({0x00, 0x02, 0x06, 0x07}); }, 1, 1,
       "Reading data failed"},
      {"message outside the set", [](FakeDevice& d) { d.queue(Packet(true, 9, 0, {})); }, 1, 1,
       "錯誤: ?到??的回傳訊息\n"},
      {"known message", [](FakeDevice& d) { d.queue(Result(6, 4, 0)); }, 0, kStateScanStepDone, ""},
      // A message too short for its fields is dropped, not acted on.
      {"procedure_completed cut short", [](FakeDevice& d) { d.queue(Packet(true, 4, 1, {0x00, 0x00})); }, 0,
       1, ""},
  };
  // clang-format on
  for (const Case& c : cases) {
    // Each case gets a new session, so one case's failed read or state change cannot carry into
    // the next.
    openDongle({});
    out.clear();
    c.script(*dongle);
    EXPECT_EQ(session->ReadBgapiPacket(), c.result) << c.what;
    EXPECT_EQ(session->state(), c.state) << c.what;
    EXPECT_TRUE(Contains(out.text(), c.line)) << c.what << ": " << out.text();
  }
}

TEST_F(BgapiTest, TheWholeElevenBitPayloadIsReadSoTheNextPacketStaysInStep) {
  // 260-byte payload: an attribute value of 255 bytes. Taking byte 1 alone as the length
  // would read 4 bytes and take the rest for packets.
  dongle->queue(Value(16, Bytes(255, 0x80)));
  // If the first packet were read short, the leftover value bytes would be parsed as headers and
  // this result would never be seen.
  dongle->queue(Result(6, 4, 0));
  EXPECT_EQ(session->ReadBgapiPacket(), 0);
  EXPECT_EQ(session->ReadBgapiPacket(), 0);
  EXPECT_EQ(session->state(), kStateScanStepDone);
  // The input ends empty only when both packets were consumed to their last byte.
  EXPECT_TRUE(dongle->input.empty());
}

TEST_F(BgapiTest, HandlersMoveTheStateWord) {
  struct Case {
    const char* what;
    int before;
    Bytes packet;
    int after;
  };
  // clang-format off
  const Case cases[] = {
      {"discover accepted", kStateScanSent, Result(6, 2, 0), kStateScanSent},
      {"discover refused", kStateScanSent, Result(6, 2, 0x0181), kStateDiscoverRefused},
      {"connect refused", kStateConnecting, ConnectResponse(0x0181, 0), kStateConnectRefused},
      {"connect accepted while connecting", kStateConnecting, ConnectResponse(0, 1), kStateConnecting},
      {"connect accepted while reconnecting", kStateReconnecting, ConnectResponse(0, 1), kStateConnected},
      {"end procedure", kStateScanSent, Result(6, 4, 0), kStateScanStepDone},
      {"scan parameters", kStateScanSent, Result(6, 7, 0), kStateScanStepDone},
      {"connection status", kStateConnecting, Status(2), kStateConnected},
      {"procedure on 36 completed", kStateNotifySent, Completed(36), kStateComplete},
      {"procedure on 25 completed", kStateWriteSent, Completed(25), kStateComplete},
      {"procedure on 54 completed", kStateCalibrationTransfer, Completed(54), kStateCalibrationTransfer},
      {"pixel range value", kStateReadSent, Value(19, {0, 0, 0x90, 0x01}), kStateComplete},
      {"value of handle 16", kStateReadSent, Value(16, {1, 0}), kStateReadSent},
      {"boot event", kStateReadSent, Packet(true, 0, 0, Bytes(12, 0)), kStateReadSent},
  };
  // clang-format on
  for (const Case& c : cases) {
    // setState puts each case in its own starting state, so the cases do not depend on their
    // order.
    session->setState(c.before);
    dongle->queue(c.packet);
    ASSERT_EQ(session->ReadBgapiPacket(), 0) << c.what;
    EXPECT_EQ(session->state(), c.after) << c.what;
  }
  // The value of handle 19 is kept whole: 4 bytes.
  EXPECT_EQ(session->attributeValue(19).size(), 4u);
}

TEST_F(BgapiTest, ChunkValuesLandInTheirSlotsAndShortOnesAreDropped) {
  Bytes data(16);
  for (std::size_t i = 0; i < 16; ++i) data[i] = static_cast<std::uint8_t>(0xa0 + i);
  // The spectrum transfer completes when the chunk with index 5 arrives, whatever arrived before
  // it.
  session->setExpectedLastChunk(5);
  session->setState(kStateSpectrumTransfer);
  // 16 data bytes, then the index byte 3, which picks slot 3.
  dongle->queue(Value(34, Cat({data, {3}})));
  dongle->queue(Value(34, Bytes{1, 2, 3, 4, 7}));  // no room for 16 bytes and an index
  ASSERT_EQ(session->ReadBgapiPacket(), 0);
  ASSERT_EQ(session->ReadBgapiPacket(), 0);
  EXPECT_EQ(session->state(), kStateSpectrumTransfer);
  EXPECT_EQ(Bytes(session->chunks()[3].begin(), session->chunks()[3].end()), data);
  // The 5-byte value has no room for 16 bytes and an index, so slot 7 stays zero and the state
  // does not move.
  EXPECT_EQ(session->chunks()[7][0], 0);
  dongle->queue(Value(34, Cat({data, {5}})));
  ASSERT_EQ(session->ReadBgapiPacket(), 0);
  EXPECT_EQ(session->state(), kStateComplete);
  session->setState(kStateCalibrationTransfer);
  // Calibration chunks go to slots from kCalibrationSlotBase on, and index 255 ends that transfer.
  dongle->queue(Value(57, Cat({data, {255}})));
  ASSERT_EQ(session->ReadBgapiPacket(), 0);
  EXPECT_EQ(session->state(), kStateComplete);
  // Byte 15 of the chunk is 0xa0 + 15 = 0xaf.
  EXPECT_EQ(session->chunks()[kCalibrationSlotBase + 255][15], 0xaf);
}

TEST_F(BgapiTest, WaitsEndOnTheirStateOrAFailureAndAreBounded) {
  SessionConfig config;
  config.maxConsecutiveTimeouts = 3;
  config.maxPacketsPerWait = 50;
  openDongle(config);
  // One time-out does not end a wait.
  dongle->queueTimeout();
  dongle->queue(Completed(36));
  // One time-out followed by the completion is not enough to end the wait, so the wait returns
  // true.
  EXPECT_TRUE(session->WaitForState(kStateComplete));
  // A silent dongle: three time-outs in a row.
  session->setState(kStateReadSent);
  // Nothing is queued, so the wait sees three time-outs in a row and returns false.
  EXPECT_FALSE(session->WaitForState(kStateComplete));
  // A babbling dongle: packets that never bring the state.
  for (int i = 0; i < 200; ++i) dongle->queue(Completed(54));
  EXPECT_FALSE(session->WaitForState(kStateComplete));
  EXPECT_EQ(dongle->input.size(), 150u);
  // A read failure.
  dongle->input.clear();
  dongle->queueFailure();
  // A read failure ends the wait at once with false.
  EXPECT_FALSE(session->WaitForState(kStateComplete));
}

TEST_F(BgapiTest, ATornHeaderIsFlushedBeforeTheNextCommand) {
  // 0x80 0x16 is half a header, and the time-out cuts it off.
  dongle->queue({0x80, 0x16});  // half a header, then silence
  dongle->queueTimeout();
  dongle->queue({0x04, 0x05, 0x00});  // its late rest
  // The time-out returns -1, and the input is discarded so the late rest is not taken for a new
  // header.
  EXPECT_EQ(session->ReadBgapiPacket(), -1);
  const int discards = dongle->discards;
  EXPECT_GE(discards, 1);
  // Stale bytes that arrive after that discard are still waiting when the next command goes out.
  dongle->queue({0x99, 0x99});  // more of the torn packet, arriving later still
  dongle->queueTimeout();
  // Sending discards pending input first, which drops the 0x99 bytes before the reply can arrive
  // behind them.
  session->SendBgapiMessage(bgapi::GapEndProcedure());
  EXPECT_EQ(dongle->discards, discards + 1);
  dongle->queue(Result(6, 4, 0));
  // The queued time-out is still read first. The result after it then parses cleanly.
  EXPECT_EQ(session->ReadBgapiPacket(), -1);  // the time-out marker
  EXPECT_EQ(session->ReadBgapiPacket(), 0);
  EXPECT_EQ(session->state(), kStateScanStepDone);
}

TEST_F(BgapiTest, ScanKeepsMetersByNameOrAddressOnce) {
  struct Case {
    const char* what;
    Bytes report;
    bool kept;
  };
  // clang-format off
  const Case cases[] = {
      {"meter name", ScanReport(Addr(0x12), NameAd("KVX-100 A")), true},
      {"other meter family", ScanReport(Addr(0x12), NameAd("xxKVTyy")), true},
      {"no name, maker's address 0x88", ScanReport(Addr(0x88), {0x02, 0x01, 0x06}), true},
      {"no name, maker's address 0x00", ScanReport(Addr(0x00), {}), true},
      {"no name, other address", ScanReport(Addr(0x12), {0x02, 0x01, 0x06}), false},
      {"other name", ScanReport(Addr(0x12), NameAd("Phone")), false},
      {"advertisement, not a scan response", ScanReport(Addr(0x88), NameAd("KVX-1"), 0), false},
      // The name structure runs past the data: the walk ends without a name.
      {"name past the data", ScanReport(Addr(0x12), {0x09, 0x09, 'K', 'V', 'X'}), false},
      {"empty structure skipped", ScanReport(Addr(0x12), Cat({{0x00}, NameAd("KVZ-2")})), true},
      // The data array claims more than the packet holds: the whole report is skipped.
      {"truncated report", Packet(true, 6, 0, Cat({{0xc4, 4}, Addr(0x88), {0x00, 0xff, 0x20, 0x02, 0x01, 0x06}})),
       false},
  };
  // clang-format on
  for (const Case& c : cases) {
    openDongle({});
    commands.clear();
    // Each report comes twice. A count of one shows that a second report from the same address
    // adds nothing.
    scanningDongle({c.report, c.report});  // the second copy is ignored
    out.clear();
    const int found = session->ScanBleDevices();
    EXPECT_EQ(session->found().bleCount, c.kept ? 1 : 0) << c.what;
    // The scan returns the number of meters kept, and 255 when it keeps none.
    EXPECT_EQ(found, c.kept ? 1 : 255) << c.what;
    EXPECT_TRUE(Contains(out.text(), "Discove device done\n")) << c.what;
    EXPECT_EQ(countCommands(6, 4), 1) << c.what;  // ended after its 11 packets
  }
}

TEST_F(BgapiTest, ScanSendsItsCommandsAndStoresNamesAfterTheUsbMeters) {
  // One USB meter found already: BLE names follow it in the name list.
  auto meter = addMeter("ttyACM0");
  session->EnumeratePorts();
  ASSERT_EQ(session->found().usbCount, 1);
  // The 24-character name is cut to fit a 16-character name slot and its terminating zero.
  const Bytes longName = NameAd("KVX-LONG-NAME-0123456789");
  scanningDongle(
      {ScanReport(Addr(0x88, 0xaa), longName), ScanReport(Addr(0x88, 0xbb), NameAd("KVQ-2"))});
  EXPECT_EQ(session->ScanBleDevices(), 2);
  EXPECT_EQ(foundName(1), "KVX-LONG-NAME-01");  // 16 characters and the zero
  EXPECT_EQ(foundName(2), "KVQ-2");
  // Addresses are kept in the order the reports arrived; 0xaa is the first byte of the first
  // report's address.
  EXPECT_EQ(session->found().bleAddresses[0][0], 0xaa);
  ASSERT_GE(commands.size(), 3u);
  EXPECT_EQ(commands[0].payload, (Bytes{0x6b, 0x00, 0x52, 0x00, 0x01}));
  EXPECT_EQ(commands[1].cls, 6);
  EXPECT_EQ(commands[1].id, 2);
  // The second command is the discover (class 6, id 2) with a payload of 1.
  EXPECT_EQ(commands[1].payload, Bytes{0x01});
  EXPECT_EQ(countCommands(6, 4), 1);
  // Reports arriving after the scan add nothing.
  dongle->queue(ScanReport(Addr(0x88, 0xcc), NameAd("KVZ-3")));
  // The late report is read and handled, but it is not added to the list.
  EXPECT_EQ(session->ReadBgapiPacket(), 0);
  EXPECT_EQ(session->found().bleCount, 2);
}

TEST_F(BgapiTest, TheScanEndsAfterElevenPackets) {
  // The discover response and ten reports make eleven packets; later reports are not taken.
  std::vector<Bytes> reports;
  // Twelve reports with distinct addresses. The discover result and the first ten reports make the
  // eleven packets the scan reads, so only ten meters are kept.
  for (std::uint8_t i = 0; i < 12; ++i) {
    reports.push_back(ScanReport(Addr(0x88, i), NameAd("KVX-" + std::to_string(i))));
  }
  scanningDongle(reports);
  EXPECT_EQ(session->ScanBleDevices(), 10);
  // One dot is printed for each packet read during the scan: 11.
  EXPECT_EQ(std::count(out.text().begin(), out.text().end(), '.'), 11);
  EXPECT_EQ(countCommands(6, 4), 1);
  // The tenth meter is the last one kept; KVX-10 and KVX-11 remain unread.
  EXPECT_EQ(foundName(9), "KVX-9");
}

TEST_F(BgapiTest, ASecondScanFindsTheMetersAgain) {
  // The end of each scan is answered; an answer left unread would end the next scan early.
  scanningDongle(
      {ScanReport(Addr(0x88, 1), NameAd("KVX-1")), ScanReport(Addr(0x88, 2), NameAd("KVX-2"))});
  EXPECT_EQ(session->ScanBleDevices(), 2);
  // The answer to the end of the first scan was read, so nothing is left over to end the second
  // scan early.
  EXPECT_TRUE(dongle->input.empty());
  int count = -1;
  // DiscoverDevices returns 0 and reports the count through its pointer.
  ASSERT_EQ(session->DiscoverDevices(&count), 0);
  EXPECT_EQ(count, 2);
}

TEST_F(BgapiTest, ABleMeterAlsoOnUsbIsListedOnceAsTheUsbMeter) {
  auto meter = addMeter("ttyACM0");
  PushFields f;
  // The USB meter reports, through its pushes, the same name that one BLE report carries.
  f.name = "KVX-SAME-000001";
  queuePushes(*meter, f);
  scanningDongle({ScanReport(Addr(0x88), NameAd("KVX-SAME-000001")),
                  ScanReport(Addr(0x88, 9), NameAd("KVX-OTHER"))});
  int count = 0;
  ASSERT_EQ(session->DiscoverDevices(&count), 0);
  // Two entries: the USB meter, and the BLE meter with a different name. The BLE report that
  // repeats the USB name is dropped.
  EXPECT_EQ(count, 2);
  EXPECT_EQ(foundName(0), "KVX-SAME-000001");
  EXPECT_EQ(foundName(1), "KVX-OTHER");
}

TEST_F(BgapiTest, ARefusedDiscoveryIsStartedAgain) {
  scanningDongle({ScanReport(Addr(0x88), NameAd("KVX-1"))}, 1);
  EXPECT_EQ(session->ScanBleDevices(), 1);
  EXPECT_EQ(countCommands(6, 2), 2);
  // Between the refused discover and the second try there is exactly one 10 ms sleep.
  EXPECT_EQ(clock.sleeps, std::vector<std::uint32_t>{10});
}

TEST_F(BgapiTest, ConnectAddsTheConnectionWithTheDonglesHandleAndSwitchesNotificationsOn) {
  foundBle({Addr(0x88)});
  connectingDongle({4});
  session->ConnectBleDevice(0);
  ASSERT_EQ(session->connectedCount(), 1);
  EXPECT_EQ(session->connection(0).type, Transport::Ble);
  // The connection keeps the handle the dongle gave (4), not its index in the list.
  EXPECT_EQ(session->bleHandle(0), 4);
  ASSERT_EQ(countCommands(4, 5), 2);
  // The payload is connection 4, attribute 36 little-endian, a length of 2, and the value 1, 0.
  // The second write is the same on attribute 59.
  EXPECT_EQ(commands[1].payload, (Bytes{4, 36, 0, 2, 1, 0}));
  EXPECT_EQ(commands[2].payload, (Bytes{4, 59, 0, 2, 1, 0}));
  // A 400 ms sleep follows each of the two writes.
  EXPECT_EQ(clock.sleeps, (std::vector<std::uint32_t>{400, 400}));
  // The connect payload starts with the six-byte address, so later tests read the target meter
  // from its first six bytes.
  EXPECT_EQ(commands[0].payload, (Cat({Addr(0x88), {0x00}, U16(10), U16(15), U16(100), U16(0)})));
}

TEST_F(BgapiTest, RefusedConnectionsAreRetriedABoundedNumberOfTimes) {
  struct Case {
    int refusals;
    int expectedAttempts;
    int connected;
  };
  // Two refusals lead to a third attempt that succeeds. A hundred refusals stop after five
  // attempts with nothing connected.
  const Case cases[] = {{2, 3, 1}, {100, 5, 0}};
  for (const Case& c : cases) {
    openDongle({});
    foundBle({Addr(0x88)});
    int refusals = c.refusals;
    respond = [&](FakeDevice& d, const Command& cmd) {
      if (cmd.cls == 6 && cmd.id == 3) {
        if (refusals-- > 0) {
          d.queue(ConnectResponse(0x0181, 0));
        } else {
          d.queue(ConnectResponse(0, 1));
          d.queue(Status(1));
        }
      } else if (cmd.cls == 4 && cmd.id == 5) {
        // The completion takes only the low byte of the attribute; the attributes written here all
        // fit in one byte.
        d.queue(Completed(static_cast<std::uint16_t>(cmd.payload[1])));
      }
    };
    session->ConnectBleDevice(0);
    EXPECT_EQ(countCommands(6, 3), c.expectedAttempts);
    EXPECT_EQ(session->connectedCount(), c.connected);
  }
  // Given up: the dongle's pending attempt is stopped.
  EXPECT_EQ(countCommands(6, 4), 1);
}

TEST_F(BgapiTest, ASilentDongleEndsTheConnectWithoutAConnection) {
  foundBle({Addr(0x88)});
  respond = nullptr;
  // Without a responder the connect times out, and no connection is added.
  session->ConnectBleDevice(0);
  EXPECT_EQ(session->connectedCount(), 0);
  dongle->queueFailure();
  // A read failure ends this connect too, and the message for it is printed.
  session->ConnectBleDevice(0);
  EXPECT_EQ(session->connectedCount(), 0);
  EXPECT_TRUE(Contains(out.text(), "in connect device bt"));
}

TEST_F(BgapiTest, OnlyAFailedDongleIsLetGoAndItsBleLinksWithIt) {
  foundBle({Addr(0x88)});
  connectingDongle({4});
  session->ConnectBleDevice(0);
  ASSERT_EQ(session->connectedCount(), 1);
  // Time-outs are a silent dongle, not a missing one: it stays.
  dongle->queueTimeout();
  // A time-out returns -1 but does not mark the dongle as failed.
  EXPECT_EQ(session->ReadBgapiPacket(), -1);
  EXPECT_FALSE(session->dongleFailed());
  // An open while the dongle is healthy keeps the port as it is: there is still one open and the
  // link stays.
  EXPECT_EQ(session->OpenDonglePort(), 1);
  EXPECT_EQ(dongle->opens, 1);
  EXPECT_EQ(session->connectedCount(), 1);
  // A write that fails marks it as much as a read that fails.
  dongle->writeFails = true;
  session->SendBgapiMessage(bgapi::GapEndProcedure());
  EXPECT_TRUE(session->dongleFailed());
  dongle->writeFails = false;
  // The next open lets it go with the link it held, and opens the port afresh.
  EXPECT_EQ(session->OpenDonglePort(), 1);
  EXPECT_EQ(dongle->opens, 2);
  EXPECT_TRUE(dongle->isOpen);
  EXPECT_FALSE(session->dongleFailed());
  EXPECT_EQ(session->connectedCount(), 0);
  EXPECT_EQ(session->bleConnectionCount(), 0);
  // A header read that fails marks it too.
  dongle->queueFailure();
  // A failed header read returns 1 and marks the dongle again.
  EXPECT_EQ(session->ReadBgapiPacket(), 1);
  EXPECT_TRUE(session->dongleFailed());
}

TEST_F(BgapiTest, ALostDongleIsReleasedWithItsLinksAndAConnectOpensItAgain) {
  struct Case {
    const char* what;
    std::function<void(Session&, FakeDevice&)> lose;
    bool released;
  };
  // clang-format off
  const Case cases[] = {
      {"a read failed", [](Session& s, FakeDevice& d) { d.queueFailure(); s.ReadBgapiPacket(); }, true},
      {"a write failed", [](Session& s, FakeDevice& d) {
         d.writeFails = true;
         s.SendBgapiMessage(bgapi::GapEndProcedure());
         d.writeFails = false;
       }, true},
      {"the port hung up, nothing read yet", [](Session&, FakeDevice& d) { d.hungUp = true; }, true},
      {"the dongle is only silent", [](Session& s, FakeDevice& d) { d.queueTimeout(); s.ReadBgapiPacket(); }, false},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    openDongle({});
    foundBle({Addr(0x88)});
    // The first connect gets handle 4, and the connect after the release gets 6.
    connectingDongle({4, 6});
    session->ConnectBleDevice(0);
    ASSERT_EQ(session->connectedCount(), 1);
    c.lose(*session, *dongle);
    // Only a failed or hung-up dongle is released. A dongle that only timed out keeps its port and
    // its link.
    session->ReleaseLostDongle();
    EXPECT_EQ(session->dongleOpen(), !c.released);
    EXPECT_EQ(dongle->isOpen, !c.released);
    EXPECT_EQ(session->connectedCount(), c.released ? 0 : 1);
    if (!c.released) continue;
    // While the dongle is away, a connect finds no port to open and sends nothing.
    dongle->input.clear();
    // With the dongle gone, the connect cannot open the port, so it records no command at all.
    dongle->hungUp = false;
    dongle->present = false;
    commands.clear();
    session->ConnectBleDevice(0);
    EXPECT_EQ(session->connectedCount(), 0);
    EXPECT_FALSE(session->dongleOpen());
    EXPECT_TRUE(commands.empty());
    // Back: the found list stays, and a connect to the meter opens the dongle's port again.
    dongle->present = true;
    // The connect reopens the port itself and then connects: one connect command and the new
    // handle 6.
    session->ConnectBleDevice(0);
    EXPECT_EQ(dongle->opens, 2);
    EXPECT_FALSE(session->dongleFailed());
    ASSERT_EQ(session->connectedCount(), 1);
    EXPECT_EQ(session->bleHandle(0), 6);
    EXPECT_EQ(countCommands(6, 3), 1);
  }
}

TEST_F(BgapiTest, DisconnectingTheFirstConnectionLeavesTheOthersHandle) {
  foundBle({Addr(0x88, 0xa1), Addr(0x88, 0xa2)});
  // The dongle hands out handle 0, then 1, then 0 again for the reconnect.
  connectingDongle({0, 1, 0});
  session->ConnectBleDevice(0);
  session->ConnectBleDevice(1);
  ASSERT_EQ(session->connectedCount(), 2);
  // A requested disconnect sends a class 3 command. The second meter moves down to index 0 and
  // keeps handle 1.
  session->DisconnectBleDevice(0);
  EXPECT_EQ(commands.back().cls, 3);
  ASSERT_EQ(session->connectedCount(), 1);  // lowered once
  EXPECT_EQ(session->bleConnectionCount(), 1);
  EXPECT_EQ(session->bleHandle(0), 1);
  // The dongle gives handle 0 again; the two connections stay apart.
  session->ConnectBleDevice(0);
  ASSERT_EQ(session->connectedCount(), 2);
  EXPECT_EQ(session->bleHandle(0), 1);
  EXPECT_EQ(session->bleHandle(1), 0);
  commands.clear();
  session->DisconnectBleDevice(0);
  ASSERT_EQ(commands.size(), 1u);
  // Disconnecting index 0 sends that entry's handle (1), not the index.
  EXPECT_EQ(commands[0].payload, Bytes{1});
  EXPECT_EQ(session->bleHandle(0), 0);
}

TEST_F(BgapiTest, ALostLinkIsReconnectedToItsOwnMeter) {
  foundBle({Addr(0x88, 0xa1), Addr(0x88, 0xa2)});
  // The reconnect receives handle 7, so the test can tell it apart from the two original links.
  connectingDongle({0, 1, 7});
  session->ConnectBleDevice(0);
  session->ConnectBleDevice(1);
  commands.clear();
  // The first meter's link drops during a read on the second.
  dongle->queue(Disconnected(0));
  session->setState(kStateReadSent);
  auto serve = respond;
  respond = [&](FakeDevice& d, const Command& c) {
    serve(d, c);
    // The reconnect's connect command also brings the value of handle 19, which completes the read
    // being waited on.
    if (c.cls == 6 && c.id == 3) d.queue(Value(19, {0, 0, 0x90, 0x01}));
  };
  EXPECT_TRUE(session->WaitForState(kStateComplete));
  ASSERT_EQ(countCommands(6, 3), 1);
  // The session reconnects the meter that was lost, recognised by its own address (first byte
  // 0xa1) and not by the other meter's.
  EXPECT_EQ(Bytes(commands[0].payload.begin(), commands[0].payload.begin() + 6), Addr(0x88, 0xa1));
  ASSERT_EQ(session->connectedCount(), 2);
  EXPECT_EQ(session->bleHandle(0), 7);  // same index, new handle
  EXPECT_EQ(session->bleHandle(1), 1);
}

// The first meter's link drops inside an exchange with the second meter, and the dongle
// answers that exchange while the first link is being reconnected (before the connect
// result). The answer belongs to the interrupted exchange: it completes it, and it does not
// disturb the reconnect either.
TEST_F(BgapiTest, AReplyArrivingDuringAReconnectCompletesTheInterruptedExchange) {
  struct Case {
    const char* name;
    bool write;        // a write of the integration time, else a read of attribute 42
    bool statusEvent;  // the dongle reports the new link's status after the connect result
    bool refused;      // the dongle refuses the reconnect
  } cases[] = {
      {"read", false, true, false},
      {"read, no status event", false, false, false},
      {"read, reconnect refused", false, false, true},
      {"write", true, true, false},
  };
  Bytes wavelength(16, 0);
  PutFloat(wavelength, 0, 222.0f);
  for (const Case& k : cases) {
    SetUp();
    foundBle({Addr(0x88, 0xa1), Addr(0x88, 0xa2)});
    connectingDongle({0, 1});
    session->ConnectBleDevice(0);
    session->ConnectBleDevice(1);
    ASSERT_EQ(session->connectedCount(), 2) << k.name;
    commands.clear();
    const Bytes reply =
        k.write ? Completed(handle::kIntegrationTime) : Value(handle::kWavelength03, wavelength);
    respond = [k, reply](FakeDevice& d, const Command& c) {
      // Only class-4 commands on connection 1 trigger the drop of link 0. A write gets its
      // response first, a read gets nothing before the drop.
      if (c.cls == 4 && c.payload[0] == 1) {
        if (c.id == 5) d.queue(Packet(false, 4, 5, Cat({{1}, U16(0)})));
        d.queue(Disconnected(0));  // the exchange's own reply is held back until the reconnect
      } else if (c.cls == 6 && c.id == 3) {
        // The held-back answer comes before the connect result, so it arrives while the reconnect
        // is still going on.
        d.queue(reply);
        d.queue(ConnectResponse(k.refused ? 0x0181 : 0, 7));
        if (k.statusEvent) d.queue(Status(7));
      }
    };
    const std::uint8_t time[2] = {100, 0};
    if (k.write) {
      // The write returns 0: it was completed by the held-back completion.
      EXPECT_EQ(session->WriteAttribute(1, handle::kIntegrationTime, time), 0) << k.name;
    } else {
      EXPECT_EQ(session->ReadAttribute(1, handle::kWavelength03), 0) << k.name;
      const auto value = session->attributeValue(handle::kWavelength03);
      EXPECT_EQ(Bytes(value.begin(), value.end()), wavelength) << k.name;
    }
    EXPECT_EQ(session->state(), kStateComplete) << k.name;
    // The reconnect is tried once and, when refused, is not retried inside the exchange.
    EXPECT_EQ(countCommands(6, 3), 1) << k.name;
    if (k.refused) {
      ASSERT_EQ(session->connectedCount(), 1) << k.name;
      // A refused reconnect removes the first meter, so the second moves down to index 0 with its
      // handle 1.
      EXPECT_EQ(session->bleHandle(0), 1) << k.name;  // the second meter moved down
    } else {
      ASSERT_EQ(session->connectedCount(), 2) << k.name;
      EXPECT_EQ(session->bleHandle(0), 7) << k.name;  // the first meter, reconnected
      EXPECT_EQ(session->bleHandle(1), 1) << k.name;
    }
  }
}

TEST_F(BgapiTest, ALinkLostDuringARequestedDisconnectIsNotTakenForIt) {
  foundBle({Addr(0x88, 0xa1), Addr(0x88, 0xa2)});
  // Handle 6 goes to the reconnect of the second meter.
  connectingDongle({0, 1, 6});
  session->ConnectBleDevice(0);
  session->ConnectBleDevice(1);
  commands.clear();
  // The second meter's link drops just before the dongle confirms the first one's end.
  auto serve = respond;
  respond = [&](FakeDevice& d, const Command& c) {
    // The second link's loss is queued before the dongle's answer to the disconnect, so it arrives
    // first.
    if (c.cls == 3 && c.id == 0) d.queue(Disconnected(1));
    serve(d, c);
  };
  session->DisconnectBleDevice(0);
  // The first meter is gone as requested. The second was lost and reconnected with handle 6, and
  // it moves down to index 0.
  ASSERT_EQ(session->connectedCount(), 1);
  EXPECT_EQ(session->bleHandle(0), 6);  // the second meter, reconnected
  ASSERT_EQ(countCommands(6, 3), 1);
  // commands[0] is the disconnect and commands[1] the reconnect, which goes to the second meter's
  // address.
  EXPECT_EQ(Bytes(commands[1].payload.begin(), commands[1].payload.begin() + 6), Addr(0x88, 0xa2));
}

TEST_F(BgapiTest, BleParameterLoadReadsTheAttributesAndTheCalibration) {
  foundBle({Addr(0x88)});
  connectingDongle({2});
  session->ConnectBleDevice(0);
  ASSERT_EQ(session->connectedCount(), 1);
  Bytes cal(4096, 0);
  PutFloat(cal, 0, 2.5f);
  PutFloat(cal, 401 * 4, 777.0f);
  std::memcpy(cal.data() + 406 * 4, "V1.09.00", 8);
  auto floats = [](std::initializer_list<float> values) {
    Bytes b(values.size() * 4);
    std::size_t i = 0;
    for (float v : values) PutFloat(b, 4 * i++, v);
    return b;
  };
  // The meter answers every read but the one of attribute 48, which completes empty.
  respond = [&](FakeDevice& d, const Command& c) {
    const std::uint16_t h = static_cast<std::uint16_t>(c.payload[1] | (c.payload[2] << 8));
    if (c.cls == 4 && c.id == 4) {
      // Pixels 3 to 400 (0x0190 little-endian).
      if (h == 19) d.queue(Value(19, {3, 0, 0x90, 0x01}));
      // Four floats fill wavelength coefficients 0-3, and handle 45's two floats fill coefficients
      // 4 and 5.
      if (h == 42) d.queue(Value(42, floats({300.0f, 1.5f, 0.25f, 0.125f})));
      if (h == 45) d.queue(Value(45, floats({0.0625f, 0.03125f})));
      // Handle 48 gets a completion and no value, so that read fails.
      if (h == 48) d.queue(Completed(19));
    } else if (c.cls == 4 && c.id == 5 && h == 54) {
      for (int i = 0; i < 256; ++i) {
        Bytes v(cal.begin() + 16 * i, cal.begin() + 16 * (i + 1));
        v.push_back(static_cast<std::uint8_t>(i));
        d.queue(Value(57, v));
      }
    }
  };
  // The 9.0 planted here must be overwritten with zero when the read of 48 fails, so a failed read
  // leaves no old value behind.
  session->record(0).nonLinearityCoefficients[0] = 9.0f;
  ASSERT_EQ(session->LoadDeviceParameters(0), 0);
  const DeviceRecord& r = session->record(0);
  EXPECT_EQ(r.firstPixel, 3);
  EXPECT_EQ(r.lastPixel, 400);
  EXPECT_FLOAT_EQ(r.wavelengthCoefficients[0], 300.0f);
  EXPECT_FLOAT_EQ(r.wavelengthCoefficients[5], 0.03125f);
  // Reads go to 19, 42, 45 and 48, and the load stops reading after the failure at 48.
  EXPECT_EQ(countCommands(4, 4), 4);                     // 51 is not read after 48 failed
  EXPECT_FLOAT_EQ(r.nonLinearityCoefficients[0], 0.0f);  // the staging value stays
  EXPECT_FLOAT_EQ(r.response[0], 2.5f);
  // Float slot 401 of the calibration bytes is the calibration constant.
  EXPECT_FLOAT_EQ(r.calibrationConstant, 777.0f);
  EXPECT_EQ(r.boardCode, kBoardV109);
  EXPECT_EQ(r.modeByteAutomatic, 0x21);
  EXPECT_TRUE(Contains(out.text(), "Get calibration data done\n"));
  EXPECT_TRUE(Contains(out.text(), "the board is v1.9"));
}

TEST_F(BgapiTest, AnInterruptedBleCalibrationKeepsNothingOfAnEarlierLoad) {
  foundBle({Addr(0x88)});
  connectingDongle({2});
  session->ConnectBleDevice(0);
  ASSERT_EQ(session->connectedCount(), 1);
  Bytes cal(4096, 0);
  PutFloat(cal, 0, 2.5f);
  // Slot 400 sits at byte 1600, in chunk 100, which the interrupted load never receives.
  PutFloat(cal, 400 * 4, 3.5f);
  PutFloat(cal, 401 * 4, 777.0f);
  std::memcpy(cal.data() + 406 * 4, "V1.09.00", 8);
  // Captured by reference, so the change at the second load takes effect in the responder.
  int chunks = 256;
  respond = [&](FakeDevice& d, const Command& c) {
    const std::uint16_t h = static_cast<std::uint16_t>(c.payload[1] | (c.payload[2] << 8));
    // Every attribute read completes empty, so this test exercises only the calibration transfer.
    if (c.cls == 4 && c.id == 4) d.queue(Completed(19));
    if (c.cls == 4 && c.id == 5 && h == 54) {
      for (int i = 0; i < chunks; ++i) {
        Bytes v(cal.begin() + 16 * i, cal.begin() + 16 * (i + 1));
        v.push_back(static_cast<std::uint8_t>(i));
        d.queue(Value(57, v));
      }
    }
  };
  ASSERT_EQ(session->LoadDeviceParameters(0), 0);
  ASSERT_EQ(session->record(0).boardCode, kBoardV109);
  // Only bytes 0..15 arrive. response[0] comes from chunk 0, while response[400], the constant and
  // the version text at byte 1624 are all beyond it, so they must read zero and the older board.
  chunks = 1;  // the link breaks off after the first chunk
  ASSERT_EQ(session->LoadDeviceParameters(0), 0);
  const DeviceRecord& r = session->record(0);
  EXPECT_FLOAT_EQ(r.response[0], 2.5f);
  EXPECT_EQ(r.response[400], 0.0f);
  EXPECT_EQ(r.calibrationConstant, 0.0f);
  EXPECT_EQ(r.boardCode, kBoardOlder);
}

TEST_F(BgapiTest, AFailedReconnectRemovesTheConnection) {
  foundBle({Addr(0x88, 0xa1), Addr(0x88, 0xa2)});
  connectingDongle({0, 1});
  session->ConnectBleDevice(0);
  session->ConnectBleDevice(1);
  respond = [](FakeDevice& d, const Command& c) {
    if (c.cls == 6 && c.id == 3) d.queue(ConnectResponse(0x0181, 0));
  };
  // The link of the first meter drops during a read, and the reconnect is refused.
  dongle->queue(Disconnected(0));
  session->setState(kStateReadSent);
  EXPECT_EQ(session->ReadBgapiPacket(), 0);
  ASSERT_EQ(session->connectedCount(), 1);
  // The refused reconnect removes index 0, and the second meter moves down with handle 1.
  EXPECT_EQ(session->bleHandle(0), 1);
  // A disconnect for a handle that is no connection of ours changes nothing.
  dongle->queue(Disconnected(5));
  // Handle 5 belongs to no connection, so its disconnect is read and ignored.
  EXPECT_EQ(session->ReadBgapiPacket(), 0);
  EXPECT_EQ(session->connectedCount(), 1);
}

// Two BLE meters (handles 0 and 1) whose parameter reads answer with their own wavelength
// coefficients: 111 for the first, 222 for the second. `dropAt`, when set, is the attribute
// whose read on handle 0 the first meter's link drops at; the reconnect is then refused.
class TwoBleMetersTest : public BgapiTest {
 protected:
  void SetUp() override {
    BgapiTest::SetUp();
    // The drop settings are reset here because tests call SetUp again for each case.
    dropAt = 0;
    dropOnLink = 0;
    dropped = false;
    foundBle({Addr(0x88, 0xa1), Addr(0x88, 0xa2)});
    connectingDongle({0, 1});
    session->ConnectBleDevice(0);
    session->ConnectBleDevice(1);
    ASSERT_EQ(session->connectedCount(), 2);
    // The connecting responder is kept for connects and writes that are not scripted below.
    auto connectAndWrite = respond;
    respond = [this, connectAndWrite](FakeDevice& d, const Command& c) {
      // Guards against short payloads: without a link byte the command counts as link 0, and
      // without a handle the handle counts as 0.
      const std::uint8_t link = c.payload.empty() ? 0 : c.payload[0];
      const std::uint16_t h =
          c.payload.size() < 3 ? 0 : static_cast<std::uint16_t>(c.payload[1] | (c.payload[2] << 8));
      // Once the drop has happened, every reconnect is refused, so the first meter stays lost.
      if (c.cls == 6 && c.id == 3 && dropped) {
        d.queue(ConnectResponse(0x0181, 0));
        return;
      }
      // A class 4 or 5 command on `dropOnLink` for attribute `dropAt` is answered only by the loss
      // of link 0. The command itself gets no reply.
      if (link == dropOnLink && h == dropAt && (c.cls == 4 || c.cls == 5)) {
        dropped = true;
        d.queue(Disconnected(0));
        return;
      }
      if (c.cls == 4 && c.id == 4) {
        Bytes v(16, 0);
        // The first coefficient tells the meters apart: 111 for link 0, 222 for link 1.
        PutFloat(v, 0, link == 0 ? 111.0f : 222.0f);
        if (h == 19) d.queue(Value(19, {2, 0, 0x90, 0x01}));
        if (h == 42) d.queue(Value(42, v));
        if (h == 45) d.queue(Value(45, Bytes(8, 0)));
        // Handles 48 and 51 answer with the same value, so the non-linearity check also sees 111
        // or 222.
        if (h == 48 || h == 51) d.queue(Value(h, v));
      } else if (c.cls == 4 && c.id == 5 && h == 54) {
        Bytes cal(4096, 0);
        std::memcpy(cal.data() + 406 * 4, "V1.09.00", 8);
        for (int i = 0; i < 256; ++i) {
          Bytes v(cal.begin() + 16 * i, cal.begin() + 16 * (i + 1));
          v.push_back(static_cast<std::uint8_t>(i));
          d.queue(Value(57, v));
        }
      } else {
        connectAndWrite(d, c);
      }
    };
  }

  // Commands the library sent to the first meter's handle after its link dropped.
  int commandsToTheLostMeter() const {
    int n = 0;
    bool after = false;
    for (const Command& c : commands) {
      if (c.cls == 6 && c.id == 3) after = true;
      n += after && c.cls == 4 && !c.payload.empty() && c.payload[0] == 0;
    }
    return n;
  }

  std::uint16_t dropAt = 0;
  std::uint8_t dropOnLink = 0;  // the link whose exchange the first meter's link drops in
  bool dropped = false;
};

TEST_F(TwoBleMetersTest, AMeterLostDuringItsLoadLeavesTheOtherMetersRecordAlone) {
  for (std::uint16_t attribute : {handle::kPixelRange, handle::kWavelength45,
                                  handle::kNonLinearity47, handle::kCalibrationRequest}) {
    SetUp();
    // The second meter is loaded first, so its record holds 222 before the first meter's load
    // begins.
    ASSERT_EQ(session->LoadDeviceParameters(1), 0);
    ASSERT_FLOAT_EQ(session->record(1).wavelengthCoefficients[0], 222.0f);
    dropAt = attribute;
    commands.clear();
    // The load still returns 0. After the refused reconnect, index 0 is the second meter, and none
    // of the lost meter's 111 values may reach its record.
    ASSERT_EQ(session->LoadDeviceParameters(0), 0);
    ASSERT_TRUE(dropped) << attribute;
    ASSERT_EQ(session->connectedCount(), 1) << attribute;
    EXPECT_EQ(session->bleHandle(0), 1) << attribute;  // the second meter moved down
    const DeviceRecord& r = session->record(0);
    EXPECT_FLOAT_EQ(r.wavelengthCoefficients[0], 222.0f) << attribute;
    EXPECT_FLOAT_EQ(r.nonLinearityCoefficients[0], 222.0f) << attribute;
    EXPECT_EQ(commandsToTheLostMeter(), 0) << attribute;
  }
}

TEST_F(TwoBleMetersTest, TheWavelengthTableOfANewConnectionFollowsItWhenAnEarlierOneIsLost) {
  ASSERT_EQ(session->LoadDeviceParameters(0), 0);
  // The first meter's link drops while the second one loads: the second moves down to 0.
  dropAt = handle::kNonLinearity47;
  dropOnLink = 1;
  // The load of link 1 is interrupted by the loss of link 0 at attribute 47, and the second meter
  // moves down while it loads.
  session->LoadNewConnection(1);
  ASSERT_TRUE(dropped);
  ASSERT_EQ(session->connectedCount(), 1);
  EXPECT_EQ(session->bleHandle(0), 1);
  const DeviceRecord& r = session->record(0);
  // The table follows the moved meter. Its coefficients are 222 followed by zeros, so every pixel
  // from the first to pixel 399 maps to 222.
  EXPECT_FLOAT_EQ(r.wavelengthCoefficients[0], 222.0f);
  EXPECT_EQ(r.lastPixel, 400);
  EXPECT_FLOAT_EQ(r.pixelWavelengths[0], 222.0f);
  EXPECT_FLOAT_EQ(r.pixelWavelengths[399], 222.0f);
}

TEST_F(TwoBleMetersTest, AReadTheMeterDoesNotAnswerLeavesNoValueOfTheMeterLoadedBefore) {
  ASSERT_EQ(session->LoadDeviceParameters(1), 0);
  ASSERT_FLOAT_EQ(session->record(1).wavelengthCoefficients[0], 222.0f);
  auto serve = respond;
  respond = [serve](FakeDevice& d, const Command& c) {
    const std::uint16_t h = static_cast<std::uint16_t>(c.payload[1] | (c.payload[2] << 8));
    // Reads of 19, 42 and 48 complete without a value, and the other reads are served normally.
    if (c.cls == 4 && c.id == 4 && (h == 19 || h == 42 || h == 48)) {
      d.queue(Completed(19));  // completes without a value
      return;
    }
    serve(d, c);
  };
  ASSERT_EQ(session->LoadDeviceParameters(0), 0);
  const DeviceRecord& r = session->record(0);
  EXPECT_EQ(r.boardCode, kBoardV109);  // the load ran to its end
  // None of the second meter's values, loaded just before, show up in record 0. The failed reads
  // leave zeros.
  EXPECT_EQ(r.lastPixel, 0);
  EXPECT_EQ(r.wavelengthCoefficients, (std::array<float, 6>{}));
  EXPECT_EQ(r.nonLinearityCoefficients, (std::array<float, 8>{}));
  // The other meter's record is left as it was.
  EXPECT_FLOAT_EQ(session->record(1).wavelengthCoefficients[0], 222.0f);
}

TEST_F(TwoBleMetersTest, AMeterLostDuringASpectrumFailsTheCallAndKeepsTheOtherMetersRecord) {
  struct Case {
    const char* name;
    std::uint16_t dropAt;
    std::uint16_t t;
    SpectrumCall call;
  } cases[] = {
      {"setting the time", handle::kIntegrationTime, 100, SpectrumCall::Basic},
      {"the transfer", handle::kSpectrumTrigger, 100, SpectrumCall::Basic},
      {"the transfer of a pro call", handle::kSpectrumTrigger, 0, SpectrumCall::Pro},
  };
  for (const Case& c : cases) {
    SetUp();
    ASSERT_EQ(session->LoadDeviceParameters(0), 0);
    ASSERT_EQ(session->LoadDeviceParameters(1), 0);
    // These marks show that the second meter's record survives the loss and moves down to index 0
    // with it.
    session->record(1).integrationTime = 77;
    session->record(1).backgroundTables[0][5] = 9;
    dropAt = c.dropAt;
    // Both buffers start at -1, so any write to them would show.
    std::vector<float> spectrum(kSpectrumPoints, -1.0f);
    std::vector<float> result(kResultSlots, -1.0f);
    // GetSpectrumFor returns 255 when the meter is lost during the call.
    EXPECT_EQ(GetSpectrumFor(*session, 0, c.call, c.t, {}, spectrum.data(), result.data()), 255)
        << c.name;
    ASSERT_TRUE(dropped) << c.name;
    ASSERT_EQ(session->connectedCount(), 1) << c.name;
    // The 77 is the second meter's integration time, now at index 0. The lost meter's time does
    // not overwrite it.
    EXPECT_EQ(session->record(0).integrationTime, 77) << c.name;
    EXPECT_FLOAT_EQ(session->record(0).wavelengthCoefficients[0], 222.0f) << c.name;
    EXPECT_EQ(result[0], -1.0f) << c.name;  // nothing is reported for the lost meter
  }
  // The background capture follows its meter the same way.
  SetUp();
  ASSERT_EQ(session->LoadDeviceParameters(0), 0);
  ASSERT_EQ(session->LoadDeviceParameters(1), 0);
  ASSERT_EQ(session->record(0).boardCode, kBoardV109);
  dropAt = handle::kSpectrumTrigger;
  // Background capture also returns 255 when the link drops at the spectrum trigger.
  EXPECT_EQ(CaptureBackgroundSpectra(*session, 0), 255);
  ASSERT_EQ(session->connectedCount(), 1);
  // Record 0 now belongs to the second meter, which was never captured, so its background stays
  // invalid.
  EXPECT_EQ(session->record(0).backgroundValid, 0);
}

}  // namespace
}  // namespace meterlink::testing
