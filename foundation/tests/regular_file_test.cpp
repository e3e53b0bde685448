#include "foundation/regular_file.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>

#include "testing/entries_of_every_kind.h"
#include "testing/unreadable_file.h"

namespace fs = std::filesystem;

namespace {

// Files whose path came from outside: the whole file when it is regular and within the cap, and
// the reason otherwise, without waiting on a FIFO.
TEST(RegularFile, ReadsARegularFileWithinTheCapAndTellsWhyNotOtherwise) {
  test_support::EntriesOfEveryKind entries("regular-file");
  ASSERT_TRUE(entries.watched.Made());
  auto& [temp, dir, regular, empty, folder, device, fifo, watched] = entries;

  struct Case {
    const char* name;
    fs::path path;
    std::size_t cap;
    std::optional<RegularFileError> error;
    std::string bytes;
  };
  const Case cases[] = {
      {"regular", regular, 10, std::nullopt, "0123456789"},
      {"empty", empty, 10, std::nullopt, ""},
      {"one byte over the cap", regular, 9, RegularFileError::kTooLarge, "before"},
      {"missing", dir / "missing", 10, RegularFileError::kCannotOpen, "before"},
      {"folder", folder, 10, RegularFileError::kNotRegular, "before"},
      {"character device behind a link", device, 10, RegularFileError::kNotRegular, "before"},
      {"FIFO", fifo, 10, RegularFileError::kNotRegular, "before"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string bytes = "before";
    EXPECT_EQ(ReadRegularFile(c.path.c_str(), c.cap, &bytes), c.error);
    EXPECT_EQ(bytes, c.bytes);
  }
  EXPECT_FALSE(watched.Finish()) << "a reader waited on the FIFO";

  // Read in steps: the first bytes, then the rest, and nothing past the end.
  RegularFileReader reader(regular);
  ASSERT_TRUE(reader.IsOpen());
  EXPECT_EQ(reader.Size(), 10u);
  std::string text;
  EXPECT_TRUE(reader.Append(4, &text));
  EXPECT_EQ(text, "0123");
  EXPECT_TRUE(reader.Append(reader.Size(), &text));
  EXPECT_EQ(text, "0123456789");
}

// A file that holds more than its size said when it was opened, as one that grows while it is
// read does (a file of /proc says 0 bytes and has more): it is read to its end, and the cap still
// holds for what it turns out to hold.
TEST(RegularFile, AFileLongerThanItsSizeSaidIsReadToItsEndWithinTheCap) {
  const char* const path = "/proc/self/status";
  RegularFileReader reader(path);
  ASSERT_TRUE(reader.IsOpen());
  ASSERT_EQ(reader.Size(), 0u);

  std::string bytes;
  EXPECT_EQ(ReadRegularFile(path, 64 * 1024, &bytes), std::nullopt);
  ASSERT_EQ(bytes.rfind("Name:", 0), 0u) << bytes;
  EXPECT_EQ(bytes.back(), '\n');

  const std::size_t cap = bytes.size() / 2;
  EXPECT_EQ(ReadRegularFile(path, cap, &bytes), RegularFileError::kTooLarge);
  EXPECT_LE(bytes.size(), cap + 1);
}

// A file that opens as a regular file with bytes to read and then fails to give them: the step
// read says so, and the whole-file read refuses it as a file that cannot be opened.
TEST(RegularFile, AReadErrorAfterAGoodOpenIsTold) {
  const test_support::UnreadableKernelFile unreadable = test_support::FindUnreadableKernelFile();
  if (unreadable.path.empty()) GTEST_SKIP() << unreadable.whyNone;
  RegularFileReader reader(unreadable.path);
  ASSERT_TRUE(reader.IsOpen());
  ASSERT_GT(reader.Size(), 0u);
  std::string text = "before";
  EXPECT_FALSE(reader.Append(reader.Size(), &text));
  EXPECT_EQ(text, "before");

  std::string bytes = "before";
  EXPECT_EQ(ReadRegularFile(unreadable.path.c_str(), 64 * 1024, &bytes),
            RegularFileError::kCannotOpen);
}

// The same on every machine, through the reader's own read step, and also for a file whose reads
// fail only after good bytes: the step read gives the bytes before the error and says it failed,
// and the whole-file read refuses the file rather than take those bytes for it.
TEST(RegularFile, AReadErrorAfterGoodBytesIsToldOnEveryMachine) {
  struct Case {
    const char* name;
    std::string good;  // what the reads give before the error
    int error;         // 0: the end of the file
    bool appended;
    std::optional<RegularFileError> whole;
  };
  const Case cases[] = {
      {"reads fail at once", "", EIO, false, RegularFileError::kCannotOpen},
      {"reads fail after good bytes", "0123456789", EIO, false, RegularFileError::kCannotOpen},
      {"invalid argument after good bytes", "0123456789", EINVAL, false,
       RegularFileError::kCannotOpen},
      {"the file reads whole", "0123456789", 0, true, std::nullopt},
  };
  constexpr std::size_t kSize = 20;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RegularFileReader reader(kSize, test_support::ReadsOf(c.good, c.error));
    ASSERT_TRUE(reader.IsOpen());
    std::string text = "before";
    EXPECT_EQ(reader.Append(kSize, &text), c.appended);
    EXPECT_EQ(text, "before" + c.good);

    RegularFileReader whole(kSize, test_support::ReadsOf(c.good, c.error));
    std::string bytes = "before";
    EXPECT_EQ(ReadRegularFile(whole, 64 * 1024, &bytes), c.whole);
    if (!c.whole) {
      EXPECT_EQ(bytes, c.good);
    }
  }
}

}  // namespace
