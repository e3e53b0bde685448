/*
 * Opens a path without blocking, tells its kind and size from the opened descriptor, and reads it
 * in pieces through Append. ReadRegularFile refuses a file over the cap, while ReadSettingsFile
 * reads only up to it.
 */
#include "app/core/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

RegularFileReader::RegularFileReader(const char* path)
    // O_NONBLOCK: opening a FIFO for reading would otherwise wait for a writer.
    : fd_(::open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY)) {
  struct stat info {};
  // A negative size is taken as a file that cannot be opened.
  if (!fd_.valid() || ::fstat(fd_.get(), &info) != 0 || info.st_size < 0) {
    error_ = RegularFileError::kCannotOpen;
  } else if (!S_ISREG(info.st_mode)) {
    error_ = RegularFileError::kNotRegular;
  } else {
    size_ = static_cast<std::size_t>(info.st_size);
    return;
  }
  // On any error the descriptor is closed, so a later Append adds nothing.
  fd_.reset();
}

void RegularFileReader::Append(std::size_t count, std::string* out) {
  const std::size_t start = out->size();
  // Reads straight into the string; the final resize trims unread room.
  out->resize(start + count);
  std::size_t done = 0;
  while (fd_.valid() && done < count) {
    const ssize_t n = ::read(fd_.get(), out->data() + start + done, count - done);
    // An interrupted read is retried; end of file or another error stops.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<std::size_t>(n);
  }
  out->resize(start + done);
}

std::optional<RegularFileError> ReadRegularFile(const char* path, std::size_t maxBytes,
                                                std::string* bytes) {
  RegularFileReader file(path);
  if (!file.IsOpen()) return file.Error();
  if (file.Size() > maxBytes) return RegularFileError::kTooLarge;
  bytes->clear();
  file.Append(file.Size(), bytes);
  return std::nullopt;
}

std::optional<std::string> ReadSettingsFile(const std::filesystem::path& path,
                                            std::size_t maxBytes) {
  RegularFileReader file(path);
  if (!file.IsOpen()) return std::nullopt;
  std::string bytes;
  // A 5000-byte file with a 4096 cap gives 4096 bytes.
  file.Append(std::min(file.Size(), maxBytes), &bytes);
  return bytes;
}
