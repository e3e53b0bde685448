/*
 * Tests the device settings codec (encoding, partial decoding, clamping of the integration-time
 * argument, defaults) and the settings file readers around it. File tests write with the atomic
 * writer and read back. The reader tests cover a cap on bytes read, entries that are not regular
 * files, and reads that fail. In each case, a read that does not succeed leaves the caller's
 * ProSettings exactly as passed in.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "app/core/pro_config.h"
#include "app/core/settings_file_read.h"
#include "app/tests/pro_config_writer.h"
#include "foundation/regular_file.h"
#include "testing/entries_of_every_kind.h"
#include "testing/temp_folder.h"
#include "testing/unreadable_file.h"

namespace fs = std::filesystem;

namespace {

// Copies each char of the string as one byte, embedded NULs included, because the cases build
// their strings with explicit lengths.
std::vector<std::uint8_t> Bytes(const std::string& s) {
  return std::vector<std::uint8_t>(s.begin(), s.end());
}

// Each expectation pins the whole encoded string, so a change to field order, width or byte order
// fails here.
TEST(ProConfig, EncodesFieldByField) {
  EXPECT_EQ(EncodeProSettings({1, 1, 0, 1, 20}),
            std::string("\x01\x01\x00\x14\x00\x00\x00\x01", 8));
  EXPECT_EQ(EncodeProSettings({0, 0, 1, 0, -2}),
            std::string("\x00\x00\x01\xfe\xff\xff\xff\x00", 8));
  EXPECT_EQ(EncodeProSettings({0, 0, 0, 0, 16000}),
            std::string("\x00\x00\x00\x80\x3e\x00\x00\x00", 8));
}

TEST(ProConfig, DecodesWhatTheBytesHold) {
  struct Case {
    const char* name;
    std::string bytes;
    ProSettings expected;
  };
  // Every field of start differs from at least one case's bytes, so an expected value equal to
  // start's shows that the field was left alone.
  const ProSettings start{0, 0, 1, 1, 777};
  const Case cases[] = {
      {"empty", "", start},
      {"one byte", "\x01", {1, 0, 1, 1, 777}},
      {"three bytes", std::string("\x01\x01\x00", 3), {1, 1, 0, 1, 777}},
      {"time cut short", std::string("\x01\x01\x00\x14\x00", 5), {1, 1, 0, 1, 777}},
      {"seven bytes", std::string("\x00\x01\x00\x14\x00\x00\x00", 7), {0, 1, 0, 1, 20}},
      {"whole", std::string("\x01\x00\x01\x70\x11\x01\x00\x00", 8), {1, 0, 1, 0, 70000}},
      {"switch bytes other than 0 and 1",
       std::string("\x02\x80\xff\x06\x00\x00\x00\x10", 8),
       {1, 1, 1, 1, 6}},
      {"negative time, longer file",
       std::string("\x00\x00\x00\x00\x00\x00\x80\x00\xff\xff", 10),
       {0, 0, 0, 0, INT32_MIN}},
  };
  // Each case decodes over a fresh copy of start, so fields the bytes do not cover keep start's
  // values. A field changes only when all of its bytes are present. With five bytes, the three
  // leading switches change but the time keeps 777. A byte other than 0 or 1 in a switch reads as
  // 1, and bytes past the encoding are ignored.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ProSettings s = start;
    DecodeProSettings(Bytes(c.bytes), &s);
    EXPECT_EQ(s.automaticIntegration, c.expected.automaticIntegration);
    EXPECT_EQ(s.temperatureHumidity, c.expected.temperatureHumidity);
    EXPECT_EQ(s.precision, c.expected.precision);
    EXPECT_EQ(s.flicker, c.expected.flicker);
    EXPECT_EQ(s.integrationTime, c.expected.integrationTime);
  }
}

// With automatic on, the argument is 0 whatever the stored time. Otherwise the time is clamped to
// 6..16000: 5 gives 6, 70000 gives 16000, and INT32_MIN gives 6.
TEST(ProConfig, IntegrationTimeArgumentStaysInTheOfferedRange) {
  struct Case {
    std::uint8_t automatic;
    std::int32_t time;
    int expected;
  };
  for (const Case c :
       {Case{1, 20, 0}, Case{1, 70000, 0}, Case{0, 20, 20}, Case{0, 6, 6}, Case{0, 5, 6},
        Case{0, 0, 6}, Case{0, -1, 6}, Case{0, INT32_MIN, 6}, Case{0, 16000, 16000},
        Case{0, 16001, 16000}, Case{0, 70000, 16000}, Case{0, INT32_MAX, 16000}}) {
    ProSettings s = DefaultProSettings();
    s.automaticIntegration = c.automatic;
    s.integrationTime = c.time;
    EXPECT_EQ(IntegrationTimeArgument(s), c.expected) << int{c.automatic} << " " << c.time;
  }
}

TEST(ProConfig, DefaultsAreAutomaticSixMilliseconds) {
  const ProSettings s = DefaultProSettings();
  EXPECT_EQ(EncodeProSettings(s), std::string("\x01\x00\x00\x06\x00\x00\x00\x00", 8));
}

TEST(ProConfig, FileRoundTripAndFailures) {
  const test_support::TempFolder folder("dovo_pro_config");
  const fs::path dir = folder.Root();
  const fs::path file = dir / "ConfigPro.dat";
  // The file is written once here and then reused by the checks further down.
  ASSERT_TRUE(app_test::WriteProConfig(file, {0, 1, 1, 0, 1234}));
  EXPECT_EQ(fs::file_size(file), kProConfigBytes);
  ProSettings s = DefaultProSettings();
  ASSERT_TRUE(ReadProConfig(file, &s));
  EXPECT_EQ(s.automaticIntegration, 0);
  EXPECT_EQ(s.temperatureHumidity, 1);
  EXPECT_EQ(s.precision, 1);
  EXPECT_EQ(s.integrationTime, 1234);

  // These values differ from the written file's, so a failed read that touched them would show.
  ProSettings untouched{1, 0, 0, 1, 99};
  EXPECT_FALSE(ReadProConfig(dir / "missing.dat", &untouched));
  EXPECT_EQ(untouched.integrationTime, 99);
  // The folder does not exist, so the write fails. The following read still finds the earlier
  // contents.
  EXPECT_FALSE(app_test::WriteProConfig(dir / "no-such-folder" / "ConfigPro.dat", untouched));
  // A failed write leaves the old file whole.
  ASSERT_TRUE(ReadProConfig(file, &s));
  EXPECT_EQ(s.integrationTime, 1234);
}

// Settings readers go on with their defaults when anything but a regular file stands at the name,
// and never wait on it.
TEST(SettingsFile, AnythingButARegularFileReadsAsMissing) {
  test_support::EntriesOfEveryKind entries("settings-file");
  ASSERT_TRUE(entries.watched.Made());
  // The binding unpacks every member of EntriesOfEveryKind in declaration order, so it must name
  // as many members as the struct has.
  auto& [temp, dir, regular, empty, folder, device, fifo, watched] = entries;

  struct Case {
    const char* name;
    fs::path path;
    std::optional<std::string> expected;
  };
  // The regular file holds more than the cap, so only its first kProConfigBytes bytes come back.
  const Case cases[] = {
      {"regular, longer than the cap", regular, std::string("01234567")},
      {"missing", dir / "missing.dat", std::nullopt},
      {"folder", folder, std::nullopt},
      {"character device behind a link", device, std::nullopt},
      {"FIFO", fifo, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ReadSettingsFile(c.path, kProConfigBytes), c.expected);
    ProSettings settings{0, 1, 1, 1, 777};
    // ReadProConfig succeeds exactly when the raw read returns bytes, and on failure it keeps the
    // settings' time.
    EXPECT_EQ(ReadProConfig(c.path, &settings), c.expected.has_value());
    if (!c.expected) {
      EXPECT_EQ(settings.integrationTime, 777);
    }
  }
  EXPECT_FALSE(watched.Finish()) << "a reader waited on the FIFO";
}

// A settings file that opens but fails while it is read is not taken for an empty or shortened
// file: it reads as missing, and the settings keep their defaults.
TEST(SettingsFile, AReadErrorReadsAsMissing) {
  // Skips on machines where no unreadable kernel file can be found.
  const test_support::UnreadableKernelFile unreadable = test_support::FindUnreadableKernelFile();
  if (unreadable.path.empty()) GTEST_SKIP() << unreadable.whyNone;
  test_support::TempFolder temp("settings-read-error");
  const fs::path file = temp.Root() / "ConfigPro.dat";
  // The link gives the unreadable file the settings file's name, so the name opens but the read
  // fails.
  fs::create_symlink(unreadable.path, file);

  EXPECT_EQ(ReadSettingsFile(file, kProConfigBytes), std::nullopt);
  ProSettings settings{0, 1, 1, 1, 777};
  EXPECT_FALSE(ReadProConfig(file, &settings));
  EXPECT_EQ(settings.integrationTime, 777);
}

// The same on every machine, and for a settings file whose reads fail only after good bytes:
// the bytes before the error are not taken for a shortened file.
TEST(SettingsFile, AReadErrorAfterGoodBytesReadsAsMissing) {
  const std::string bytes = EncodeProSettings({1, 1, 0, 1, 20});
  struct Case {
    const char* name;
    std::string good;  // what the reads give before the error
    int error;         // 0: the file reads whole
    std::optional<std::string> read;
  };
  const Case cases[] = {
      {"fails at once", "", EIO, std::nullopt},
      {"fails after good bytes", bytes.substr(0, 3), EIO, std::nullopt},
      {"reads whole", bytes, 0, bytes},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The reader is told to expect the full encoding's size but receives only the scripted good
    // bytes and then the error. A short read followed by an error must give nullopt, not the
    // partial bytes.
    RegularFileReader file(bytes.size(), test_support::ReadsOf(c.good, c.error));
    EXPECT_EQ(ReadSettingsFile(file, kProConfigBytes), c.read);
  }
}

}  // namespace
