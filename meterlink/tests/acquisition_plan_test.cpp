// Mode byte, completing chunk and port time-out of every spectrum call.
#include "meterlink/acquisition_plan.h"

#include <gtest/gtest.h>

namespace meterlink {
namespace {

// Builds a record with only the pixel end and the two mode bytes set. The rows below show which
// byte a call starts from: t = 0 (automatic) starts from modeByteAutomatic, so 0x21 here or 0x63
// with v109 false, and any other t starts from modeByteWithTime, 0x01.
DeviceRecord Board(bool v109, std::uint16_t pixelEnd = 500) {
  DeviceRecord r;
  r.lastPixel = pixelEnd;
  r.modeByteWithTime = 0x01;
  r.modeByteAutomatic = v109 ? 0x21 : 0x63;
  return r;
}

// Each row gives a request and the plan expected for it. The rows show what the switches add: aux
// adds 4 to the mode and ends at chunk 64, flicker adds 24 and ends at chunk 128, and both end at
// chunk 129. The long exposure adds 64, as in 0x01 + 64 + 4 = 0x45. On an older board Pro and
// GateKeeper fall back to Basic (chunk 62), but ProNoResult keeps its switches. Raw adds k + 87 to
// the base and always ends at chunk 129.
TEST(PlanSpectrumTest, TableOfCalls) {
  struct Case {
    const char* name;
    bool v109;
    SpectrumCall call;
    std::uint16_t t;
    SpectrumSwitches sw;
    bool served;
    SpectrumCall servedAs;
    std::uint8_t mode;
    std::uint8_t last;
    std::uint32_t timeout;
  } cases[] = {
      {"basic, automatic",
       true,
       SpectrumCall::Basic,
       0,
       {},
       true,
       SpectrumCall::Basic,
       0x21,
       62,
       8000},
      {"basic, 10 ms: at least 50 ms",
       true,
       SpectrumCall::Basic,
       10,
       {},
       true,
       SpectrumCall::Basic,
       0x01,
       62,
       50},
      {"basic, 100 ms: twice the time",
       true,
       SpectrumCall::Basic,
       100,
       {},
       true,
       SpectrumCall::Basic,
       0x01,
       62,
       200},
      {"pro, automatic", true, SpectrumCall::Pro, 0, {}, true, SpectrumCall::Pro, 0x21, 63, 8000},
      {"pro, 100 ms, long exposure and aux",
       true,
       SpectrumCall::Pro,
       100,
       {true, true, false, 0},
       true,
       SpectrumCall::Pro,
       0x45,
       64,
       3150},
      {"pro, 100 ms, flicker",
       true,
       SpectrumCall::Pro,
       100,
       {false, false, true, 0},
       true,
       SpectrumCall::Pro,
       0x19,
       128,
       1600},
      // 16 s with every switch: (16300 × 5 + 1000) + 1200 + 150 does not fit in 16 bits.
      {"pro, 16000 ms, all switches",
       true,
       SpectrumCall::Pro,
       16000,
       {true, true, true, 0},
       true,
       SpectrumCall::Pro,
       0x5D,
       129,
       83850},
      {"gate keeper ignores aux and flicker",
       true,
       SpectrumCall::GateKeeper,
       100,
       {true, true, true, 0},
       true,
       SpectrumCall::GateKeeper,
       0x05,
       63,
       3000},
      {"older board: pro is served as basic",
       false,
       SpectrumCall::Pro,
       0,
       {true, true, true, 0},
       true,
       SpectrumCall::Basic,
       0x63,
       62,
       8000},
      {"older board: gate keeper as basic",
       false,
       SpectrumCall::GateKeeper,
       100,
       {false, true, false, 0},
       true,
       SpectrumCall::Basic,
       0x01,
       62,
       200},
      {"older board: no-result call keeps its switches",
       false,
       SpectrumCall::ProNoResult,
       0,
       {true, false, true, 0},
       true,
       SpectrumCall::ProNoResult,
       0x63 + 24 + 64,
       129,
       8000 + 1200 + 150},
      {"raw, 100 ms, k = 3",
       true,
       SpectrumCall::Raw,
       100,
       {false, false, false, 3},
       true,
       SpectrumCall::Raw,
       0x01 + 3 + 87,
       129,
       2100},
      {"raw, automatic",
       true,
       SpectrumCall::Raw,
       0,
       {false, false, false, 2},
       true,
       SpectrumCall::Raw,
       0x21 + 2 + 87,
       129,
       9500},
      {"raw on an older board is not served",
       false,
       SpectrumCall::Raw,
       100,
       {false, false, false, 3},
       false,
       SpectrumCall::Raw,
       0,
       0,
       0},
  };
  // An unserved plan is checked only for served; its other fields are not compared.
  for (const Case& c : cases) {
    const AcquisitionPlan p = PlanSpectrum(Board(c.v109), c.call, c.t, c.sw);
    EXPECT_EQ(p.served, c.served) << c.name;
    if (!c.served) continue;
    EXPECT_EQ(p.call, c.servedAs) << c.name;
    EXPECT_EQ(p.modeByte, c.mode) << c.name;
    EXPECT_EQ(p.expectedLastChunk, c.last) << c.name;
    EXPECT_EQ(p.timeoutMs, c.timeout) << c.name;
  }
}

// Every background capture uses mode 0x03 and ends at chunk 63, and its time-out grows with t: 8
// ms gives 624 and 4000 ms gives 12600. An older board gets no background plan at all.
TEST(PlanBackgroundTest, FourCapturesAndOlderBoards) {
  struct Case {
    std::uint16_t t;
    std::uint32_t timeout;
  } cases[] = {{8, 624}, {64, 792}, {512, 2136}, {4000, 12600}};
  for (const Case& c : cases) {
    const AcquisitionPlan p = PlanBackground(Board(true), c.t);
    EXPECT_TRUE(p.served);
    EXPECT_EQ(p.modeByte, 0x03) << c.t;
    EXPECT_EQ(p.expectedLastChunk, 63) << c.t;
    EXPECT_EQ(p.timeoutMs, c.timeout) << c.t;
  }
  EXPECT_FALSE(PlanBackground(Board(false), 8).served);
}

// Guards the frame buffer at the largest pixel range a meter may report. CopyFrame reads
// (lastChunk + 1) × 8 words, and that count must not pass kFrameWords. A flicker plan must also
// reach word pixelEnd + 521, where GetSpectrumFor reads the gain. An aux plan must reach word 8 ×
// lastChunk + 3.
TEST(PlanSpectrumTest, EveryFrameFitsTheFrameBuffer) {
  // The largest pixel range a meter may report, every call and every switch.
  const DeviceRecord r = Board(true, kPixelCount);
  const SpectrumCall calls[] = {SpectrumCall::Basic, SpectrumCall::GateKeeper, SpectrumCall::Pro,
                                SpectrumCall::ProNoResult, SpectrumCall::Raw};
  for (SpectrumCall call : calls) {
    for (int bits = 0; bits < 8; ++bits) {
      // The three low bits of bits switch aux, long exposure and flicker on and off, giving all
      // eight combinations. k = 255 is the largest value a uint8_t can hold.
      const SpectrumSwitches sw{(bits & 1) != 0, (bits & 2) != 0, (bits & 4) != 0, 255};
      const AcquisitionPlan p = PlanSpectrum(r, call, 1000, sw);
      const int words = (p.expectedLastChunk + 1) * 8;
      EXPECT_LE(words, kFrameWords) << static_cast<int>(call) << " " << bits;
      if (p.flicker) {
        EXPECT_LT(kPixelCount + 521, words);
      }
      if (p.aux) {
        EXPECT_LT(8 * p.expectedLastChunk + 3, words);
      }
    }
  }
  // The longest background capture must fit as well.
  EXPECT_LE((PlanBackground(r, 4000).expectedLastChunk + 1) * 8, kFrameWords);
}

}  // namespace
}  // namespace meterlink
