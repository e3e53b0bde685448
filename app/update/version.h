// The program's own version and the rules for the version text the update server publishes.
#pragma once

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace update {

struct VersionTriple {
  std::int32_t major = 0;
  std::int32_t minor = 0;
  std::int32_t build = 0;
  friend auto operator<=>(const VersionTriple&, const VersionTriple&) = default;
};

// The compiled file version with its four numbers, "1.0.0.0".
std::string GetFileVersion();
// The file version less its last "." and everything behind it, "1.0.0"; a text without "."
// comes back unchanged.
std::string VersionTextOf(std::string_view fileVersion);
std::string GetVersionText();
// The compiled (major, minor, build): never read back from a text, so a long version such as
// 10.10.10 cannot fall to the length rule and read as 0.0.0.
VersionTriple OwnVersion();

// Accepts a text of 5 to 8 characters and reads up to three numbers separated by "." into the
// triple, stopping at the first character that does not fit; parts left unread keep their
// value. A rejected text leaves the triple untouched.
bool ParseVersionText(std::string_view text, VersionTriple& triple);

// Three decimal numbers joined by ".", 5 to 8 characters in all, and nothing else: no sign, no
// blank, no fourth part, no line end.
bool IsVersionText(std::string_view text);

// The version text a Version.txt holds: its body less the one line end an editor leaves behind
// ("\n" or "\r\n"), when the rest is a version text; none for anything else, which no check may
// take for "latest".
std::optional<std::string> RemoteVersionText(std::string_view body);

// True only when the remote version ranks above our own: major first, then minor, then build.
// A rejected remote text reads as 0.0.0 and is never newer.
bool IsRemoteNewer(std::string_view remote, const VersionTriple& own);

}  // namespace update
