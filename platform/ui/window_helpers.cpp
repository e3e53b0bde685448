// The window-system helpers the data set declares.
#include "platform/ui/window_helpers.h"

#include "platform/ui/dialog_runner.h"
#include "platform/ui/screen.h"

bool BrowseForFolder(const std::string& title, QWidget* owner, std::u16string* path) {
  // An empty answer from the dialog returns false with *path untouched.
  const QString chosen = ui::RunFolderDialog(owner, QString::fromStdString(title));
  if (chosen.isEmpty()) return false;
  *path = chosen.toStdU16String();
  return true;
}

// A width of 899 counts as small, 900 does not.
bool IsSmallScreen() { return ui::LayoutSize().width() < 900; }
