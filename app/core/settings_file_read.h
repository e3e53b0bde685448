// Reading the program's settings files through the bounded reader of foundation/regular_file.h.
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>

class RegularFileReader;

// The first maxBytes bytes of a settings file (Config.dat, ConfigPro.dat, Setting.dat).
// Anything but a regular file (a folder, a FIFO, a device) counts as missing, as does a file that
// cannot be opened or fails while it is read, so the caller goes on with its defaults; opening
// never blocks, so a FIFO at the name cannot stop the program. Bytes past maxBytes are not read.
std::optional<std::string> ReadSettingsFile(const std::filesystem::path& path,
                                            std::size_t maxBytes);
// The same for a settings file already open.
std::optional<std::string> ReadSettingsFile(RegularFileReader& file, std::size_t maxBytes);
