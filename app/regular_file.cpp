/*
 * Reads a whole file into a string only when the opened descriptor is a regular file no larger
 * than a limit, and otherwise returns the reason; an empty optional means success. The
 * FileDescriptor wrapper closes the descriptor on every return path, including the early error
 * returns.
 */
#include "app/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace {

// Closes the descriptor on every way out.
class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  ~FileDescriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

}  // namespace

// Example: with maxBytes 100, a 150-byte file returns kTooLarge before any read and leaves bytes
// untouched; a directory or FIFO returns kNotRegular without blocking on the open.
std::optional<RegularFileError> ReadRegularFile(const char* path, std::size_t maxBytes,
                                                std::string* bytes) {
  // O_NONBLOCK: opening a FIFO for reading would otherwise wait for a writer.
  FileDescriptor fd(::open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC));
  if (fd.get() < 0) return RegularFileError::kCannotOpen;
  struct stat info {};
  if (::fstat(fd.get(), &info) != 0) return RegularFileError::kCannotOpen;
  if (!S_ISREG(info.st_mode)) return RegularFileError::kNotRegular;
  if (info.st_size < 0 || static_cast<unsigned long long>(info.st_size) > maxBytes)
    return RegularFileError::kTooLarge;
  bytes->resize(static_cast<std::size_t>(info.st_size));
  std::size_t done = 0;
  while (done < bytes->size()) {
    const ssize_t n = ::read(fd.get(), bytes->data() + done, bytes->size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<std::size_t>(n);
  }
  // When the file shrinks during the read, the loop stops at end of file and bytes is trimmed to
  // what arrived, and the call still reports success.
  bytes->resize(done);
  return std::nullopt;
}
