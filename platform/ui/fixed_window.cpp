#include "platform/ui/fixed_window.h"

#include <QWidget>

void FixWindowSize(QWidget* window, int width, int height) {
  window->setFixedSize(width, height);
  // Without the customise hint the window manager chooses the buttons itself and offers to
  // maximise.
  window->setWindowFlags((window->windowFlags() | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint) &
                         ~Qt::WindowMaximizeButtonHint);
}
