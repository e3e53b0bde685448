// The main window's update check: ask the server, offer a newer version, download, verify and
// install it, and close once the package tool reported success.
#include <QEventLoop>
#include <QLabel>

#include "app/dialogs/TCustMessageBox.h"
#include "app/dialogs/UpdateProgress.h"
#include "app/main_window/History.h"
#include "app/update/check.h"
#include "app/update/messages.h"
#include "app/update/off_gui_thread.h"
#include "app/update/settings.h"
#include "platform/ui/dialog_runner.h"

void THistoryForm::Download_BtClick() {
  if (!updateSettings) {
    updateSettings = std::make_shared<update::Settings>(update::DefaultSettings());
  }
  // Kept alive through the nested event loops even if a test swaps the member meanwhile.
  const std::shared_ptr<const update::Settings> settings = updateSettings;
  const auto say = [this](const QString& body, const QString& title0 = QString()) {
    TMessageForm box(this);
    // The update's sentences are wider than the box in every language: they wrap within its
    // lines rather than being cut at the edge.
    box.messageLabel->setWordWrap(true);
    box.SetMessage(body, QStringLiteral("Version"), enterText, title0);
    ui::RunModal(box);
    return box.GetResult();
  };

  // Clicks are held back while the server is asked; painting and timers go on.
  const update::FetchResult remote =
      update::RunOffGuiThread([&settings] { return update::FetchRemoteVersion(*settings); },
                              QEventLoop::ExcludeUserInputEvents);

  switch (update::Classify(remote)) {
    case update::CheckOutcome::Unreachable:
      say(update::InternetNeedCheckText());
      return;
    case update::CheckOutcome::Newer:
      break;
    case update::CheckOutcome::Latest:
      say(update::OwnVersionBody(versionIsLatestText));
      versionCheck_lab->hide();
      return;
  }

  if (say(update::RemoteVersionBody(downloadLatestVersionText, remote.text), cancelText) != 1) {
    return;
  }
  switch (RunUpdateDownload(this, *settings, cancelText, {})) {
    case update::InstallResult::Installed:
      close();
      return;
    case update::InstallResult::Cancelled:
      return;
    case update::InstallResult::DownloadFailed:
      say(update::InternetNeedCheckText());
      return;
    case update::InstallResult::VerifyFailed:
      say(updateVerifyFailStr);
      return;
    case update::InstallResult::InstallFailed:
      say(updateInstallFailStr);
      return;
  }
}
