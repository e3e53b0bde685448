#include "foundation/regular_file.h"

#include <gtest/gtest.h>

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
  const fs::path unreadable = test_support::UnreadableKernelFile();
  if (unreadable.empty()) GTEST_SKIP() << "this system has no file whose reads fail";
  RegularFileReader reader(unreadable);
  ASSERT_TRUE(reader.IsOpen());
  ASSERT_GT(reader.Size(), 0u);
  std::string text = "before";
  EXPECT_FALSE(reader.Append(reader.Size(), &text));
  EXPECT_EQ(text, "before");

  std::string bytes = "before";
  EXPECT_EQ(ReadRegularFile(unreadable.c_str(), 64 * 1024, &bytes), RegularFileError::kCannotOpen);
}

}  // namespace
