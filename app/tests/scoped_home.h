// Points the user's home, and with it the documents and configuration folders the desktop names,
// at a test's own folder for the life of the object; the earlier values come back afterwards.
#pragma once

#include <filesystem>

#include "testing/scoped_environment_variable.h"

namespace app_test {

class ScopedHome {
 public:
  explicit ScopedHome(const std::filesystem::path& home)
      : home_("HOME", home.c_str()),
        config_("XDG_CONFIG_HOME", (home / ".config").c_str()),
        documents_("XDG_DOCUMENTS_DIR", nullptr) {}

 private:
  const test_support::ScopedEnvironmentVariable home_;
  const test_support::ScopedEnvironmentVariable config_;
  const test_support::ScopedEnvironmentVariable documents_;
};

// A folder that exists and that even root cannot write into, so that "the user cannot write the
// program's folder" holds whoever runs the tests: the kernel refuses new entries in a process's
// own /proc folder.
inline const std::filesystem::path kUnwritableFolder = "/proc/self";

// A folder that no one can make, refused for want of permission rather than for a missing
// parent: sysfs takes no new folders, from root neither.
inline const std::filesystem::path kUnmakeableFolder = "/sys/dovo-test-settings/config";

}  // namespace app_test
