#include "wifi/received_name.h"

#include "foundation/utf16.h"

namespace {

bool IsSeparator(char16_t u) { return u == u'\\' || u == u'/'; }

bool IsControl(char16_t u) { return u < 0x20 || (u >= 0x7F && u <= 0x9F); }

// Empty text when the component is acceptable, else the reason.
std::string CheckComponent(std::u16string_view part) {
  if (part.empty()) return "empty name part";
  if (part == u"." || part == u"..") return "relative name part";
  // The phone's measurement folders and files never begin with a dot; hidden names are where a
  // user's shell, desktop and interpreters take their settings and start-up hooks from.
  if (part.front() == u'.') return "hidden name part";
  for (char16_t u : part) {
    if (IsControl(u)) return "control character";
    // A drive prefix ("C:") or an alternate stream; never part of a measurement name.
    if (u == u':') return "drive or stream prefix";
  }
  if (Utf16ToUtf8(part).size() > kMaxNameComponentBytes) return "name part too long";
  return {};
}

ReceivedName Check(std::u16string_view name, bool singleComponent) {
  ReceivedName result;
  if (name.empty()) {
    result.refusal = "empty name";
    return result;
  }
  if (IsSeparator(name.front())) {
    result.refusal = "absolute name";
    return result;
  }
  std::size_t start = 0;
  while (true) {
    std::size_t end = start;
    while (end < name.size() && !IsSeparator(name[end])) ++end;
    const std::u16string_view part = name.substr(start, end - start);
    std::string why = CheckComponent(part);
    if (!why.empty()) {
      result.components.clear();
      result.refusal = std::move(why);
      return result;
    }
    result.components.push_back(Utf16ToUtf8(part));
    if (end == name.size()) break;
    if (singleComponent) {
      result.components.clear();
      result.refusal = "file name with a folder part";
      return result;
    }
    start = end + 1;
  }
  result.accepted = true;
  return result;
}

}  // namespace

ReceivedName CheckFolderName(std::u16string_view name) { return Check(name, false); }

ReceivedName CheckFileName(std::u16string_view name) { return Check(name, true); }

std::string NameForLog(std::u16string_view name) {
  std::u16string shown(name);
  for (char16_t& u : shown)
    if (IsControl(u)) u = u'?';
  return Utf16ToUtf8(shown);
}
