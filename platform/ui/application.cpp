#include "platform/ui/application.h"

#include "platform/ui/dialog_runner.h"
#include "platform/ui/fonts.h"

namespace ui {

TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv) {
  InstallDefaultFontFallback();
}

void TApplication::SetTitle(const QString& title) {
  title_ = title;
  setApplicationName(title);
}

void TApplication::ShowException(const std::exception& error) {
  ++shown_;
  ShowErrorBox(nullptr, title_, QString::fromUtf8(error.what()));
}

bool TApplication::notify(QObject* receiver, QEvent* event) {
  // Handlers may throw the conversion errors of the number readers; Qt's own event delivery
  // is exception neutral, so catching here leaves the loop in a sound state.
  try {
    return QApplication::notify(receiver, event);
  } catch (const std::exception& error) {
    ShowException(error);
  }
  return false;
}

}  // namespace ui
