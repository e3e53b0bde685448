/*
 * Linux implementation of the Port interface on a tty descriptor. Opening takes the port
 * exclusively through flock and TIOCEXCL and drops input left over from an earlier user. Reads and
 * writes never block in the kernel: each call computes an overall deadline from the Windows-style
 * time-outs, and for reads also a gap limit between bytes, then loops over poll until the bytes,
 * the deadline or a hang-up arrive. The time-outs are plain fields, set by setTimeouts and read on
 * every later transfer.
 */
#include "meterlink/posix_port.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>
#include <cerrno>
#include <chrono>

namespace meterlink {
namespace {

using Ms = std::chrono::milliseconds;
using SteadyClock = std::chrono::steady_clock;

// A transfer whose time-outs are all zero would wait for ever on Windows; here it is bounded.
constexpr std::uint32_t kUnboundedCapMs = 30000;

// Owns the descriptor: the port is closed, and its locks given up, with the object.
class PosixPort final : public Port {
 public:
  // Takes ownership of an already opened and locked descriptor from PosixPortOpener::open.
  explicit PosixPort(int fd) : fd_(fd) {}
  // Undoes the exclusive mode and the lock before closing, the reverse of the order open took
  // them.
  ~PosixPort() override {
    ioctl(fd_, TIOCNXCL);
    flock(fd_, LOCK_UN);
    ::close(fd_);
  }
  PosixPort(const PosixPort&) = delete;
  PosixPort& operator=(const PosixPort&) = delete;

  int read(std::uint8_t* buffer, std::size_t n) override {
    if (n == 0) return 0;
    // The budget is computed in 64 bits so a large per-byte value cannot wrap; for example
    // readPerByte 2, n 10 and readConstant 100 give a 120 ms deadline.
    std::uint64_t total = std::uint64_t{timeouts_.readPerByte} * n + timeouts_.readConstant;
    // With no overall budget and no gap limit the read would wait for ever on Windows; here it
    // ends after kUnboundedCapMs. A zero budget with a gap limit also gets that cap for the first
    // byte on the next line.
    if (total == 0 && timeouts_.readInterval == 0) total = kUnboundedCapMs;
    const auto start = SteadyClock::now();
    const auto deadline = start + Ms(total == 0 ? kUnboundedCapMs : total);
    std::size_t got = 0;
    auto lastByte = start;
    while (got < n) {
      auto now = SteadyClock::now();
      auto until = deadline;
      // The gap limit starts only after the first byte, so a read waits the full deadline for the
      // reply to begin.
      if (got > 0 && timeouts_.readInterval > 0) {
        until = std::min(until, lastByte + Ms(timeouts_.readInterval));
      }
      if (now >= until) break;
      // Rounding up keeps a remainder such as 0.3 ms a 1 ms wait; a zero poll time-out would
      // return at once and spin until the deadline.
      const int waitMs = static_cast<int>(std::chrono::ceil<Ms>(until - now).count());
      pollfd p{fd_, POLLIN, 0};
      const int r = ::poll(&p, 1, waitMs);
      if (r < 0) {
        if (errno == EINTR) continue;
        return -1;
      }
      if (r == 0) continue;  // re-checks the deadline
      if (p.revents & POLLIN) {
        const ssize_t k = ::read(fd_, buffer + got, n - got);
        if (k < 0) {
          if (errno == EINTR || errno == EAGAIN) continue;
          return -1;  // EIO: the device went away
        }
        // A tty that reports readable yet yields zero bytes has hung up, which counts as the
        // device going away.
        if (k == 0) return -1;  // hang-up
        got += static_cast<std::size_t>(k);
        lastByte = SteadyClock::now();
        continue;
      }
      // Error or hang-up flags without POLLIN end the read as a failure rather than looping to the
      // deadline.
      if (p.revents & (POLLHUP | POLLERR | POLLNVAL)) return -1;
    }
    return static_cast<int>(got);
  }

  int write(const std::uint8_t* bytes, std::size_t n) override {
    if (n == 0) return 0;
    std::uint64_t total = std::uint64_t{timeouts_.writePerByte} * n + timeouts_.writeConstant;
    // Unlike a read there is no interval to fall back on, so a zero budget always means the cap.
    if (total == 0) total = kUnboundedCapMs;
    const auto deadline = SteadyClock::now() + Ms(total);
    std::size_t done = 0;
    while (done < n) {
      auto now = SteadyClock::now();
      if (now >= deadline) break;
      pollfd p{fd_, POLLOUT, 0};
      const int r = ::poll(&p, 1, static_cast<int>(std::chrono::ceil<Ms>(deadline - now).count()));
      if (r < 0) {
        if (errno == EINTR) continue;
        return -1;
      }
      if (r == 0) continue;
      // A hung-up device is reported before any write is tried on it.
      if (p.revents & (POLLHUP | POLLERR | POLLNVAL)) return -1;
      const ssize_t k = ::write(fd_, bytes + done, n - done);
      if (k < 0) {
        if (errno == EINTR || errno == EAGAIN) continue;
        return -1;
      }
      done += static_cast<std::size_t>(k);
    }
    return static_cast<int>(done);
  }

  PortTimeouts timeouts() const override { return timeouts_; }
  void setTimeouts(const PortTimeouts& timeouts) override { timeouts_ = timeouts; }

  // cfmakeraw clears echo, line editing and signal characters; CLOCAL makes the modem lines
  // irrelevant and CREAD enables the receiver.
  bool configureLine() override {
    termios tio{};
    if (tcgetattr(fd_, &tio) != 0) return false;
    cfmakeraw(&tio);
    cfsetispeed(&tio, B115200);
    cfsetospeed(&tio, B115200);
    tio.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB | CSTOPB | CRTSCTS);
    tio.c_cflag |= CS8 | CLOCAL | CREAD;
    tio.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | IXANY);
    // VMIN and VTIME of zero make the kernel read return whatever is buffered, leaving all waiting
    // to poll and the time-outs.
    tio.c_cc[VMIN] = 0;
    tio.c_cc[VTIME] = 0;
    return tcsetattr(fd_, TCSANOW, &tio) == 0;
  }

  void discardInput() override { tcflush(fd_, TCIFLUSH); }

  bool hungUp() override {
    // An unplugged USB serial device, like a pseudo-terminal whose other side closed, hangs up
    // its tty: polling reports it at once, with nothing read.
    pollfd p{fd_, POLLIN, 0};
    // A zero time-out makes this a check of the current flags only; pending input alone gives
    // POLLIN without a hang-up flag and reads as false.
    return ::poll(&p, 1, 0) > 0 && (p.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0;
  }

 private:
  int fd_;
  PortTimeouts timeouts_{};
};

}  // namespace

std::unique_ptr<Port> PosixPortOpener::open(const std::string& path) {
  // O_NONBLOCK keeps open from waiting for the modem lines and keeps reads and writes from
  // blocking; O_NOCTTY keeps the port from becoming the process's controlling terminal.
  const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return nullptr;
  // The non-blocking flock fails at once when another process holds the lock, and TIOCEXCL refuses
  // further opens of the tty while this descriptor holds it.
  if (!isatty(fd) || flock(fd, LOCK_EX | LOCK_NB) != 0 || ioctl(fd, TIOCEXCL) != 0) {
    ::close(fd);
    return nullptr;
  }
  // Bytes left over from an earlier user of the port are not a reply to us.
  tcflush(fd, TCIFLUSH);
  return std::make_unique<PosixPort>(fd);
}

}  // namespace meterlink
