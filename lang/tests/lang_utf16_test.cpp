/*
 * Runs the built converter as a separate process on sources written into a temporary folder, then
 * checks its exit status and the bytes it wrote. Convert spawns the tool with its error output
 * discarded and waits for it, and ReadAll reads back whatever file came out. One test converts a
 * well-formed source that starts with a mark and expects little-endian UTF-16 without the mark and
 * no .tmp file left behind. The other feeds five malformed sources and expects a nonzero status
 * and no output file for each.
 */
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "foundation/tests/lang_fixture.h"

extern char** environ;

namespace {

// Runs the build's converter on `source` and returns its exit status.
int Convert(const std::string& source, const std::string& output) {
  std::vector<std::string> args = {DOVO_LANG_UTF16_TOOL, source, output};
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // Descriptor 2 is reopened on /dev/null in the child only, so the tool's error messages do not
  // fill the test log while the parent's stderr is untouched.
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid;
  int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // -1 lies outside the 0 to 255 range of WEXITSTATUS, so a failed spawn or a death by signal can
  // never pass as success or as one of the tool's own codes.
  if (spawned != 0) return -1;
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string ReadAll(const std::string& path) {
  std::string bytes;
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) return bytes;
  int c;
  while ((c = std::fgetc(file)) != EOF) bytes.push_back(static_cast<char>(c));
  std::fclose(file);
  return bytes;
}

TEST(LangConverter, WritesUtf16LeWithoutAMark) {
  lang_test::TempFolder folder;
  const std::string source = folder.path() + "/s.txt";
  const std::string output = folder.path() + "/s.lang";
  // A UTF-8 mark from an editor, ASCII, two-byte, three-byte and four-byte
  // characters, and a line break.
  lang_test::WriteBytes(source, "\xEF\xBB\xBF(A)[k]\n[x]=\"\xC2\xB5\xE7\xB9\x81\xF0\x9F\x92\xA1\"");
  ASSERT_EQ(Convert(source, output), 0);
  EXPECT_EQ(ReadAll(output), lang_test::Utf16le(L"(A)[k]\n[x]=\"\u00b5\u7e41\U0001F4A1\""));
  EXPECT_FALSE(std::filesystem::exists(output + ".tmp"));
}

TEST(LangConverter, RefusesMalformedSources) {
  const std::vector<std::string> malformed = {
      std::string("[k]\n[x]=\"\xFF\"", 11),  // not UTF-8 at all
      "[k]\xC3",                             // cut short at the end
      "[k]\xC0\xAF",                         // overlong form of "/"
      "[k]\xED\xA0\x80",                     // a lone surrogate
      std::string("[k]\0[x]=\"1\"", 11),     // would end the file early
  };
  lang_test::TempFolder folder;
  const std::string output = folder.path() + "/out.lang";
  for (const std::string& text : malformed) {
    const std::string source = folder.path() + "/bad.txt";
    lang_test::WriteBytes(source, text);
    // All cases share one output path; because each case checks right after its run that the path
    // does not exist, a file left by one case is caught at once and cannot mask a later case.
    EXPECT_NE(Convert(source, output), 0) << testing::PrintToString(text);
    EXPECT_FALSE(std::filesystem::exists(output)) << testing::PrintToString(text);
  }
}

}  // namespace
