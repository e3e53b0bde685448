/*
 * Provides the program's own version from build macros and the checks for the server's version
 * text. RemoteVersionText removes one line end and then accepts only what the strict IsVersionText
 * passes. IsRemoteNewer instead reads with the looser ParseVersionText, where a rejected text
 * stays 0.0.0 and so never outranks our version.
 */
#include "app/update/version.h"

#include <cctype>

namespace update {
namespace {

// "1.0.0" is the shortest three-part text, and eight characters allow "10.10.10".
constexpr std::size_t kShortestVersionText = 5;
constexpr std::size_t kLongestVersionText = 8;
constexpr std::size_t kVersionParts = 3;

// One "%d" conversion: leading blanks, an optional sign, at least one digit. The length rule
// keeps every accepted text within eight characters, so the value always fits.
std::optional<std::int32_t> ReadInteger(std::string_view text, std::size_t& at) {
  std::size_t i = at;
  while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  const std::size_t firstDigit = i;
  std::int64_t value = 0;
  while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) {
    value = value * 10 + (text[i++] - '0');
  }
  // With no digit, `at` stays where it was, so the caller sees the failing character.
  if (i == firstDigit) return std::nullopt;
  at = i;
  return static_cast<std::int32_t>(negative ? -value : value);
}

}  // namespace

std::string GetFileVersion() { return DOVO_FILE_VERSION; }

std::string VersionTextOf(std::string_view fileVersion) {
  const std::size_t dot = fileVersion.rfind('.');
  return std::string(dot == std::string_view::npos ? fileVersion : fileVersion.substr(0, dot));
}

std::string GetVersionText() { return VersionTextOf(GetFileVersion()); }

VersionTriple OwnVersion() { return {DOVO_VERSION_MAJOR, DOVO_VERSION_MINOR, DOVO_VERSION_PATCH}; }

bool ParseVersionText(std::string_view text, VersionTriple& triple) {
  // A rejected length returns before any part is written, so the triple keeps its old value.
  if (text.size() < kShortestVersionText || text.size() > kLongestVersionText) return false;
  std::int32_t* const parts[] = {&triple.major, &triple.minor, &triple.build};
  std::size_t at = 0;
  for (std::size_t n = 0; n < 3; ++n) {
    if (n > 0) {
      if (at >= text.size() || text[at] != '.') break;
      ++at;
    }
    const std::optional<std::int32_t> value = ReadInteger(text, at);
    // A misfit ends the scan but the text still counts as accepted: "4.x.9.9" reads 4, passes the
    // dot, fails on "x", and gives {4, 0, 0} from a zeroed triple.
    if (!value) break;
    *parts[n] = *value;
  }
  return true;
}

bool IsVersionText(std::string_view text) {
  if (text.size() < kShortestVersionText || text.size() > kLongestVersionText) return false;
  std::size_t parts = 1;
  bool digitBefore = false;  // the current part has a digit so far
  for (const char c : text) {
    if (std::isdigit(static_cast<unsigned char>(c))) {
      digitBefore = true;
    } else if (c == '.' && digitBefore) {
      ++parts;
      digitBefore = false;
    } else {
      return false;
    }
  }
  return parts == kVersionParts && digitBefore;
}

std::optional<std::string> RemoteVersionText(std::string_view body) {
  // "\r\n" is tried before "\n" so a CR LF ending goes as a whole; only one line end is removed,
  // so "1.0.0\n\n" fails.
  for (const std::string_view lineEnd : {"\r\n", "\n"}) {
    if (body.ends_with(lineEnd)) {
      body.remove_suffix(lineEnd.size());
      break;
    }
  }
  if (!IsVersionText(body)) return std::nullopt;
  return std::string(body);
}

bool IsRemoteNewer(std::string_view remote, const VersionTriple& own) {
  VersionTriple theirs;
  // The result is ignored: a rejected text leaves theirs at its default 0.0.0.
  ParseVersionText(remote, theirs);
  // The defaulted comparison takes the members in declaration order: major, then minor, then
  // build.
  return theirs > own;
}

}  // namespace update
