#include "app/core/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "foundation/unique_fd.h"

namespace {

// Opens path for reading and tells its kind and size from the opened descriptor, so that the
// file cannot be swapped for a FIFO or a device between the check and the read. O_NONBLOCK:
// opening a FIFO for reading would otherwise wait for a writer.
std::optional<RegularFileError> OpenRegular(const char* path, UniqueFd* fd, std::size_t* size) {
  fd->reset(::open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
  if (fd->get() < 0) return RegularFileError::kCannotOpen;
  struct stat info {};
  if (::fstat(fd->get(), &info) != 0) return RegularFileError::kCannotOpen;
  if (!S_ISREG(info.st_mode)) return RegularFileError::kNotRegular;
  if (info.st_size < 0) return RegularFileError::kCannotOpen;
  *size = static_cast<std::size_t>(info.st_size);
  return std::nullopt;
}

// Reads up to bytes->size() bytes; a file that shrinks while it is read gives the bytes read so
// far.
void ReadUpTo(const UniqueFd& fd, std::string* bytes) {
  std::size_t done = 0;
  while (done < bytes->size()) {
    const ssize_t n = ::read(fd.get(), bytes->data() + done, bytes->size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<std::size_t>(n);
  }
  bytes->resize(done);
}

}  // namespace

std::optional<RegularFileError> ReadRegularFile(const char* path, std::size_t maxBytes,
                                                std::string* bytes) {
  UniqueFd fd;
  std::size_t size = 0;
  if (const std::optional<RegularFileError> error = OpenRegular(path, &fd, &size)) return error;
  if (size > maxBytes) return RegularFileError::kTooLarge;
  bytes->resize(size);
  ReadUpTo(fd, bytes);
  return std::nullopt;
}

std::optional<std::string> ReadSettingsFile(const std::filesystem::path& path,
                                            std::size_t maxBytes) {
  UniqueFd fd;
  std::size_t size = 0;
  if (OpenRegular(path.c_str(), &fd, &size)) return std::nullopt;
  std::string bytes(std::min(size, maxBytes), '\0');
  ReadUpTo(fd, &bytes);
  return bytes;
}
