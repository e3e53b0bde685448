#include "foundation/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace {

// How much more is asked for at a time of a file that turns out longer than its size said.
constexpr std::size_t kGrowthStep = 64 * 1024;

}  // namespace

RegularFileReader::RegularFileReader(const char* path)
    // O_NONBLOCK: opening a FIFO for reading would otherwise wait for a writer.
    : fd_(::open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY)) {
  struct stat info {};
  if (!fd_.valid() || ::fstat(fd_.get(), &info) != 0 || info.st_size < 0) {
    error_ = RegularFileError::kCannotOpen;
  } else if (!S_ISREG(info.st_mode)) {
    error_ = RegularFileError::kNotRegular;
  } else {
    size_ = static_cast<std::size_t>(info.st_size);
    return;
  }
  fd_.reset();
}

bool RegularFileReader::Append(std::size_t count, std::string* out) {
  const std::size_t start = out->size();
  out->resize(start + count);
  std::size_t done = 0;
  bool ok = IsOpen();
  while (ok && done < count) {
    char* const buffer = out->data() + start + done;
    const ssize_t n = read_ ? read_(buffer, count - done) : ::read(fd_.get(), buffer, count - done);
    if (n < 0 && errno == EINTR) continue;
    if (n == 0) break;
    ok = n > 0;
    if (ok) done += static_cast<std::size_t>(n);
  }
  out->resize(start + done);
  return ok;
}

std::optional<RegularFileError> ReadRegularFile(const char* path, std::size_t maxBytes,
                                                std::string* bytes) {
  RegularFileReader file(path);
  return ReadRegularFile(file, maxBytes, bytes);
}

std::optional<RegularFileError> ReadRegularFile(RegularFileReader& file, std::size_t maxBytes,
                                                std::string* bytes) {
  if (!file.IsOpen()) return file.Error();
  if (file.Size() > maxBytes) return RegularFileError::kTooLarge;
  bytes->clear();
  // One byte more than the size asks the end of the file to show itself. A file that gives that
  // byte holds more than its size said (it grew, or it is one of /proc) and is read on in steps,
  // until one byte past the cap tells that it is too large.
  std::size_t want = file.Size() + 1;
  for (;;) {
    const std::size_t before = bytes->size();
    if (!file.Append(want, bytes)) return RegularFileError::kCannotOpen;
    if (bytes->size() - before < want) return std::nullopt;
    if (bytes->size() > maxBytes) return RegularFileError::kTooLarge;
    const std::size_t room = maxBytes - bytes->size();
    want = room < kGrowthStep ? room + 1 : kGrowthStep;
  }
}
