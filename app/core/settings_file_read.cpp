#include "app/core/settings_file_read.h"

#include <algorithm>

#include "foundation/regular_file.h"

std::optional<std::string> ReadSettingsFile(const std::filesystem::path& path,
                                            std::size_t maxBytes) {
  RegularFileReader file(path);
  return ReadSettingsFile(file, maxBytes);
}

std::optional<std::string> ReadSettingsFile(RegularFileReader& file, std::size_t maxBytes) {
  if (!file.IsOpen()) return std::nullopt;
  std::string bytes;
  // The bytes before a read error are not the file: it is taken as one that cannot be opened.
  if (!file.Append(std::min(file.Size(), maxBytes), &bytes)) return std::nullopt;
  return bytes;
}
