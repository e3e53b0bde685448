/*
 * Passes each foundation-library report to a modal error box over the active window, titled with
 * the program's display name. Both the narrow and the wide form return the same OK code.
 */
#include "language/error_box.h"

#include <QApplication>

#include "platform/ui/dialog_runner.h"

namespace {

int Show(const QString& text) {
  ui::ShowErrorBox(QApplication::activeWindow(), QApplication::applicationDisplayName(), text);
  return ERRMSG_Quenmark::CErrMsgMemberWin32::kOk;
}

}  // namespace

int TErrorBoxMember::ShowMB(const char* text) {
  // A null narrow text shows an empty box instead of being converted.
  return Show(QString::fromUtf8(text != nullptr ? text : ""));
}

int TErrorBoxMember::ShowWC(const wchar_t* text) {
  return Show(text != nullptr ? QString::fromWCharArray(text) : QString());
}
