#include "wifi/socket_reader.h"

#include <poll.h>
#include <sys/socket.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>

SocketReader::SocketReader(int fd, std::chrono::milliseconds idleLimit, std::size_t bufferSize)
    : fd_(fd), idleLimit_(idleLimit), buffer_(bufferSize) {}

bool SocketReader::WaitReadable() {
  using Clock = std::chrono::steady_clock;
  const Clock::time_point deadline = Clock::now() + idleLimit_;
  while (true) {
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
    pollfd waiting{fd_, POLLIN, 0};
    const int ready =
        ::poll(&waiting, 1, static_cast<int>(std::clamp<long long>(left, 0, INT_MAX)));
    if (ready > 0) return true;
    if (ready == 0) return false;
    // Any other failure is left to the receive, which reports it.
    if (errno != EINTR) return true;
  }
}

bool SocketReader::Fill() {
  begin_ = 0;
  end_ = 0;
  if (!WaitReadable()) {
    timedOut_ = true;
    return false;
  }
  while (true) {
    const ssize_t got = ::recv(fd_, buffer_.data(), buffer_.size(), 0);
    if (got > 0) {
      end_ = static_cast<std::size_t>(got);
      received_ += static_cast<std::uint64_t>(got);
      return true;
    }
    if (got < 0 && errno == EINTR) continue;
    return false;
  }
}

bool SocketReader::Take(std::size_t max, const std::uint8_t*& data, std::size_t& size) {
  if (max == 0) {
    size = 0;
    return true;
  }
  if (begin_ == end_ && !Fill()) return false;
  size = std::min(max, end_ - begin_);
  data = buffer_.data() + begin_;
  begin_ += size;
  return true;
}

bool SocketReader::ReadExact(std::uint8_t* out, std::size_t size) {
  while (size > 0) {
    const std::uint8_t* data = nullptr;
    std::size_t got = 0;
    if (!Take(size, data, got)) return false;
    std::memcpy(out, data, got);
    out += got;
    size -= got;
  }
  return true;
}

bool SocketReader::Skip(std::uint64_t size) {
  while (size > 0) {
    const std::uint8_t* data = nullptr;
    std::size_t got = 0;
    const std::size_t want =
        static_cast<std::size_t>(std::min<std::uint64_t>(size, buffer_.size()));
    if (!Take(want, data, got)) return false;
    size -= got;
  }
  return true;
}
