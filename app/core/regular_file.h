// Reading a file whose path came from outside (a project file, an information edit, a file
// dialog): only a regular file of bounded size is read, and opening never blocks.
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>

// Why a file was not read.
enum class RegularFileError {
  kCannotOpen,  // missing, unreadable, or its kind could not be told
  kNotRegular,  // a folder, a FIFO, a device...
  kTooLarge,    // more bytes than the cap
};

// The whole file in `bytes`. The checks run on the opened descriptor, so the file cannot be
// swapped for a FIFO or a device between the check and the read; a file that shrinks while it is
// read gives the bytes read so far.
std::optional<RegularFileError> ReadRegularFile(const char* path, std::size_t maxBytes,
                                                std::string* bytes);

// The first maxBytes bytes of a settings file (Config.dat, ConfigPro.dat, Setting.dat).
// Anything but a regular file (a folder, a FIFO, a device) counts as missing, as does a file that
// cannot be opened, so the caller goes on with its defaults; opening never blocks, so a FIFO at
// the name cannot stop the program. Bytes past maxBytes are not read.
std::optional<std::string> ReadSettingsFile(const std::filesystem::path& path,
                                            std::size_t maxBytes);
