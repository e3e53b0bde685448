// The spectrum calls against scripted meter ports: what goes to the meter, the time-outs, and
// how the frame is put together from the chunks that arrive.
#include "meterlink/spectrum_calls.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "meterlink/tests/session_fixture.h"

namespace meterlink::testing {
namespace {

const Bytes kAck{0x00, 0x02, 0x02, 0x00, 0x00, 0x00};

// Chunk index i carries the words 1000 * generation + 8i .. 8i + 7.
Bytes ChunkData(int i, int generation) {
  // Chunk 5 of generation 1 holds 1040..1047, so its word 3 is 1043; a second generation (2040..)
  // tells a fresh measurement from one left in a reused frame.
  Bytes d;
  for (int w = 0; w < 8; ++w)
    Append(d, U16(static_cast<std::uint16_t>(1000 * generation + 8 * i + w)));
  return d;
}

// The calibration is the identity (constant 1, first nonlinearity coefficient 1, response 1) with
// pixel j at 300 + j; v109 false gives the automatic mode byte 0x63, which the older-board test
// relies on.
DeviceRecord Meter(std::uint16_t pixelEnd, bool v109 = true) {
  DeviceRecord r;
  r.lastPixel = pixelEnd;
  r.modeByteWithTime = 0x01;
  r.modeByteAutomatic = v109 ? 0x21 : 0x63;
  r.calibrationConstant = 1.0f;
  r.nonLinearityCoefficients = {1.0f, 0, 0, 0, 0, 0, 0, 0};
  r.response.fill(1.0f);
  for (int j = 0; j < kPixelCount; ++j)
    r.pixelWavelengths[static_cast<std::size_t>(j)] = 300.0f + j;
  return r;
}

class UsbSpectrumTest : public SessionTest {
 protected:
  // The sleeps of opening the port are dropped so tests see only those of the call they make.
  void SetUp() override {
    SessionTest::SetUp();
    meter = addMeter("ttyACM0");
    session->EnumeratePorts();
    ASSERT_EQ(session->OpenMeterPort(0), 0);
    clock.sleeps.clear();
  }

  // A meter that answers a trigger with chunks 0..last, one after each acknowledge, the
  // frame's time word (pixelEnd + 1) set to `time`, and an automatic-time reply first when the
  // mode asks for one.
  void serveSpectrum(int last, std::uint16_t pixelEnd, std::uint16_t time) {
    // next and waitingForTimeAck live in the mutable lambda and so persist across writes; a new
    // trigger resets next to 0.
    meter->onWrite = [=, this, next = 0, waitingForTimeAck = false](
                         FakeDevice& d, std::span<const std::uint8_t> w) mutable {
      const Bytes written(w.begin(), w.end());
      // A trigger is the 12-byte write with 0x16 at byte 6; its byte 11 is the mode byte, recorded
      // together with the read time-out in force at that moment.
      if (written.size() == 12 && written[6] == 0x16) {
        triggers.push_back(written[11]);
        timeoutAtTrigger = d.timeouts.readConstant;
        next = 0;
        // With bit 0x20 in the mode the automatic-time reply goes out first and chunk 0 waits for
        // its acknowledge.
        if (written[11] & 0x20) {
          d.queue(Packet(true, 4, 5, Cat({{0x00}, U16(25), {0x00, 0x02}, U16(time)})));
          waitingForTimeAck = true;
          return;
        }
      } else if (written == kAck) {
        ++acks;
        if (waitingForTimeAck) {
          waitingForTimeAck = false;
        } else if (next == 0 || next > last) {
          return;
        }
      } else {
        // Any other write, such as the set-time command, is taken without a reply.
        return;
      }
      Bytes data = ChunkData(next, 1);
      // With pixelEnd 500 the time word is 501, which sits in chunk 62 at word 5, bytes 10 and 11,
      // low byte first.
      const int timeWord = pixelEnd + 1;
      if (timeWord / 8 == next) {
        data[static_cast<std::size_t>(2 * (timeWord % 8))] = static_cast<std::uint8_t>(time & 0xff);
        data[static_cast<std::size_t>(2 * (timeWord % 8) + 1)] =
            static_cast<std::uint8_t>(time >> 8);
      }
      d.queue(ChunkReply(34, data.data(), static_cast<std::uint8_t>(next)));
      ++next;
    };
  }

