// Reading a file of the data set's formats (a meter file, a project file, a CSV export) whole: a
// regular file within the format's cap, opened without blocking so that a FIFO or a device in a
// received folder cannot stall the program (foundation/regular_file.h).
#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "foundation/regular_file.h"

// The file's bytes, or why not in the reader's own reasons, which have kCannotOpen and kTooLarge:
// anything but a regular file, and a file that cannot be read, counts as one that cannot be
// opened; larger than maxBytes, or grown past it while it is read, as too large.
template <typename Error>
std::optional<Error> ReadWholeFile(const std::string& path, std::size_t maxBytes,
                                   std::string* bytes) {
  const std::optional<RegularFileError> error = ReadRegularFile(path.c_str(), maxBytes, bytes);
  if (!error) return std::nullopt;
  return *error == RegularFileError::kTooLarge ? Error::kTooLarge : Error::kCannotOpen;
}
