// The run of a form-layer test binary once its platform is chosen: one application object, every
// modal showing scripted so nothing waits for a user, Qt's own state kept in a configuration
// folder of the binary's own, and Qt's threads ended before the binary's statics go.
#pragma once

#include <gtest/gtest.h>

#include "platform/ui/application.h"
#include "platform/ui/dialog_runner.h"
#include "testing/other_threads_ended.h"
#include "testing/private_config_folder.h"

inline int RunGuiTests(int& argc, char** argv) {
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
