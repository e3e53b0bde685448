#pragma once
// Buffered reads from a connected socket. Messages are read through one buffer that persists
// across them, so a header that arrives in the same segment as the end of a file's data is kept
// for the next message, and a large file costs few system calls.
//
// A peer holds its connection only while it sends: one that sends nothing for the idle limit, or
// too little within the progress window, counts as gone (see PeerPatience). A stop flag, raised
// by the server when it shuts down, ends every read at once, even with bytes still queued.

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <vector>

// How long the reader waits on the peer. Only time spent waiting counts: time the worker spends
// storing what came never makes the peer look slow.
struct PeerPatience {
  // The longest wait for the next byte.
  std::chrono::milliseconds idleLimit;
  // Bytes that must arrive within each progress window of waiting; the window starts afresh
  // with every progressBytes that arrive.
  std::uint64_t progressBytes;
  std::chrono::milliseconds progressWindow;
};

// Why a read came to nothing.
enum class ReadEnd {
  None,     // no read has failed
  Closed,   // the peer closed the connection, or a receive failed
  Idle,     // nothing came within the idle limit
  TooSlow,  // less than progressBytes came within the progress window
  Stopped,  // the stop flag was raised
};

class SocketReader {
 public:
  // stop may be null (never stopped).
  SocketReader(int fd, const PeerPatience& patience, const std::atomic<bool>* stop = nullptr,
               std::size_t bufferSize = 64 * 1024);

  // Reads exactly size bytes into out; false when a read came to nothing first (End says why).
  bool ReadExact(std::uint8_t* out, std::size_t size);

  // Makes between 1 and max bytes available at data; false when a read came to nothing.
  bool Take(std::size_t max, const std::uint8_t*& data, std::size_t& size);

  // Reads and drops size bytes; false as for ReadExact.
  bool Skip(std::uint64_t size);

  // Bytes received from the peer so far.
  std::uint64_t BytesReceived() const { return received_; }

  // Why the last read failed.
  ReadEnd End() const { return readEnd_; }

  // Bytes received in the current progress window: for a connection ended as too slow, those
  // that came in its last window.
  std::uint64_t WindowBytes() const { return windowBytes_; }

 private:
  bool Fill();

  // Waits until a byte can be received; false with readEnd_ set when none came in time.
  bool WaitReadable();
  // Counts received bytes towards the progress window.
  void CountProgress(std::size_t bytes);
  bool StopRaised() const { return stop_ != nullptr && stop_->load(); }

  int fd_;
  PeerPatience patience_;
  const std::atomic<bool>* stop_;
  ReadEnd readEnd_ = ReadEnd::None;
  std::vector<std::uint8_t> buffer_;
  std::size_t begin_ = 0;
  std::size_t end_ = 0;
  std::uint64_t received_ = 0;
  std::uint64_t windowBytes_ = 0;
  // Time spent waiting on the peer since the current progress window began.
  std::chrono::steady_clock::duration windowWaited_{};
};
