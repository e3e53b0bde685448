// Points the user's home, and with it the documents and configuration folders the desktop names,
// at a test's own folder for the life of the object; the earlier values come back afterwards.
#pragma once

#include <stdlib.h>

#include <array>
#include <filesystem>
#include <optional>
#include <string>

namespace app_test {

class ScopedHome {
 public:
  explicit ScopedHome(const std::filesystem::path& home) {
    for (std::size_t i = 0; i < kNames.size(); ++i) {
      const char* value = ::getenv(kNames[i]);
      if (value != nullptr) saved_[i] = std::string(value);
    }
    ::setenv("HOME", home.c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (home / ".config").c_str(), 1);
    ::unsetenv("XDG_DOCUMENTS_DIR");
  }
  ~ScopedHome() {
    for (std::size_t i = 0; i < kNames.size(); ++i) {
      if (saved_[i]) {
        ::setenv(kNames[i], saved_[i]->c_str(), 1);
      } else {
        ::unsetenv(kNames[i]);
      }
    }
  }
  ScopedHome(const ScopedHome&) = delete;
  ScopedHome& operator=(const ScopedHome&) = delete;

 private:
  static constexpr std::array<const char*, 3> kNames = {"HOME", "XDG_CONFIG_HOME",
                                                        "XDG_DOCUMENTS_DIR"};
  std::array<std::optional<std::string>, kNames.size()> saved_;
};

// A folder that exists and that even root cannot write into, so that "the user cannot write the
// program's folder" holds whoever runs the tests: the kernel refuses new entries in a process's
// own /proc folder.
inline const std::filesystem::path kUnwritableFolder = "/proc/self";

// A folder that no one can make, refused for want of permission rather than for a missing
// parent: sysfs takes no new folders, from root neither.
inline const std::filesystem::path kUnmakeableFolder = "/sys/dovo-test-settings/config";

}  // namespace app_test
