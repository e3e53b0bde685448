// Files whose reads fail after a good open, for the tests of file readers, which must take such a
// read as a failed one and never the bytes before it for the whole file.
//
// A kernel attribute that opens as a regular file with bytes, and answers every read with an
// error (EIO from a device without autosuspend, EINVAL from the loopback's link speed): the tests
// link to it under the name they need. Not every machine has one, and none fails only after good
// bytes; the reads a reader makes through its own seam (RegularFileReader's ReadStep) do that
// everywhere.
#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace test_support {

// The kernel file a search found, or why it found none (for the skip message of a test that
// needs one).
struct UnreadableKernelFile {
  std::filesystem::path path;  // empty when none was found
  std::string whyNone;
};

// The first such file this system has.
inline UnreadableKernelFile FindUnreadableKernelFile() {
  UnreadableKernelFile found;
  found.whyNone = "this system has no kernel file whose reads fail after a good open:";
  for (const char* candidate :
       {"/sys/devices/system/cpu/power/autosuspend_delay_ms", "/sys/class/net/lo/speed"}) {
    found.whyNone += std::string(" ") + candidate;
    const int fd = ::open(candidate, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
      found.whyNone += std::string(" does not open (") + std::strerror(errno) + ");";
      continue;
    }
    struct stat info {};
    char byte = 0;
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_size <= 0) {
      found.whyNone += " is no regular file with bytes;";
    } else if (::read(fd, &byte, 1) >= 0) {
      found.whyNone += " reads;";
    } else {
      found.path = candidate;
    }
    ::close(fd);
    if (!found.path.empty()) {
      found.whyNone.clear();
      return found;
    }
  }
  found.whyNone +=
      " a read error after a good open is tested on every machine through a reader's"
      " read step instead";
  return found;
}

// What a file on a failing disk answers to read(2): the good bytes, in as many reads as they are
// asked for, then the error at every read after them (error 0: the end of the file instead, a
// file that reads whole).
inline std::function<ssize_t(char*, std::size_t)> ReadsOf(std::string good, int error) {
  auto given = std::make_shared<std::size_t>(0);
  return [good = std::move(good), error, given](char* buffer, std::size_t count) -> ssize_t {
    const std::size_t n = std::min(count, good.size() - *given);
    if (n == 0 && error != 0) {
      errno = error;
      return -1;
    }
    std::copy_n(good.data() + *given, n, buffer);
    *given += n;
    return static_cast<ssize_t>(n);
  };
}

}  // namespace test_support
