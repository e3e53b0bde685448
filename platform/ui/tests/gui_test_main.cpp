// Entry of the form-layer test binaries: the tests run on the offscreen platform.
#include <QByteArray>

#include "platform/ui/tests/gui_test_run.h"

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  return RunGuiTests(argc, argv);
}
