// Sleeping, behind an interface so tests run without waiting.
#pragma once

#include <cstdint>

namespace meterlink {

class Clock {
 public:
  virtual ~Clock() = default;
  virtual void sleepMs(std::uint32_t ms) = 0;
};

class SystemClock final : public Clock {
 public:
  void sleepMs(std::uint32_t ms) override;
};

}  // namespace meterlink