  std::shared_ptr<FakeDevice> meter;
  // One mode byte per trigger seen, so tests can check that exactly one trigger was sent.
  std::vector<std::uint8_t> triggers;
  std::uint32_t timeoutAtTrigger = 0;
  // Counts acknowledges of every kind, including the one for the automatic-time reply.
  int acks = 0;
};

TEST_F(UsbSpectrumTest, ProWithLongExposureAndAuxSendsItsModeAndTimeOut) {
  session->record(0) = Meter(500);
  // Chunks 0..64 are 65 chunks, 520 words, enough to hold the time word 501 and the auxiliary
  // words 512..515.
  serveSpectrum(64, 500, 100);
  std::vector<float> spectrum(401), result(64);
  ASSERT_EQ(GetSpectrumFor(*session, 0, SpectrumCall::Pro, 100, {true, true, false, 0},
                           spectrum.data(), result.data()),
            0);
  const Bytes setTime{0x80, 0x09, 0x02, 0x00, 0x00, 0x00, 0x19, 0x00, 0x00, 0x00, 0x02, 0x64, 0x00};
  ASSERT_FALSE(meter->writes.empty());
  EXPECT_EQ(meter->writes.front(), setTime);
  // Only the 100 ms exposure is slept; SetUp cleared the rest.
  EXPECT_EQ(clock.sleeps, std::vector<std::uint32_t>{100});
  EXPECT_EQ(triggers, std::vector<std::uint8_t>{0x45});
  EXPECT_EQ(timeoutAtTrigger, 3150u);  // (100 + 300) × 5 + 1000 + 150
  EXPECT_EQ(acks, 64);                 // every chunk but the last
  EXPECT_EQ(session->record(0).integrationTime, 100);
  // Slot 42 reports the integration time the meter used.
  EXPECT_EQ(result[42], 100.0f);
  // The auxiliary words are the first four of chunk 64: 512, 513, 514, 515.
  EXPECT_FLOAT_EQ(result[37],
                  (1000.0f + 515.0f) * 65536.0f / 1000.0f + (1000.0f + 514.0f) / 1000.0f);
  EXPECT_EQ(result[39], -9999.0f);
}

TEST_F(UsbSpectrumTest, AutomaticTimeReplyIsReadAndTheMeterTimeScalesTheSpectrum) {
  session->record(0) = Meter(480);
  serveSpectrum(61, 480, 250);
  std::vector<float> spectrum(401);
  ASSERT_EQ(GetSpectrumFor(*session, 0, SpectrumCall::ProNoResult, 0, {}, spectrum.data(), nullptr),
            0);
  EXPECT_EQ(triggers, std::vector<std::uint8_t>{0x21});
  EXPECT_EQ(timeoutAtTrigger, 8000u);
  // No time was sent: the meter chose 250 ms and said so in the frame.
  EXPECT_EQ(meter->writes.front()[6], 0x16);
  EXPECT_EQ(session->record(0).integrationTime, 250);
  EXPECT_EQ(acks, 62);  // the time reply and chunks 0..60, not the last one
}

TEST_F(UsbSpectrumTest, LongestRawFrameFitsTheCallersBuffer) {
  session->record(0) = Meter(500);
  serveSpectrum(129, 500, 120);
  // Exactly the 1024 floats the caller owns; the frame of 130 chunks holds 1040 words.
  std::vector<float> out(1024, -1.0f);
  ASSERT_EQ(GetSpectrumRawFor(*session, 0, 120, 1, out.data()), 0);
  EXPECT_EQ(triggers, std::vector<std::uint8_t>{0x01 + 1 + 87});
  // 120 + 300 + 1500 ms; compare 3150 for the Pro call at 100 ms.
  EXPECT_EQ(timeoutAtTrigger, 120u + 300u + 1500u);
  EXPECT_EQ(out[0], 120.0f);
  // Apart from out[0], out[i] is frame word i, which for generation 1 is 1000 + i; words beyond
  // index 1023 are not copied.
  EXPECT_EQ(out[1], 1001.0f);
  EXPECT_EQ(out[1023], 1000.0f + 1023.0f);
}

TEST_F(UsbSpectrumTest, IntegrationTimeSettings) {
  struct Case {
    std::uint16_t t;
    std::uint32_t timeout;
    bool sent;
    std::uint16_t stored;
  } cases[] = {{0, 8000, false, 77},        {3, 50, false, 3},  {4, 50, true, 4},
               {25, 50, true, 25},          {26, 52, true, 26}, {16000, 32000, true, 16000},
               {16001, 32002, false, 16001}};
  for (const Case& c : cases) {
    // Reset each pass so a call that leaves the record alone shows 77.
    session->record(0).integrationTime = 77;
    // Cleared so the sent column reflects only this call's writes.
    meter->writes.clear();
    SetIntegrationTime(*session, 0, c.t);
    EXPECT_EQ(meter->timeouts.readConstant, c.timeout) << c.t;
    EXPECT_EQ(meter->timeouts.writeConstant, c.timeout) << c.t;
    EXPECT_EQ(!meter->writes.empty(), c.sent) << c.t;
    EXPECT_EQ(session->record(0).integrationTime, c.stored) << c.t;
  }
}

TEST_F(UsbSpectrumTest, OlderBoardCapturesNoBackground) {
  session->record(0) = Meter(480, false);
  EXPECT_EQ(CaptureBackgroundSpectra(*session, 0), 255);
  EXPECT_EQ(session->record(0).backgroundValid, 0);
  // The call gives up before touching the port.
  EXPECT_TRUE(meter->writes.empty());
}

// A dongle with one connected meter; the meter answers a spectrum trigger with the chunks the
// test lists.
class BleSpectrumTest : public SessionTest {
 protected:
  void SetUp() override {
    SessionTest::SetUp();
    dongle = addDongle("ttyACM1");
    // One write may carry part of a command or several; bytes gather in pending and each complete
    // one, a 4-byte header plus the length in the low 3 bits of byte 0 and byte 1, goes to
    // respond.
    dongle->onWrite = [this](FakeDevice& d, std::span<const std::uint8_t> bytes) {
      Append(pending, bytes);
      while (pending.size() >= 4) {
        const std::size_t len = ((pending[0] & 7u) << 8) | pending[1];
        if (pending.size() < 4 + len) break;
        const Bytes c(pending.begin(), pending.begin() + 4 + static_cast<std::ptrdiff_t>(len));
        pending.erase(pending.begin(), pending.begin() + 4 + static_cast<std::ptrdiff_t>(len));
        respond(d, c[2], c[3], Bytes(c.begin() + 4, c.end()));
      }
    };
    session->EnumeratePorts();
    ASSERT_EQ(session->OpenDonglePort(), 1);
    ASSERT_GT(session->ScanBleDevices(), 0);
    ASSERT_EQ(session->found().bleCount, 1);
    session->ConnectBleDevice(0);
    ASSERT_EQ(session->connectedCount(), 1);
  }

