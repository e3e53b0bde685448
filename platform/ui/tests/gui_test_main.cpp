// Entry of the form-layer test binaries: one application object on the offscreen platform,
// every modal showing scripted so nothing waits for a user, and Qt's own state kept in a
// configuration folder of the binary's own.
#include <gtest/gtest.h>

#include "platform/ui/application.h"
#include "platform/ui/dialog_runner.h"
#include "testing/other_threads_ended.h"
#include "testing/private_config_folder.h"

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  int result = 0;
  {
    const test_support::PrivateConfigFolder config;
    ui::TApplication app(argc, argv);
    ui::SetScriptedMode(true);
    ::testing::InitGoogleTest(&argc, argv);
    result = RUN_ALL_TESTS();
  }
  test_support::AwaitOtherThreadsEnded();
  return result;
}
