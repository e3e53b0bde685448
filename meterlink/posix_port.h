// Serial ports on Linux: termios on /dev/tty*, exclusive (flock and TIOCEXCL), the Windows
// time-outs emulated with poll.
#pragma once

#include "meterlink/port.h"

namespace meterlink {

class PosixPortOpener final : public PortOpener {
 public:
  std::unique_ptr<Port> open(const std::string& path) override;
};

}  // namespace meterlink
