#include "wifi/socket_reader.h"

#include <poll.h>
#include <sys/socket.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>

SocketReader::SocketReader(int fd, const PeerPatience& patience, const std::atomic<bool>* stop,
                           std::size_t bufferSize)
    : fd_(fd), patience_(patience), stop_(stop), buffer_(bufferSize) {}

bool SocketReader::WaitReadable() {
  using Clock = std::chrono::steady_clock;
  const Clock::time_point start = Clock::now();
  // The peer has the idle limit for the next byte, but no longer than is left of the window.
  const Clock::duration windowLeft =
      std::max<Clock::duration>(patience_.progressWindow - windowWaited_, Clock::duration::zero());
  const bool windowBinds = windowLeft < patience_.idleLimit;
  const Clock::time_point deadline =
      start + std::min<Clock::duration>(windowLeft, patience_.idleLimit);
  while (true) {
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
    pollfd waiting{fd_, POLLIN, 0};
    const int ready =
        ::poll(&waiting, 1, static_cast<int>(std::clamp<long long>(left, 0, INT_MAX)));
    // Any failure other than an interruption is left to the receive, which reports it.
    if (ready < 0 && errno == EINTR) continue;
    windowWaited_ += Clock::now() - start;
    if (ready != 0) return true;
    readEnd_ = windowBinds ? ReadEnd::TooSlow : ReadEnd::Idle;
    return false;
  }
}

void SocketReader::CountProgress(std::size_t bytes) {
  windowBytes_ += bytes;
  if (windowBytes_ < patience_.progressBytes) return;
  windowBytes_ = 0;
  windowWaited_ = std::chrono::steady_clock::duration::zero();
}

bool SocketReader::Fill() {
  begin_ = 0;
  end_ = 0;
  if (!WaitReadable()) return false;
  while (true) {
    // The shutdown that raises the stop flag is what wakes the wait.
    if (StopRaised()) {
      readEnd_ = ReadEnd::Stopped;
      return false;
    }
    const ssize_t got = ::recv(fd_, buffer_.data(), buffer_.size(), 0);
    if (got > 0) {
      end_ = static_cast<std::size_t>(got);
      received_ += static_cast<std::uint64_t>(got);
      CountProgress(end_);
      return true;
    }
    if (got < 0 && errno == EINTR) continue;
    readEnd_ = StopRaised() ? ReadEnd::Stopped : ReadEnd::Closed;
    return false;
  }
}

bool SocketReader::Take(std::size_t max, const std::uint8_t*& data, std::size_t& size) {
  // Checked before every piece, not only when the buffer runs dry: what is queued behind a stop,
  // in the buffer or in the socket, is never acted on.
  if (StopRaised()) {
    readEnd_ = ReadEnd::Stopped;
    return false;
  }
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
