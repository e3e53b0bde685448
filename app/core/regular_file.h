// Reading a file whose path came from outside (a project file, an information edit, a file
// dialog): only a regular file of bounded size is read, and opening never blocks.
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>

#include "foundation/unique_fd.h"

// Why a file was not read.
enum class RegularFileError {
  kCannotOpen,  // missing, unreadable, or its kind could not be told
  kNotRegular,  // a folder, a FIFO, a device...
  kTooLarge,    // more bytes than the cap
};

// A regular file open for reading in steps, so that its first bytes can decide whether the rest
// is read at all. Its kind and size are told from the opened descriptor, so the file cannot be
// swapped for a FIFO or a device between the check and the read; opening never blocks.
class RegularFileReader {
 public:
  explicit RegularFileReader(const char* path);
  explicit RegularFileReader(const std::filesystem::path& path) : RegularFileReader(path.c_str()) {}

  // Why the file is not open; none when it is.
  std::optional<RegularFileError> Error() const { return error_; }
  bool IsOpen() const { return !error_; }
  // Its size when it was opened.
  std::size_t Size() const { return size_; }
  // Appends up to count more bytes to out; fewer at the file's end (a file that shrinks while it
  // is read gives the bytes read so far) or on a read error.
  void Append(std::size_t count, std::string* out);

 private:
  UniqueFd fd_;
  std::size_t size_ = 0;
  std::optional<RegularFileError> error_;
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
