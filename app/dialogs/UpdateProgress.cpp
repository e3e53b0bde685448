/*
 * Downloads and installs an update behind an application-modal progress dialog that shows at once.
 * Cancel sets an atomic flag that update::DownloadAndInstallFromGui receives along with the
 * progress callback. The callback turns each (done, total) pair into either a busy bar or a
 * percentage with its status text. The dialog is hidden once that call returns its result.
 */
#include "app/dialogs/UpdateProgress.h"

#include <QProgressDialog>
#include <atomic>
#include <optional>

#include "app/update/messages.h"

update::InstallResult RunUpdateDownload(QWidget* owner, const update::Settings& settings,
                                        const QString& cancelTitle,
                                        const std::function<void(const QString&)>& statusLine) {
  std::atomic<bool> cancel{false};
  QProgressDialog dialog(owner);
  dialog.setObjectName(QStringLiteral("UpdateProgress"));
  dialog.setWindowTitle(QStringLiteral("Version"));
  dialog.setCancelButtonText(cancelTitle);
  // Without these two settings, a value of 100 would reset and hide the dialog before the call
  // returns.
  dialog.setAutoClose(false);
  dialog.setAutoReset(false);
  dialog.setMinimumDuration(0);
  // Busy until the server announces the size.
  dialog.setRange(0, 0);
  dialog.setWindowModality(Qt::ApplicationModal);
  QObject::connect(&dialog, &QProgressDialog::canceled, [&cancel] { cancel = true; });
  dialog.show();

  const auto progress = [&](std::int64_t done, std::int64_t total) {
    const std::optional<int> percent = update::DownloadPercent(done, total);
    if (!percent) {
      dialog.setRange(0, 0);
      return;
    }
    const QString text = *update::DownloadStatusText(done, total);
    dialog.setRange(0, 100);
    dialog.setValue(*percent);
    dialog.setLabelText(text);
    if (statusLine) statusLine(text);
  };
  const update::InstallResult result =
      update::DownloadAndInstallFromGui(settings, progress, cancel);
  dialog.hide();
  return result;
}
