// Entry of the test binaries that need a real window manager: the binary starts an X display of
// the screen size in DOVO_TEST_SCREEN (such as "800x600") with openbox on it, and runs its one
// application object there on the xcb platform; otherwise as the form-layer test binaries. The
// display goes when main returns, after the application object.
#include <gtest/gtest.h>

#include <QByteArray>
#include <cstdio>
#include <cstdlib>

#include "platform/ui/tests/gui_test_run.h"
#include "testing/window_manager_display.h"

namespace {
constexpr int kDefaultWidth = 800;
constexpr int kDefaultHeight = 600;
}  // namespace

int main(int argc, char** argv) {
  int width = kDefaultWidth;
  int height = kDefaultHeight;
  if (const char* screen = std::getenv("DOVO_TEST_SCREEN")) {
    if (std::sscanf(screen, "%dx%d", &width, &height) != 2) {
      std::fprintf(stderr, "DOVO_TEST_SCREEN=%s is not WIDTHxHEIGHT\n", screen);
      return 1;
    }
  }
  // Listing the tests needs no display.
  for (int i = 1; i < argc; ++i) {
    if (QByteArray(argv[i]) == "--gtest_list_tests") {
      ::testing::InitGoogleTest(&argc, argv);
      return RUN_ALL_TESTS();
    }
  }
  const test_support::WindowManagerDisplay display(width, height);
  if (!display.Ready()) {
    std::fprintf(stderr, "No display with a window manager: %s\n", display.Failure().c_str());
    return 1;
  }
  qputenv("DISPLAY", QByteArray::fromStdString(display.Name()));
  qputenv("QT_QPA_PLATFORM", "xcb");
  qunsetenv("WAYLAND_DISPLAY");
  // As the program's own entry: a web engine shown in a window shares its graphics contexts.
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  return RunGuiTests(argc, argv);
}
