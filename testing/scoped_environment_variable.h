// One environment variable set, or unset, for the life of the object; its earlier value, or its
// absence, comes back when the object ends.
#pragma once

#include <stdlib.h>

#include <optional>
#include <string>

namespace test_support {

class ScopedEnvironmentVariable {
 public:
  // Sets `name` to `value`, or unsets it when `value` is null.
  ScopedEnvironmentVariable(const char* name, const char* value) : name_(name) {
    if (const char* earlier = ::getenv(name)) saved_ = std::string(earlier);
    if (value != nullptr) {
      ::setenv(name, value, 1);
    } else {
      ::unsetenv(name);
    }
  }
  ~ScopedEnvironmentVariable() {
    if (saved_) {
      ::setenv(name_, saved_->c_str(), 1);
    } else {
      ::unsetenv(name_);
    }
  }
  ScopedEnvironmentVariable(const ScopedEnvironmentVariable&) = delete;
  ScopedEnvironmentVariable& operator=(const ScopedEnvironmentVariable&) = delete;

 private:
  const char* name_;
  std::optional<std::string> saved_;
};

}  // namespace test_support
