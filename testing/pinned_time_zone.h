// The process time zone pinned for one test: TZ set and taken up (tzset) for the life of the
// object, and the earlier value, or its absence, put back afterwards, so that the binary's later
// tests run in the zone they were started in.
#pragma once

#include <time.h>

#include <optional>

#include "testing/scoped_environment_variable.h"

namespace test_support {

class PinnedTimeZone {
 public:
  explicit PinnedTimeZone(const char* zone) {
    zone_.emplace("TZ", zone);
    ::tzset();
  }
  ~PinnedTimeZone() {
    zone_.reset();  // the earlier zone back before it is taken up
    ::tzset();
  }
  PinnedTimeZone(const PinnedTimeZone&) = delete;
  PinnedTimeZone& operator=(const PinnedTimeZone&) = delete;

 private:
  std::optional<ScopedEnvironmentVariable> zone_;
};

}  // namespace test_support
