// The process time zone pinned for one test: TZ set and taken up (tzset) for the life of the
// object, and the earlier value, or its absence, put back afterwards, so that the binary's later
// tests run in the zone they were started in.
#pragma once

#include <stdlib.h>
#include <time.h>

#include <optional>
#include <string>

namespace test_support {

class PinnedTimeZone {
 public:
  explicit PinnedTimeZone(const char* zone) {
    if (const char* value = ::getenv(kName)) saved_ = std::string(value);
    ::setenv(kName, zone, 1);
    ::tzset();
  }
  ~PinnedTimeZone() {
    if (saved_) {
      ::setenv(kName, saved_->c_str(), 1);
    } else {
      ::unsetenv(kName);
    }
    ::tzset();
  }
  PinnedTimeZone(const PinnedTimeZone&) = delete;
  PinnedTimeZone& operator=(const PinnedTimeZone&) = delete;

 private:
  static constexpr const char* kName = "TZ";
  std::optional<std::string> saved_;
};

}  // namespace test_support