  // Scripted replies keyed by class and id; each command queues its response and then any events
  // that follow it.
  void respond(FakeDevice& d, std::uint8_t cls, std::uint8_t id, const Bytes& a) {
    if (cls == 6 && id == 7) d.queue(Packet(false, 6, 7, U16(0)));
    if (cls == 6 && id == 4) d.queue(Packet(false, 6, 4, {}));
    if (cls == 6 && id == 2) {
      d.queue(Packet(false, 6, 2, U16(0)));
      const Bytes ad{0x07, 0x09, 'K', 'V', 'X', '-', 'B', '1'};
      // The same advertisement from one address is queued 11 times; SetUp still expects a single
      // device found.
      for (int i = 0; i < 11; ++i) {
        d.queue(
            Packet(true, 6, 0, Cat({{0xc4, 0x04}, {1, 2, 3, 4, 5, 0x88}, {0x00, 0xff, 8}, ad})));
      }
    }
    if (cls == 6 && id == 3) {
      d.queue(Packet(false, 6, 3, Cat({U16(0), {0x00}})));
      d.queue(Packet(
          true, 3, 0,
          Cat({{0x00, 0x05}, {1, 2, 3, 4, 5, 0x88}, {0x00}, U16(12), U16(100), U16(0), {0xff}})));
    }
    if (cls == 4 && id == 5) {
      // The payload is the connection byte then the attribute handle, low byte first; the handle
      // is echoed in the completion event.
      const std::uint16_t att = static_cast<std::uint16_t>(a[1] | (a[2] << 8));
      d.queue(Packet(false, 4, 5, Cat({{a[0]}, U16(0)})));
      d.queue(Packet(true, 4, 1, Cat({{0x00}, U16(0), U16(att)})));
      // Only a write to the trigger handle brings the listed chunks, each 16 data bytes followed
      // by its index.
      if (att == handle::kSpectrumTrigger) {
        for (int i : chunksToSend) {
          Bytes v = ChunkData(i, generation);
          v.push_back(static_cast<std::uint8_t>(i));
          d.queue(Packet(true, 4, 5,
                         Cat({{0x00}, U16(34), {0x00, static_cast<std::uint8_t>(v.size())}, v})));
        }
      }
    }
  }

  std::shared_ptr<FakeDevice> dongle;
  // Holds the bytes of a command not yet complete.
  Bytes pending;
  std::vector<int> chunksToSend;
  int generation = 1;
};

TEST_F(BleSpectrumTest, AChunkThatDoesNotArriveReadsZeroNotAnEarlierMeasurement) {
  session->record(0) = Meter(480);
  Frame frame{};
  for (int i = 0; i <= 60; ++i) chunksToSend.push_back(i);
  AcquireRawSpectrum(*session, 0, 0x01, 60, frame);
  EXPECT_EQ(frame[5 * 8 + 3], 1000 + 43);

  // The second measurement loses chunk 5 on the way.
  generation = 2;
  // Index 5 of the list 0..60 is chunk 5 itself.
  chunksToSend.erase(chunksToSend.begin() + 5);
  AcquireRawSpectrum(*session, 0, 0x01, 60, frame);
  // Words 40..47 must read 0, neither 2040.. nor the 1040.. of the first call still in the reused
  // frame.
  for (int w = 0; w < 8; ++w) EXPECT_EQ(frame[static_cast<std::size_t>(5 * 8 + w)], 0) << w;
  EXPECT_EQ(frame[4 * 8 + 3], 2000 + 35);
  EXPECT_EQ(frame[6 * 8], 2000 + 48);
}

}  // namespace
}  // namespace meterlink::testing
