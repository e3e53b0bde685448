// The per-user configuration folder of a GUI test binary: Qt keeps state there on its own (the
// file dialogs' history and view in QtProject.conf, for one), so each binary points
// XDG_CONFIG_HOME at a temporary folder of its own before the application object is made, and
// nothing lands in the configuration of the user who runs the tests. Tests that need a home of
// their own set it themselves on top of this.
#pragma once

#include "testing/scoped_environment_variable.h"
#include "testing/temp_folder.h"

namespace test_support {

// XDG_CONFIG_HOME in a fresh temporary folder for the life of the object; the earlier value comes
// back, and the folder goes with everything in it, when it ends.
class PrivateConfigFolder {
 public:
  PrivateConfigFolder()
      : folder_("dovo-test-config"), config_("XDG_CONFIG_HOME", folder_.path().c_str()) {}

  const TempFolder& Folder() const { return folder_; }

 private:
  TempFolder folder_;
  // Declared after the folder, so the variable is put back before the folder goes.
  ScopedEnvironmentVariable config_;
};

}  // namespace test_support
