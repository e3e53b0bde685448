// The version rules: the own version texts, the length rule and the rank comparison.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "app/update/messages.h"
#include "app/update/settings.h"
#include "app/update/version.h"

namespace {

using update::VersionTriple;

TEST(UpdateVersion, OwnVersionTexts) {
  EXPECT_EQ(update::VersionTextOf("3.1.1.0"), "3.1.1");
  EXPECT_EQ(update::VersionTextOf("31"), "31");
  EXPECT_EQ(update::VersionTextOf(""), "");
  EXPECT_EQ(update::GetFileVersion(), "1.0.0.0");
  EXPECT_EQ(update::GetVersionText(), "1.0.0");
  EXPECT_EQ(update::OwnVersion(), (VersionTriple{1, 0, 0}));
}

TEST(UpdateVersion, LengthRuleAndParsing) {
  const VersionTriple untouched{7, 7, 7};
  struct Case {
    const char* text;
    bool accepted;
    VersionTriple expected;
  } cases[] = {
      {"3.1.", false, untouched},       // 4 characters
      {"3.1.10000", false, untouched},  // 9 characters
      {"3.1.1", true, {3, 1, 1}},
      {"3.1.10", true, {3, 1, 10}},
      {"10.10.10", true, {10, 10, 10}},
      {"3.2.0\n", true, {3, 2, 0}},  // a line end counts toward the length
      {"abcde", true, {0, 0, 0}},    // nothing read: every part stays 0
      {"4.x.9.9", true, {4, 0, 0}},  // scanning stops at the first misfit
      {"99999999", true, {99999999, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    VersionTriple triple = c.accepted ? VersionTriple{} : untouched;
    EXPECT_EQ(update::ParseVersionText(c.text, triple), c.accepted);
    EXPECT_EQ(triple, c.expected);
  }
}

// What the server's Version.txt must hold for a check to count: three numbers, nothing else
// but one line end. Everything else is a failed check, never "latest".
TEST(UpdateVersion, RemoteVersionTextIsThreeNumbersAndAtMostALineEnd) {
  struct Case {
    const char* body;
    std::optional<std::string> version;
  } cases[] = {
      {"3.2.0", "3.2.0"},
      {"3.1.10", "3.1.10"},
      {"10.10.10", "10.10.10"},
      {"0.0.0", "0.0.0"},
      {"1.0.0\n", "1.0.0"},
      {"1.0.0\r\n", "1.0.0"},
      {"10.10.10\n", "10.10.10"},  // the line end is no part of the eight characters
      {"-1.0.0", std::nullopt},
      {"+1.2.3", std::nullopt},
      {"1.-2.3", std::nullopt},
      {"1.0", std::nullopt},
      {"1.0\n", std::nullopt},
      {"1.0.0.0", std::nullopt},
      {"1..0.0", std::nullopt},
      {".1.0.0", std::nullopt},
      {"1.0.0.", std::nullopt},
      {"", std::nullopt},
      {"\n", std::nullopt},
      {"abcde", std::nullopt},
      {"<html>", std::nullopt},
      {"4.x.9.9", std::nullopt},
      {" 1.0.0", std::nullopt},
      {"1.0.0 ", std::nullopt},
      {"1.0.0\n\n", std::nullopt},
      {"1.0.0\r", std::nullopt},
      {"1.0.0\n\r", std::nullopt},
      {"1.0.0\nx", std::nullopt},
      {"100.100.100", std::nullopt},  // too long
      {"1.2.", std::nullopt},         // too short
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.body);
    EXPECT_EQ(update::RemoteVersionText(c.body), c.version);
    // The text itself is a version text only as it stands, with no line end.
    EXPECT_EQ(update::IsVersionText(c.body), c.version.has_value() && *c.version == c.body);
  }
}

TEST(UpdateVersion, ClassifyCallsEveryUnansweredCheckAFailure) {
  using update::CheckOutcome;
  using update::FetchStatus;
  struct Case {
    update::FetchResult remote;
    CheckOutcome outcome;
  } cases[] = {
      {{FetchStatus::Version, "99.0.0"}, CheckOutcome::Newer},
      {{FetchStatus::Version, "0.9.9"}, CheckOutcome::Latest},
      {{FetchStatus::Version, "1.0.0"}, CheckOutcome::Latest},
      {{FetchStatus::NotAccepted, ""}, CheckOutcome::Unreachable},
      {{FetchStatus::Unreachable, ""}, CheckOutcome::Unreachable},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.remote.text);
    EXPECT_EQ(update::Classify(c.remote), c.outcome);
  }
}

TEST(UpdateVersion, RemoteIsNewerOnlyByRank) {
  const VersionTriple own{3, 1, 1};
  struct Case {
    const char* remote;
    VersionTriple own;
    bool newer;
  } cases[] = {
      {"3.2.0", own, true},
      {"3.1.10", {3, 1, 9}, true},
      {"3.1.1", own, false},
      {"2.9.0", own, false},  // a higher minor does not outrank a lower major
      {"3.0.9", own, false},
      {"4.0.0", own, true},
      {"3.1.2\n", own, true},
      {"abcde", own, false},
      {"30.1.10000", own, false},  // too long: reads 0.0.0
      {"10.10.10", {10, 10, 9}, true},
      {"10.10.10", {10, 10, 10}, false},  // our long version is never read as 0.0.0
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.remote);
    EXPECT_EQ(update::IsRemoteNewer(c.remote, c.own), c.newer);
  }
}

TEST(UpdateVersion, BodiesAndStatusLine) {
  EXPECT_EQ(update::RemoteVersionBody("New ", "3.2.0"), "New ( V3.2.0 )");
  EXPECT_EQ(update::RemoteVersionBody("Latest ", ""), "Latest ( V )");
  EXPECT_EQ(update::OwnVersionBody("Latest"), "Latest(V1.0.0 )");
  EXPECT_EQ(update::DownloadStatusText(429, 1000), "Download Status:42");
  EXPECT_EQ(update::DownloadStatusText(1000, 1000), "Download Status:100");
  EXPECT_EQ(update::DownloadStatusText(0, 7), "Download Status:0");
  // Unknown size: no number, a busy bar.
  EXPECT_EQ(update::DownloadStatusText(500, 0), std::nullopt);
  EXPECT_EQ(update::DownloadPercent(500, 0), std::nullopt);
  EXPECT_EQ(update::DownloadPercent(5000, 1000), 100);
  EXPECT_EQ(update::DownloadPercent(-3, 1000), 0);
  EXPECT_EQ(update::DownloadPercent(INT64_MAX / 2, INT64_MAX), 49);
}

TEST(UpdateVersion, PublicKeyNeedsExactly64HexDigits) {
  const std::string good(64, 'a');
  ASSERT_TRUE(update::ParsePublicKey(good));
  EXPECT_EQ((*update::ParsePublicKey("0F" + std::string(62, '0')))[0], 0x0F);
  EXPECT_FALSE(update::ParsePublicKey(""));
  EXPECT_FALSE(update::ParsePublicKey(std::string(63, 'a')));
  EXPECT_FALSE(update::ParsePublicKey(std::string(66, 'a')));
  EXPECT_FALSE(update::ParsePublicKey(std::string(63, 'a') + "g"));
}

}  // namespace
