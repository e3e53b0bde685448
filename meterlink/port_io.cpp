/*
 * Helpers shared by the port and session code: loops that turn a port's partial reads and writes
 * into whole transfers, the system clock's sleep, a standard-output sink that flushes after every
 * write, and the hex dump behind the TX/RX debug lines.
 */
#include <unistd.h>
#include <chrono>
#include <cstdio>
#include <thread>

#include "meterlink/clock.h"
#include "meterlink/output.h"
#include "meterlink/port.h"

namespace meterlink {

int ReadFully(Port& port, std::uint8_t* buffer, std::size_t n) {
  std::size_t got = 0;
  while (got < n) {
    const int k = port.read(buffer + got, n - got);
    if (k < 0) return -1;
    // A read that returns nothing means the port's time-outs ran out, so the bytes gathered so far
    // are returned as a short count rather than retried.
    if (k == 0) break;
    got += static_cast<std::size_t>(k);
  }
  return static_cast<int>(got);
}

int WriteFully(Port& port, const std::uint8_t* bytes, std::size_t n, int* calls) {
  std::size_t done = 0;
  int count = 0;
  while (done < n) {
    const int k = port.write(bytes + done, n - done);
    // The count includes the call that failed or moved nothing, so three calls with the last
    // returning 0 report *calls as 3.
    ++count;
    if (k < 0) {
      if (calls) *calls = count;
      return -1;
    }
    if (k == 0) break;
    done += static_cast<std::size_t>(k);
  }
  if (calls) *calls = count;
  return static_cast<int>(done);
}

void SystemClock::sleepMs(std::uint32_t ms) {
  std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

void StdoutOutput::write(std::string_view text) {
  std::fwrite(text.data(), 1, text.size(), stdout);
  std::fflush(stdout);
}

// Each byte becomes its high then low nibble, so bytes {0xA5, 0x07} after prefix "TX: " give "TX:
// a507\n".
std::string HexLine(std::string_view prefix, const std::uint8_t* bytes, std::size_t n) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string line(prefix);
  line.reserve(prefix.size() + 2 * n + 1);
  for (std::size_t i = 0; i < n; ++i) {
    line.push_back(kDigits[bytes[i] >> 4]);
    line.push_back(kDigits[bytes[i] & 0x0f]);
  }
  line.push_back('\n');
  return line;
}

}  // namespace meterlink
