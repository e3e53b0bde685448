/*
 * Tests the data helpers. Tab-separated metadata text is split into a fixed array of
 * kMetaColumnCount fields, and a given number of leading tab fields can be skipped. Epoch seconds
 * are formatted in two text modes under a pinned process time zone. Byte arrays are counted and
 * tested for non-zero bytes, device names map to model codes and flicker support, and samples and
 * wavelengths map to packed colours. The time tests share a fixture that pins a zone per test and
 * restores it when the test ends.
 */
#include "dataset/data_helpers.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <limits>
#include <optional>
#include <string>

#include "testing/pinned_time_zone.h"

namespace {

using Fields = std::array<std::string, kMetaColumnCount>;

TEST(SplitTabFields, FieldsEndWithTabs) {
  // Filling with "stale" first proves that SplitTabFields overwrites every field, including those
  // it finds no text for.
  Fields fields;
  fields.fill("stale");
  SplitTabFields("a\t\tc\t", &fields);
  EXPECT_EQ(fields[0], "a");
  EXPECT_EQ(fields[1], "");
  EXPECT_EQ(fields[2], "c");
  for (int i = 3; i < kMetaColumnCount; ++i) EXPECT_EQ(fields[static_cast<size_t>(i)], "") << i;
}

TEST(SplitTabFields, AFieldWithoutItsTabIsEmpty) {
  Fields fields;
  fields.fill("stale");
  // "b" has no closing tab, so it is not stored and the field stays empty.
  SplitTabFields("a\tb", &fields);
  EXPECT_EQ(fields[0], "a");
  for (int i = 1; i < kMetaColumnCount; ++i) EXPECT_EQ(fields[static_cast<size_t>(i)], "") << i;
}

TEST(SplitTabFields, NineteenFieldsAndNoMore) {
  std::string text;
  // Two more fields than the array holds are written; only the first kMetaColumnCount are stored
  // and the extra two are dropped.
  for (int i = 0; i < kMetaColumnCount + 2; ++i) text += "f" + std::to_string(i) + "\t";
  Fields fields;
  SplitTabFields(text, &fields);
  for (int i = 0; i < kMetaColumnCount; ++i) {
    EXPECT_EQ(fields[static_cast<size_t>(i)], "f" + std::to_string(i));
  }
}

TEST(SkipTabFields, TakesTheRestAfterTheFourteenthTab) {
  const std::string first14 = "0\t1\t2\t3\t4\t5\t6\t7\t8\t9\t10\t11\t12\t13\t";
  // A rest after the fourteenth tab that begins with "11810" is dropped entirely, while "1181" is
  // kept.
  EXPECT_EQ(SkipTabFields(first14 + "11810abc\tx\t"), "");
  EXPECT_EQ(SkipTabFields(first14 + "/photos/lamp.png\t15\t16\t"), "/photos/lamp.png\t15\t16\t");
  EXPECT_EQ(SkipTabFields(first14), "");
  EXPECT_EQ(SkipTabFields("a\tb\tc"), "c");  // fewer tabs: only those are skipped
  EXPECT_EQ(SkipTabFields("no tabs"), "no tabs");
  EXPECT_EQ(SkipTabFields("11810"), "");
  EXPECT_EQ(SkipTabFields(first14 + "1181"), "1181");
}

// Runs a test body with the process time zone pinned, then restores it.
class PinnedTimeZone : public ::testing::Test {
 protected:
  // The earlier zone is put back before the next is pinned, so the zone the tests were started in
  // comes back at the end of each test.
  void Use(const char* tz) {
    zone_.reset();
    zone_.emplace(tz);
  }
  // Empty until Use is called; it is destroyed with the fixture, which puts back the zone the test
  // started in.
  std::optional<test_support::PinnedTimeZone> zone_;
};

TEST_F(PinnedTimeZone, FormatTimeInUtc) {
  Use("UTC0");
  // Mode 0 leaves month and day unpadded but pads the time, so 1709773502 gives "2024/3/7
  // 01:05:02"; mode 1 runs the digits together with one dash.
  EXPECT_EQ(FormatTime(0, 1709773502), "2024/3/7 01:05:02");
  EXPECT_EQ(FormatTime(1, 1709773502), "202437-010502");
  EXPECT_EQ(FormatTime(0, 1709773502.9), "2024/3/7 01:05:02");  // the fraction is dropped
  EXPECT_EQ(FormatTime(0, 1704067199), "2023/12/31 23:59:59");
  EXPECT_EQ(FormatTime(1, 1704067199), "20231231-235959");
  EXPECT_EQ(FormatTime(0, 0), "1970/1/1 00:00:00");
}

TEST_F(PinnedTimeZone, FormatTimeFollowsDaylightSaving) {
  // A POSIX TZ rule: UTC+1 normally, UTC+2 from the last Sunday of March until 03:00 on the last
  // Sunday of October.
  Use("CET-1CEST,M3.5.0,M10.5.0/3");
  EXPECT_EQ(FormatTime(0, 1709773502), "2024/3/7 02:05:02");  // winter: UTC+1
  EXPECT_EQ(FormatTime(0, 1719835200), "2024/7/1 14:00:00");  // summer: UTC+2
}

TEST_F(PinnedTimeZone, FormatTimeGivesEmptyTextForOtherModesAndNonTimes) {
  Use("UTC0");
  EXPECT_EQ(FormatTime(2, 1709773502), "");
  EXPECT_EQ(FormatTime(-1, 1709773502), "");
  // NaN, infinity and 1e300, which lies outside any representable time, all give empty text, as
  // unknown modes do.
  EXPECT_EQ(FormatTime(0, std::numeric_limits<double>::quiet_NaN()), "");
  EXPECT_EQ(FormatTime(0, std::numeric_limits<double>::infinity()), "");
  EXPECT_EQ(FormatTime(0, 1e300), "");
}

TEST(ByteArrays, CountsAndTests) {
  const std::uint8_t mixed[] = {0, 3, 0, 1};
  const std::uint8_t all[] = {1, 2, 255};
  const std::uint8_t none[] = {0, 0};
  EXPECT_FALSE(AllNonZero(mixed, 4));
  EXPECT_TRUE(AnyNonZero(mixed, 4));
  EXPECT_EQ(CountNonZero(mixed, 4), 2);
  EXPECT_TRUE(AllNonZero(all, 3));
  EXPECT_EQ(CountNonZero(all, 3), 3);
  EXPECT_FALSE(AnyNonZero(none, 2));
  EXPECT_EQ(CountNonZero(none, 2), 0);
  // With a length of 0 no bytes are read, so both AllNonZero and AnyNonZero are false.
  EXPECT_FALSE(AllNonZero(all, 0));
  EXPECT_FALSE(AnyNonZero(all, 0));
  EXPECT_EQ(CountNonZero(all, 0), 0);
  EXPECT_FALSE(AnyNonZero(mixed, 1));  // only the first byte is looked at
}

TEST(GetDeviceModelCode, FirstThreeCharactersCaseSensitive) {
  const struct {
    const char* name;
    int code;
  } cases[] = {
      {"KVT-100", 77}, {"KVQ", 88}, {"KVX S/N 12", 55}, {"KVZ9", 66}, {"KVR", 44},
      {"kvx-100", 99}, {"KV", 99},  {"", 99},           {"XKVX", 99}, {"KVA", 99},
  };
  // Only the first three characters decide. Lowercase, shorter and prefixed names all get the same
  // code as the empty name.
  for (const auto& c : cases) EXPECT_EQ(GetDeviceModelCode(c.name), c.code) << c.name;
  EXPECT_TRUE(ModelReportsFlicker(55));
  EXPECT_TRUE(ModelReportsFlicker(66));
  // Of the codes checked, only 55 and 66 report flicker.
  for (int code : {77, 88, 44, 99}) EXPECT_FALSE(ModelReportsFlicker(code)) << code;
}

std::uint32_t Rgb(int r, int g, int b) {
  // Red goes in the low byte, green in the next and blue in the third, the layout every colour
  // here is compared in.
  return static_cast<std::uint32_t>(r | (g << 8) | (b << 16));
}

TEST(GetSampleColor, BothTablesInRedGreenBlueByteOrder) {
  EXPECT_EQ(GetSampleColor(0, 0), Rgb(195, 157, 141));
  EXPECT_EQ(GetSampleColor(0, 8), Rgb(217, 43, 40));
  EXPECT_EQ(GetSampleColor(0, 14), Rgb(234, 184, 146));
  EXPECT_EQ(GetSampleColor(1, 0), Rgb(128, 71, 118));
  EXPECT_EQ(GetSampleColor(1, 3), Rgb(0, 118, 157));
  EXPECT_EQ(GetSampleColor(1, 14), Rgb(158, 55, 86));
  // Table 2, sample 15 and sample -1 are out of range and give 0.
  EXPECT_EQ(GetSampleColor(2, 0), 0u);
  EXPECT_EQ(GetSampleColor(0, 15), 0u);
  EXPECT_EQ(GetSampleColor(0, -1), 0u);
}

TEST(WavelengthToColor, BandEdgesAndInterior) {
  const struct {
    int nm;
    std::uint32_t colour;
  } cases[] = {
      {380, Rgb(255, 0, 255)}, {410, Rgb(127, 0, 255)}, {440, Rgb(0, 0, 255)},
      {465, Rgb(0, 127, 255)}, {490, Rgb(0, 255, 255)}, {500, Rgb(0, 255, 127)},
      {510, Rgb(0, 255, 0)},   {580, Rgb(255, 255, 0)}, {645, Rgb(255, 0, 0)},
      {700, Rgb(255, 0, 0)},   {780, Rgb(255, 0, 0)},   {300, Rgb(255, 0, 255)},
  };
  // 300 nm lies below the band and gives the same colour as 380 nm.
  for (const auto& c : cases) EXPECT_EQ(WavelengthToColor(c.nm), c.colour) << c.nm << " nm";
}

TEST(WavelengthToColor, ChannelsMoveOneWayWithinEachBand) {
  // Steps from 380 to 644 nm and checks only the channel that changes in each band. Steps onto
  // 490, 510 and 580 nm are left out, since a band changes there.
  for (int nm = 381; nm < 645; ++nm) {
    const std::uint32_t before = WavelengthToColor(nm - 1);
    const std::uint32_t now = WavelengthToColor(nm);
    // The bytes are unpacked in the same order that Rgb packs them.
    const int red = now & 0xFF, green = (now >> 8) & 0xFF, blue = (now >> 16) & 0xFF;
    const int red0 = before & 0xFF, green0 = (before >> 8) & 0xFF, blue0 = (before >> 16) & 0xFF;
    if (nm < 440) {
      EXPECT_LE(red, red0) << nm;
    } else if (nm < 490) {
      EXPECT_GE(green, green0) << nm;
    } else if (nm > 490 && nm < 510) {
      EXPECT_LE(blue, blue0) << nm;
    } else if (nm > 510 && nm < 580) {
      EXPECT_GE(red, red0) << nm;
    } else if (nm > 580) {
      EXPECT_LE(green, green0) << nm;
    }
  }
}

}  // namespace
