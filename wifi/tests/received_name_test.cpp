/*
 * Checks the rules a received name must pass: CheckFolderName splits a UTF-16 name on backslash
 * and slash into UTF-8 components, CheckFileName accepts only a single component, and NameForLog
 * gives a form fit for the log. Each result carries accepted, its components and a refusal text.
 */
#include "wifi/received_name.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Parts = std::vector<std::string>;

// Dots inside or at the end of a part are kept, and a part of 255 characters is still accepted,
// while 256 is refused in the next test.
TEST(ReceivedName, FolderNamesSplitOnBothSeparators) {
  struct Case {
    std::u16string name;
    Parts parts;
  };
  const std::vector<Case> cases = {
      {u"M1", {"M1"}},
      {u"M1\\metadata", {"M1", "metadata"}},
      {u"M1/metadata", {"M1", "metadata"}},
      {u"2024-05-01 10.30.00", {"2024-05-01 10.30.00"}},
      {u"a.b.c", {"a.b.c"}},
      {u"M1\\metadata.", {"M1", "metadata."}},
      {u"Mess\u00FCng\\\u6E2C\u5B9A", {"Mess\xC3\xBCng", "\xE6\xB8\xAC\xE5\xAE\x9A"}},
      {std::u16string(255, u'a'), {std::string(255, 'a')}},
  };
  // The refusal is streamed on failure, so an accepted name that was wrongly refused shows its
  // reason.
  for (const Case& c : cases) {
    const ReceivedName r = CheckFolderName(c.name);
    EXPECT_TRUE(r.accepted) << r.refusal;
    EXPECT_EQ(r.components, c.parts);
  }
}

// Every name refused as a folder name must also be refused as a file name, and a refused folder
// name must leave no components and give a reason.
TEST(ReceivedName, HostileNamesAreRefused) {
  // clang-format off
  const std::vector<std::u16string> names = {
      u"",
      u"..",
      u".",
      u"..\\..\\x",
      u"a/../../b",
      u"a\\.\\b",
      // Hidden names: where settings and start-up hooks live.
      u"...",
      u".ssh",
      u".config\\autostart",
      u".local/share/applications",
      u"M1\\.hidden",
      u"M1/metadata/.x",
      u"/etc/x",
      u"\\x",
      u"\\\\server\\share",
      u"C:\\x",
      u"C:x",
      u"a\\",
      u"a\\\\b",
      u"a\x01"
      u"b",
      u"a\nb",
      std::u16string(u"a\0b", 3),
      u"a\x7F",
      u"a\x85",
      std::u16string(256, u'a'),
      std::u16string(86, u'\u6E2C'),  // 258 bytes as UTF-8
  };
  // clang-format on
  for (const std::u16string& name : names) {
    const ReceivedName folder = CheckFolderName(name);
    EXPECT_FALSE(folder.accepted) << NameForLog(name);
    EXPECT_TRUE(folder.components.empty());
    EXPECT_FALSE(folder.refusal.empty());
    EXPECT_FALSE(CheckFileName(name).accepted) << NameForLog(name);
  }
}

// A separator makes a name a path, so it is refused here though it would pass as a folder name; a
// leading dot is refused even with an extension after it.
TEST(ReceivedName, FileNameIsOneComponent) {
  EXPECT_TRUE(CheckFileName(u"product.png").accepted);
  EXPECT_EQ(CheckFileName(u"a.TXT").components, Parts{"a.TXT"});
  EXPECT_FALSE(CheckFileName(u"M1\\a.TXT").accepted);
  EXPECT_FALSE(CheckFileName(u"M1/a.TXT").accepted);
  EXPECT_FALSE(CheckFileName(u".bashrc").accepted);
  EXPECT_EQ(CheckFileName(u".profile.TXT").refusal, "hidden name part");
  EXPECT_TRUE(CheckFileName(u"x.png.desktop").accepted);
}

// Control characters become "?" while other non-ASCII text passes through as UTF-8.
TEST(ReceivedName, LogTextHidesControlCharacters) {
  EXPECT_EQ(NameForLog(u"a\x01"
                       u"b\n"),
            "a?b?");
  EXPECT_EQ(NameForLog(u"\u00E9"), "\xC3\xA9");
}

}  // namespace
