/*
 * Tests the binary option file: EncodeConfig writes an OptionConfig in a fixed little-endian
 * layout, and DecodeConfig reads bytes into a config the caller owns, returning kRead,
 * kDefaultFolder or kUnchanged for the export folder. As the offsets below use it, the layout is
 * twenty light ids (bytes 0–79), twenty lux values (80–159), the light count (160), twelve line
 * flag bytes (164–175), language (176), title mode (180), a thousand row colours (184–4183), a
 * reserved value (4184), then the folder length in UTF-16 units (4188) and its units from 4192.
 * Decoded values are checked against their ranges and for a stable round trip.
 */
#include "app/core/option_config.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

// The span points into the string's own storage, so the string must outlive it; each call here
// passes it straight to DecodeConfig within one expression.
std::span<const std::uint8_t> Bytes(const std::string& text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// Each int keeps only its low byte, so values up to 0xFF can be written as plain numbers.
std::string Hex(std::initializer_list<int> bytes) {
  std::string out;
  for (int b : bytes) out.push_back(static_cast<char>(b));
  return out;
}

// Writes the value low byte first over four existing bytes; a negative value goes through
// uint32_t, so -1 becomes four 0xFF bytes. The string must already reach offset + 4.
void PatchInt32(std::string* bytes, std::size_t offset, std::int32_t value) {
  const auto u = static_cast<std::uint32_t>(value);
  for (int i = 0; i < 4; ++i) (*bytes)[offset + i] = static_cast<char>((u >> (8 * i)) & 0xFF);
}

// D65 at 500 lux, the 2000 K line and the locus, language 1, mode 2, default colours and a
// folder with a letter outside ASCII.
OptionConfig GoldenConfig() {
  // Only the first light slot is used, so the other nineteen ids and lux values encode as zero.
  OptionConfig config;
  config.stdLightIds[0] = 5;
  config.stdLightLux[0] = 500;
  config.stdLightCount = 1;
  config.cieLineFlags[0] = 1;
  config.cieLineFlags[11] = 1;
  config.languageIndex = 1;
  config.fileTitleMode = 2;
  config.seriesColors = DefaultRowColors();
  // Twelve UTF-16 units, the last outside ASCII, so the file ends with a 24-byte path.
  config.exportFolder = u"/srv/Fotos \u00e9";
  return config;
}

std::string GoldenBytes() {
  std::string b;
  b += Hex({0x05, 0, 0, 0});
  b += std::string(76, '\0');
  b += Hex({0xF4, 0x01, 0, 0});
  b += std::string(76, '\0');
  b += Hex({0x01, 0, 0, 0});
  b += Hex({0x01, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x01});
  b += Hex({0x01, 0, 0, 0});
  b += Hex({0x02, 0, 0, 0});
  // The twenty default colours, then the same twenty over and over up to row 1000.
  const std::string twenty =
      Hex({0xFF, 0x00, 0x00, 0, 0x00, 0xFF, 0x00, 0, 0x5E, 0xC8, 0xFF, 0, 0x00, 0xC4, 0x00, 0,
           0xE9, 0xF4, 0x7B, 0, 0xFF, 0x7F, 0x7C, 0, 0xF7, 0xBC, 0x5B, 0, 0x00, 0xFF, 0xFF, 0,
           0xC6, 0x75, 0xEC, 0, 0x9C, 0xEB, 0xAE, 0, 0x77, 0x2B, 0x1A, 0, 0x00, 0xC4, 0xC4, 0,
           0xE6, 0x8C, 0x95, 0, 0x00, 0x88, 0x00, 0, 0xFF, 0x00, 0xFF, 0, 0x11, 0xCF, 0xFF, 0,
           0xF4, 0x1A, 0x9D, 0, 0xC2, 0xCE, 0x99, 0, 0xFF, 0x80, 0x00, 0, 0xE9, 0x00, 0x80, 0});
  // 1000 rows at 20 a time is 50 copies, 4000 bytes from offset 184 to 4183.
  for (int i = 0; i < 1000; i += 20) b += twenty;
  // The reserved value is zero, then comes the folder length of 12 units.
  b += Hex({0, 0, 0, 0});
  b += Hex({0x0C, 0, 0, 0});
  b += Hex({0x2F, 0, 0x73, 0, 0x72, 0, 0x76, 0, 0x2F, 0, 0x46, 0,
            0x6F, 0, 0x74, 0, 0x6F, 0, 0x73, 0, 0x20, 0, 0xE9, 0});
  return b;
}

TEST(OptionConfig, GoldenBytesAndWriteReadWriteIdentical) {
  const std::string expected = GoldenBytes();
  // 184 header bytes, 4000 colour bytes, the reserved value and the length give 4192, plus two
  // bytes for each of the 12 units.
  ASSERT_EQ(expected.size(), 4192u + 2 * 12);
  const std::string written = EncodeConfig(GoldenConfig());
  ASSERT_EQ(written.size(), expected.size());
  // Compared byte by byte so a failure names the first differing offset instead of printing two
  // long strings.
  for (std::size_t i = 0; i < expected.size(); ++i) {
    ASSERT_EQ(static_cast<int>(static_cast<std::uint8_t>(written[i])),
              static_cast<int>(static_cast<std::uint8_t>(expected[i])))
        << "offset " << i;
  }
  OptionConfig read;
  EXPECT_EQ(DecodeConfig(Bytes(written), &read), ConfigFolder::kRead);
  EXPECT_EQ(read.exportFolder, u"/srv/Fotos \u00e9");
  EXPECT_EQ(EncodeConfig(read), written);
}

TEST(OptionConfig, SlotsBeyondTheCountAreWrittenAsZeroAndAnEmptyFolderAsNoUnits) {
  OptionConfig config = GoldenConfig();
  // Slot 1 holds data but stdLightCount stays 1, so offsets 4 and 84 must still come out zero.
  config.stdLightIds[1] = 7;
  config.stdLightLux[1] = 900;
  config.exportFolder.clear();
  const std::string written = EncodeConfig(config);
  ASSERT_EQ(written.size(), 4192u);
  EXPECT_EQ(written.substr(4, 4), std::string(4, '\0'));
  EXPECT_EQ(written.substr(84, 4), std::string(4, '\0'));
  EXPECT_EQ(written.substr(4188, 4), std::string(4, '\0'));
  OptionConfig read;
  // An empty folder is written as length 0 with no units and reads back as kDefaultFolder, not
  // kRead.
  EXPECT_EQ(DecodeConfig(Bytes(written), &read), ConfigFolder::kDefaultFolder);
}

// A file cut anywhere reads the fields it holds whole and leaves the others as they were.
TEST(OptionConfig, FileCutAtEveryLengthKeepsTheFieldsItHas) {
  const std::string golden = GoldenBytes();
  for (std::size_t n = 0; n <= golden.size(); ++n) {
    OptionConfig config;
    config.stdLightIds.fill(3);
    config.stdLightLux.fill(7);
    config.stdLightCount = 2;
    config.cieLineFlags.fill(9);
    config.languageIndex = 3;
    config.fileTitleMode = 1;
    config.seriesColors.fill(0x123456);
    config.reservedValue = 99;
    config.exportFolder = u"old";
    // Every field starts at a value the golden file does not hold, so each check shows whether
    // that field was taken. A field is taken only when all its bytes are present: at n = 163 the
    // count is still 2, at n = 164 it is 1. The folder stays kUnchanged while the file ends at or
    // before 4188, becomes kDefaultFolder once any byte past it is present but the path is not
    // whole, and is kRead only at the full length.
    const ConfigFolder folder = DecodeConfig(Bytes(golden.substr(0, n)), &config);
    SCOPED_TRACE(n);
    EXPECT_EQ(config.stdLightIds[0], n >= 80 ? 5 : 3);
    EXPECT_EQ(config.stdLightLux[0], n >= 160 ? 500 : 7);
    EXPECT_EQ(config.stdLightCount, n >= 164 ? 1 : 2);
    EXPECT_EQ(config.cieLineFlags[5], n >= 176 ? 0 : 9);
    EXPECT_EQ(config.languageIndex, n >= 180 ? 1 : 3);
    EXPECT_EQ(config.fileTitleMode, n >= 184 ? 2 : 1);
    EXPECT_EQ(config.seriesColors[999], n >= 4184 ? 0x8000E9u : 0x123456u);
    EXPECT_EQ(config.reservedValue, n >= 4188 ? 0 : 99);
    const ConfigFolder expected = n <= 4188           ? ConfigFolder::kUnchanged
                                  : n < golden.size() ? ConfigFolder::kDefaultFolder
                                                      : ConfigFolder::kRead;
    EXPECT_EQ(folder, expected);
    EXPECT_EQ(config.exportFolder, expected == ConfigFolder::kRead ? u"/srv/Fotos \u00e9" : u"old");
  }
}

TEST(OptionConfig, HostileValuesAreMadeSafe) {
  struct Case {
    const char* name;
    std::function<void(std::string*)> patch;
    std::function<void(const OptionConfig&, ConfigFolder)> check;
  };
  const std::vector<Case> cases = {
      {"count 25 keeps the first 20",
       [](std::string* b) {
         // Ids 0 to 19 are all valid, so clamping the count to 20 keeps every slot.
         for (int i = 0; i < 20; ++i) PatchInt32(b, 4 * i, i);
         PatchInt32(b, 160, 25);
       },
       [](const OptionConfig& c, ConfigFolder) {
         EXPECT_EQ(c.stdLightCount, 20);
         EXPECT_EQ(c.stdLightIds[19], 19);
       }},
      {"count -1 gives none", [](std::string* b) { PatchInt32(b, 160, -1); },
       [](const OptionConfig& c, ConfigFolder) { EXPECT_EQ(c.stdLightCount, 0); }},
      {"id 40 is dropped and the later entries move down",
       [](std::string* b) {
         // Slot 1 gets id 40 with 600 lux and slot 2 id 7 with 700 lux; with slot 0's id 5 the
         // count is 3, and dropping slot 1 leaves ids 5 and 7, the 7 keeping its 700 lux.
         PatchInt32(b, 4, 40);
         PatchInt32(b, 84, 600);
         PatchInt32(b, 8, 7);
         PatchInt32(b, 88, 700);
         PatchInt32(b, 160, 3);
       },
       [](const OptionConfig& c, ConfigFolder) {
         ASSERT_EQ(c.stdLightCount, 2);
         EXPECT_EQ(c.stdLightIds[0], 5);
         EXPECT_EQ(c.stdLightIds[1], 7);
         EXPECT_EQ(c.stdLightLux[1], 700);
       }},
      {"id -3 is dropped", [](std::string* b) { PatchInt32(b, 0, -3); },
       [](const OptionConfig& c, ConfigFolder) { EXPECT_EQ(c.stdLightCount, 0); }},
      {"language 9 and mode 7 become 0",
       [](std::string* b) {
         // Out-of-range values fall back to 0 rather than to the nearest valid value.
         PatchInt32(b, 176, 9);
         PatchInt32(b, 180, 7);
       },
       [](const OptionConfig& c, ConfigFolder) {
         EXPECT_EQ(c.languageIndex, 0);
         EXPECT_EQ(c.fileTitleMode, 0);
       }},
      {"language -1 and mode 3 become 0",
       [](std::string* b) {
         PatchInt32(b, 176, -1);
         PatchInt32(b, 180, 3);
       },
       [](const OptionConfig& c, ConfigFolder) {
         EXPECT_EQ(c.languageIndex, 0);
         EXPECT_EQ(c.fileTitleMode, 0);
       }},
      {"L = 2^30", [](std::string* b) { PatchInt32(b, 4188, 1 << 30); },
       [](const OptionConfig&, ConfigFolder f) { EXPECT_EQ(f, ConfigFolder::kDefaultFolder); }},
      {"L = -1", [](std::string* b) { PatchInt32(b, 4188, -1); },
       [](const OptionConfig&, ConfigFolder f) { EXPECT_EQ(f, ConfigFolder::kDefaultFolder); }},
      {"L = 513 with its units present",
       [](std::string* b) {
         // 513 units is one past the largest length read, so even with all its bytes present the
         // folder is not taken.
         PatchInt32(b, 4188, 513);
         b->resize(4192 + 2 * 513, 'a');
       },
       [](const OptionConfig&, ConfigFolder f) { EXPECT_EQ(f, ConfigFolder::kDefaultFolder); }},
      {"L = 512 with its units present is read",
       [](std::string* b) {
         // Cut back to the header, then exactly 512 units of 'a', the largest length read.
         PatchInt32(b, 4188, 512);
         b->resize(4192);
         for (int i = 0; i < 512; ++i) *b += Hex({'a', 0});
       },
       [](const OptionConfig& c, ConfigFolder f) {
         EXPECT_EQ(f, ConfigFolder::kRead);
         EXPECT_EQ(c.exportFolder, std::u16string(512, u'a'));
       }},
      {"an odd trailing byte after the path is ignored", [](std::string* b) { b->push_back('x'); },
       [](const OptionConfig& c, ConfigFolder f) {
         EXPECT_EQ(f, ConfigFolder::kRead);
         EXPECT_EQ(c.exportFolder, u"/srv/Fotos \u00e9");
       }},
      {"an odd byte short of the path", [](std::string* b) { b->pop_back(); },
       [](const OptionConfig&, ConfigFolder f) { EXPECT_EQ(f, ConfigFolder::kDefaultFolder); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string bytes = GoldenBytes();
    c.patch(&bytes);
    OptionConfig config;
    config.exportFolder = u"old";
    const ConfigFolder folder = DecodeConfig(Bytes(bytes), &config);
    c.check(config, folder);
    // Whatever was read writes back as a file that reads the same.
    OptionConfig again;
    DecodeConfig(Bytes(EncodeConfig(config)), &again);
    EXPECT_EQ(EncodeConfig(again), EncodeConfig(config));
  }
}

TEST(OptionConfig, ArbitraryBytesNeverBreakTheRules) {
  // A fixed seed and a linear congruential step make the 2000 rounds repeat on every run; lengths
  // run from 0 to 4399, both short of and past the 4192-byte header, and each byte is the step's
  // top eight bits.
  std::uint32_t seed = 12345;
  for (int round = 0; round < 2000; ++round) {
    std::string bytes(static_cast<std::size_t>(seed % 4400), '\0');
    for (char& c : bytes) {
      seed = seed * 1664525u + 1013904223u;
      c = static_cast<char>(seed >> 24);
    }
    OptionConfig config;
    DecodeConfig(Bytes(bytes), &config);
    // DecodeConfig keeps these ranges for any input: count 0–20, ids 0–19 within the count,
    // language 0–3, title mode 0–2 and at most 512 folder units.
    ASSERT_GE(config.stdLightCount, 0);
    ASSERT_LE(config.stdLightCount, 20);
    for (int i = 0; i < config.stdLightCount; ++i) {
      ASSERT_GE(config.stdLightIds[i], 0);
      ASSERT_LT(config.stdLightIds[i], 20);
    }
    ASSERT_GE(config.languageIndex, 0);
    ASSERT_LT(config.languageIndex, 4);
    ASSERT_GE(config.fileTitleMode, 0);
    ASSERT_LT(config.fileTitleMode, 3);
    ASSERT_LE(config.exportFolder.size(), 512u);
  }
}

// CIELAB of an 0x00BBGGRR colour (sRGB, D65).
std::array<double, 3> Lab(std::uint32_t colour) {
  // Undoes the sRGB transfer curve for one byte, giving linear light from 0 to 1.
  auto linear = [](int byte) {
    const double u = byte / 255.0;
    return u <= 0.04045 ? u / 12.92 : std::pow((u + 0.055) / 1.055, 2.4);
  };
  const double r = linear(colour & 0xFF), g = linear((colour >> 8) & 0xFF),
               b = linear((colour >> 16) & 0xFF);
  // Linear RGB to XYZ, with X and Z divided by the D65 white so that white gives 1 on each axis.
  const double x = (0.4124 * r + 0.3576 * g + 0.1805 * b) / 0.95047;
  const double y = 0.2126 * r + 0.7152 * g + 0.0722 * b;
  const double z = (0.0193 * r + 0.1192 * g + 0.9505 * b) / 1.08883;
  // The CIELAB cube root, with a linear segment below 0.008856 so very dark colours keep a finite
  // slope.
  auto f = [](double t) { return t > 0.008856 ? std::cbrt(t) : 7.787 * t + 16.0 / 116.0; };
  return {116 * f(y) - 16, 500 * (f(x) - f(y)), 200 * (f(y) - f(z))};
}

TEST(DefaultRowColours, NeighbouringRowsStandClearlyApart) {
  // A CIELAB distance well above what tells two greens apart at a glance on a dark chart.
  constexpr double kClearlyApart = 45;
  const auto colours = DefaultRowColors();
  // Writing i + 1 < size avoids the unsigned wrap that size() - 1 would give on an empty list;
  // each row is compared only with the next.
  for (std::size_t i = 0; i + 1 < colours.size(); ++i) {
    const auto a = Lab(colours[i]);
    const auto b = Lab(colours[i + 1]);
    const double distance = std::hypot(a[0] - b[0], a[1] - b[1], a[2] - b[2]);
    EXPECT_GE(distance, kClearlyApart) << "rows " << i << " and " << i + 1;
  }
  // The first twenty keep their places.
  EXPECT_EQ(colours[0], 0x0000FFu);
  EXPECT_EQ(colours[17], 0x99CEC2u);
  // colours[19] is the last of the twenty that GoldenBytes repeats, stored low byte first as E9 00
  // 80 00.
  EXPECT_EQ(colours[19], 0x8000E9u);
}

}  // namespace
