/*
 * Builds and shows the message that a settings file could not be written. The errno becomes one of
 * the interface texts or the system's own description. That reason and the path go into the body
 * template, and each line is middle-elided to the message label's width before the program's
 * message box shows it with a single button.
 */
#include "app/dialogs/settings_save_failure.h"

#include <QFile>
#include <QFontMetrics>
#include <QLabel>
#include <QStringList>
#include <cerrno>

#include "app/dialogs/TCustMessageBox.h"
#include "app/forms/forms.h"
#include "platform/ui/dialog_runner.h"
#include "platform/ui/system_error_text.h"

// Related errors share a text: EDQUOT gives diskFull just as ENOSPC does, while any errno not
// listed, such as EIO, falls through to SystemErrorText.
QString SaveFailureReason(const SettingsSaveTexts& texts, int error) {
  switch (error) {
    case EACCES:
    case EPERM:
    case EROFS:
      return texts.noAccess;
    case ENOSPC:
    case EDQUOT:
      return texts.diskFull;
    case EISDIR:
    case ENOTEMPTY:
    case EEXIST:
      return texts.folderAtName;
    default:
      return SystemErrorText(error);
  }
}

QString SaveFailureBody(const SettingsSaveTexts& texts, const std::filesystem::path& path,
                        int error, const QFont& font, int width) {
  const QString body = texts.body.arg(QFile::decodeName(QByteArray::fromStdString(path.native())),
                                      SaveFailureReason(texts, error));
  const QFontMetrics metrics(font);
  QStringList lines = body.split(QLatin1Char('\n'));
  for (QString& line : lines) line = metrics.elidedText(line, Qt::ElideMiddle, width);
  return lines.join(QLatin1Char('\n'));
}

void ShowSettingsSaveFailure(const SettingsSaveTexts& texts, const QString& caption,
                             const QString& buttonTitle, const std::filesystem::path& path,
                             int error) {
  // Without the message form, nothing is shown and the failure passes silently.
  if (MessageForm == nullptr) return;
  QLabel* label = MessageForm->messageLabel;
  MessageForm->SetMessage(SaveFailureBody(texts, path, error, label->font(), label->width()),
                          caption, buttonTitle, QString());
  ui::RunModal(*MessageForm);
}
