// The program's own version and the rules for the version text the update server publishes.
#pragma once

#include <compare>
#include <cstdint>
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

// A text the length rule accepts and from which at least the first number can be read; an error
// page or other text of the right length is none.
bool IsVersionText(std::string_view text);

// True only when the remote version ranks above our own: major first, then minor, then build.
// A rejected remote text reads as 0.0.0 and is never newer.
bool IsRemoteNewer(std::string_view remote, const VersionTriple& own);

}  // namespace update
