/*
 * Checks that WriteFileAtomically and WriteFileAtomicallyAt replace a file whole, or leave the old
 * entry alone and report the errno in their outcome. Each test works in its own TempFolder and
 * counts the folder's entries to show no temporary file was left. The last test writes through an
 * open folder descriptor after the folder has been renamed.
 */
#include "dataset/atomic_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "dataset/tests/meter_file_writer.h"

namespace fs = std::filesystem;

namespace {

std::string Contents(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), {});
}

TEST(AtomicFile, ReplacesTheWholeFileAndLeavesNoTemporaryName) {
  TempFolder dir;
  const fs::path path = dir.Root() / "Config.dat";
  std::ofstream(path, std::ios::binary) << "old contents";
  ASSERT_TRUE(WriteFileAtomically(path.string(), "new"));
  EXPECT_EQ(Contents(path), "new");
  // A single entry means the temporary name was renamed into place and not left beside the file.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.Root()), {}), 1);
}

// A failed write leaves what stood at the name untouched and tells why in its outcome, so that
// the caller can say it to the user.
TEST(AtomicFile, FailuresKeepTheOldEntryAndTellWhy) {
  TempFolder dir;
  const fs::path folderAtName = dir.Root() / "taken";
  fs::create_directories(folderAtName / "inside");
  struct Case {
    const char* what;
    std::string path;
    int error;
  };
  // Each path fails for a different reason, and the outcome's error must be exactly that errno.
  const Case cases[] = {
      {"a folder at the name", folderAtName.string(), EISDIR},
      {"a missing folder", (dir.Root() / "missing" / "x.dat").string(), ENOENT},
      {"no file name", (dir.Root() / "").string(), EINVAL},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const WriteOutcome outcome = WriteFileAtomically(c.path, "bytes");
    EXPECT_FALSE(outcome);
    EXPECT_EQ(outcome.error, c.error);
  }
  EXPECT_TRUE(fs::is_directory(folderAtName / "inside"));
  // Only the folder stands in the test folder: no temporary file was left behind.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.Root()), {}), 1);
}

TEST(AtomicFile, WritesIntoTheOpenFolderWhateverItsPathNamesLater) {
  TempFolder dir;
  const fs::path first = dir.Root() / "first";
  const fs::path moved = dir.Root() / "moved";
  fs::create_directory(first);
  const int folder = ::open(first.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  ASSERT_GE(folder, 0);
  // A new, empty folder now stands at the old path, so a write that went by path would land there
  // rather than in moved.
  fs::rename(first, moved);
  fs::create_directory(first);
  EXPECT_TRUE(WriteFileAtomicallyAt(folder, "a.csv", "rows"));
  EXPECT_EQ(Contents(moved / "a.csv"), "rows");
  EXPECT_TRUE(fs::is_empty(first));
  // A name that leaves the folder is refused with EINVAL, and nothing is created one level up.
  EXPECT_EQ(WriteFileAtomicallyAt(folder, "../escape.csv", "rows").error, EINVAL);
  EXPECT_FALSE(fs::exists(dir.Root() / "escape.csv"));
  ::close(folder);
}

}  // namespace
