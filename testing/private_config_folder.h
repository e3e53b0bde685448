// The per-user configuration folder of a GUI test binary: Qt keeps state there on its own (the
// file dialogs' history and view in QtProject.conf, for one), so each binary points
// XDG_CONFIG_HOME at a temporary folder of its own before the application object is made, and
// nothing lands in the configuration of the user who runs the tests. Tests that need a home of
// their own set it themselves on top of this.
#pragma once

#include <stdlib.h>

#include <optional>
#include <string>

#include "testing/temp_folder.h"

namespace test_support {

// XDG_CONFIG_HOME in a fresh temporary folder for the life of the object; the earlier value comes
// back, and the folder goes with everything in it, when it ends.
class PrivateConfigFolder {
 public:
  PrivateConfigFolder() : folder_("dovo-test-config") {
    if (const char* value = ::getenv(kName)) saved_ = std::string(value);
    ::setenv(kName, folder_.path().c_str(), 1);
  }
  ~PrivateConfigFolder() {
    if (saved_) {
      ::setenv(kName, saved_->c_str(), 1);
    } else {
      ::unsetenv(kName);
    }
  }
  PrivateConfigFolder(const PrivateConfigFolder&) = delete;
  PrivateConfigFolder& operator=(const PrivateConfigFolder&) = delete;

  const TempFolder& Folder() const { return folder_; }

 private:
  static constexpr const char* kName = "XDG_CONFIG_HOME";
  TempFolder folder_;
  std::optional<std::string> saved_;
};

}  // namespace test_support
