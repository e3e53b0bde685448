#include "wifi/socket_reader.h"

#include <sys/socket.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

SocketReader::SocketReader(int fd, std::size_t bufferSize) : fd_(fd), buffer_(bufferSize) {}

bool SocketReader::Fill() {
  begin_ = 0;
  end_ = 0;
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
