// The serial port seen by the protocol code: blocking reads and writes bounded by the
// Windows-style time-outs, so the protocol runs the same on a real tty and a test double.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace meterlink {

// Milliseconds. A read of n bytes may take readPerByte * n + readConstant in all, and ends
// early when readInterval passes between two bytes (0: no interval limit).
struct PortTimeouts {
  std::uint32_t readInterval = 0;
  std::uint32_t readPerByte = 0;
  std::uint32_t readConstant = 0;
  std::uint32_t writePerByte = 0;
  std::uint32_t writeConstant = 0;
};

class Port {
 public:
  virtual ~Port() = default;
  // Bytes read (0 when the time-outs passed with nothing), or -1 when the device failed or
  // went away. One call may return fewer than n bytes.
  virtual int read(std::uint8_t* buffer, std::size_t n) = 0;
  // Bytes written (possibly fewer than n when the write time-out passed), or -1 on failure.
  virtual int write(const std::uint8_t* bytes, std::size_t n) = 0;
  virtual PortTimeouts timeouts() const = 0;
  virtual void setTimeouts(const PortTimeouts& timeouts) = 0;
  // 115200 baud, 8 data bits, no parity, 1 stop bit, no flow control, raw. False on failure.
  virtual bool configureLine() = 0;
  // Throws away whatever has arrived and not been read.
  virtual void discardInput() = 0;
  // The device behind the port went away (the port hung up), seen without reading from it.
  virtual bool hungUp() = 0;
};

class PortOpener {
 public:
  virtual ~PortOpener() = default;
  // Opens an existing port for exclusive use; nullptr when it is absent or already in use.
  virtual std::unique_ptr<Port> open(const std::string& path) = 0;
};

// Reads until n bytes arrived or a read call returns nothing. Bytes read, or -1 on failure.
int ReadFully(Port& port, std::uint8_t* buffer, std::size_t n);
// Writes until n bytes went out or a write call transfers nothing. Calls made in *calls.
int WriteFully(Port& port, const std::uint8_t* bytes, std::size_t n, int* calls = nullptr);

}  // namespace meterlink
