// Entry of the GUI test binaries: one QApplication on the offscreen platform for all tests, with
// Qt's own state kept in a configuration folder of the binary's own.
#include <gtest/gtest.h>

#include <QApplication>

#include "testing/other_threads_ended.h"
#include "testing/private_config_folder.h"

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  int result = 0;
  {
    const test_support::PrivateConfigFolder config;
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    result = RUN_ALL_TESTS();
  }
  test_support::AwaitOtherThreadsEnded();
  return result;
}
