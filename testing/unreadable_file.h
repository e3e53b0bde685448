// A regular file that opens and says it has bytes, but whose every read fails: a kernel attribute
// that answers a read with an error (EIO from a device without autosuspend, EINVAL from the
// loopback's link speed). The tests of file readers link to it under the name they need, to see
// that a read error after a good open is taken as a failed read.
#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

namespace test_support {

// The first such file this system has; empty when it has none.
inline std::filesystem::path UnreadableKernelFile() {
  for (const char* candidate :
       {"/sys/devices/system/cpu/power/autosuspend_delay_ms", "/sys/class/net/lo/speed"}) {
    const int fd = ::open(candidate, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) continue;
    struct stat info {};
    char byte = 0;
    const bool readFails = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0 &&
                           ::read(fd, &byte, 1) < 0;
    ::close(fd);
    if (readFails) return candidate;
  }
  return {};
}

}  // namespace test_support
