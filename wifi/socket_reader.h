#pragma once
// Buffered reads from a connected socket. Messages are read through one buffer that persists
// across them, so a header that arrives in the same segment as the end of a file's data is kept
// for the next message, and a large file costs few system calls. A peer that sends nothing for
// the idle limit counts as gone, so it cannot hold the connection open forever.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <vector>

class SocketReader {
 public:
  SocketReader(int fd, std::chrono::milliseconds idleLimit, std::size_t bufferSize = 64 * 1024);

  // Reads exactly size bytes into out; false when the peer closed the connection, sent nothing
  // for the idle limit or a receive failed first.
  bool ReadExact(std::uint8_t* out, std::size_t size);

  // Makes between 1 and max bytes available at data; false on end of connection or failure.
  bool Take(std::size_t max, const std::uint8_t*& data, std::size_t& size);

  // Reads and drops size bytes; false as for ReadExact.
  bool Skip(std::uint64_t size);

  // Bytes received from the peer so far.
  std::uint64_t BytesReceived() const { return received_; }

  // The last read failed because no byte came for the idle limit.
  bool TimedOut() const { return timedOut_; }

 private:
  bool Fill();

  // Waits until a byte can be received; false when none came within the idle limit.
  bool WaitReadable();

  int fd_;
  std::chrono::milliseconds idleLimit_;
  bool timedOut_ = false;
  std::vector<std::uint8_t> buffer_;
  std::size_t begin_ = 0;
  std::size_t end_ = 0;
  std::uint64_t received_ = 0;
};
