#include "dataset/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>

namespace {

bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t done = ::write(fd, bytes.data(), bytes.size());
    if (done < 0 && errno == EINTR) continue;
    if (done == 0) errno = EIO;
    if (done <= 0) return false;
    bytes.remove_prefix(static_cast<size_t>(done));
  }
  return true;
}

// Writes `prefix + name` relative to `folder`; prefix is the folder part of a path ("" or ending
// in '/'). 0, or the errno of the step that failed.
int WriteAt(int folder, const std::string& prefix, const std::string& name,
            std::string_view bytes) {
  static std::atomic<unsigned> counter{0};
  if (name.empty()) return EINVAL;

  // A hidden name beside the target, so that the rename stays within one file system. O_EXCL
  // never follows or reuses an existing entry; the usual 0666 & ~umask applies.
  std::string temporary;
  int fd = -1;
  for (int attempt = 0; attempt < 16 && fd < 0; ++attempt) {
    temporary = prefix + "." + name + ".tmp-" + std::to_string(::getpid()) + "-" +
                std::to_string(counter.fetch_add(1));
    fd = ::openat(folder, temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW,
                  0666);
    if (fd < 0 && errno != EEXIST) return errno;
  }
  if (fd < 0) return EEXIST;

  bool ok = WriteAll(fd, bytes) && ::fsync(fd) == 0;
  int error = ok ? 0 : errno;
  if (::close(fd) != 0 && ok) {
    ok = false;
    error = errno;
  }
  const std::string target = prefix + name;
  if (ok && ::renameat(folder, temporary.c_str(), folder, target.c_str()) != 0) {
    ok = false;
    error = errno;
  }
  if (!ok) ::unlinkat(folder, temporary.c_str(), 0);
  return ok ? 0 : error;
}

}  // namespace

WriteOutcome WriteFileAtomically(const std::string& path, std::string_view bytes) {
  const size_t slash = path.rfind('/');
  const std::string folder = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  return {WriteAt(AT_FDCWD, folder, name, bytes)};
}

WriteOutcome WriteFileAtomicallyAt(int folder, const std::string& name, std::string_view bytes) {
  if (name.find('/') != std::string::npos) return {EINVAL};
  return {WriteAt(folder, std::string(), name, bytes)};
}
