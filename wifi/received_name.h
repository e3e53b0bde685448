#pragma once
// Folder and file names arrive from an unauthenticated peer. Before anything touches the disk a
// name is split into components and each component is checked, so that nothing can be written
// outside the base folder.

#include <string>
#include <string_view>
#include <vector>

// The longest component, in UTF-8 bytes, that the file system takes (NAME_MAX).
inline constexpr std::size_t kMaxNameComponentBytes = 255;

struct ReceivedName {
  bool accepted = false;
  std::vector<std::string> components;  // UTF-8, in order from the base folder down
  std::string refusal;                  // why the name was refused, for the log
};

// A folder name relative to the base folder: components separated by "\" or "/". Refused when
// empty, absolute (leading separator), with an empty component or one beginning with "." ("."
// and ".." among them), a drive prefix or any ":", a control character, or a component longer
// than kMaxNameComponentBytes.
ReceivedName CheckFolderName(std::u16string_view name);

// A file name: exactly one component under the same rules.
ReceivedName CheckFileName(std::u16string_view name);

// The name as UTF-8 for a log line, control characters shown as "?".
std::string NameForLog(std::u16string_view name);
