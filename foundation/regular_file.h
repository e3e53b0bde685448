// Reading a file whose path came from outside (a meter, project or CSV file, a picture a record
// names, a settings file): only a regular file of bounded size is read, and opening never blocks.
// Each reader tells the user why in its own words; the reasons here are what they are made from.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <utility>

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
  // One read of an open file, as read(2) answers it: the bytes given, 0 at the end, -1 with errno
  // set on an error.
  using ReadStep = std::function<ssize_t(char* buffer, std::size_t count)>;

  explicit RegularFileReader(const char* path);
  explicit RegularFileReader(const std::filesystem::path& path) : RegularFileReader(path.c_str()) {}
  // A regular file of size bytes, already open, whose reads are made by read. The seam for a file
  // that gives good bytes and then fails, as one on a failing disk does: no file a test can make
  // does that on every machine.
  RegularFileReader(std::size_t size, ReadStep read) : size_(size), read_(std::move(read)) {}

  // Why the file is not open; none when it is.
  std::optional<RegularFileError> Error() const { return error_; }
  bool IsOpen() const { return !error_; }
  // Its size when it was opened.
  std::size_t Size() const { return size_; }
  // Appends up to count more bytes to out; fewer at the file's end (a file that shrinks while it
  // is read gives the bytes read so far). False on a read error, after the bytes read before it,
  // and when the file is not open.
  bool Append(std::size_t count, std::string* out);

 private:
  UniqueFd fd_;
  std::size_t size_ = 0;
  ReadStep read_;  // none: read(2) on fd_
  std::optional<RegularFileError> error_;
};

// The whole file in `bytes`, read to its end. A file larger than maxBytes when it is opened is
// refused before anything is read, and so is one that grows past maxBytes while it is read; a
// read error counts as a file that cannot be opened. `bytes` is left as it was when the file is
// refused before reading.
std::optional<RegularFileError> ReadRegularFile(const char* path, std::size_t maxBytes,
                                                std::string* bytes);
// The same for a file already open.
std::optional<RegularFileError> ReadRegularFile(RegularFileReader& file, std::size_t maxBytes,
                                                std::string* bytes);
