/*
 * Sends every modal dialog and file chooser either to the user or to test scripts queued in shared
 * module state: a scripted-mode flag, one first-in-first-out queue for dialogs, one for choosers,
 * and a count of scripted showings that found no script. RunModal and the chooser wrappers each
 * take the front script of their queue when there is one. Otherwise, in scripted mode, they return
 * at once as cancelled and count the showing; outside it they show the real dialog. ClearScripts
 * empties both queues and resets the count between tests.
 */
#include "platform/ui/dialog_runner.h"

#include <QDialog>
#include <QFileDialog>
#include <QMessageBox>
#include <deque>

#include "platform/ui/message_fit.h"

namespace ui {
namespace {

// Set: a showing with an empty queue is cancelled and counted instead of waiting for the user.
bool g_scripted = false;
std::deque<ModalScript> g_modalScripts;
std::deque<FileScript> g_fileScripts;
int g_unscripted = 0;

// A queued file script is used even outside scripted mode; handled tells the caller not to open a
// real chooser.
QString RunFileScript(const FileRequest& request, bool* handled) {
  *handled = false;
  if (!g_fileScripts.empty()) {
    FileScript script = std::move(g_fileScripts.front());
    g_fileScripts.pop_front();
    *handled = true;
    return script(request);
  }
  if (g_scripted) {
    ++g_unscripted;
    *handled = true;
  }
  return QString();
}

QString RunChooser(QWidget* owner, const FileRequest& request) {
  bool handled = false;
  const QString scripted = RunFileScript(request, &handled);
  if (handled) return scripted;
  QFileDialog dialog(owner, request.caption);
  switch (request.kind) {
    case FileRequest::Open:
      dialog.setAcceptMode(QFileDialog::AcceptOpen);
      dialog.setFileMode(QFileDialog::ExistingFile);
      break;
    case FileRequest::Save:
      dialog.setAcceptMode(QFileDialog::AcceptSave);
      dialog.setFileMode(QFileDialog::AnyFile);
      break;
    case FileRequest::Folder:
      dialog.setFileMode(QFileDialog::Directory);
      dialog.setOption(QFileDialog::ShowDirsOnly);
      break;
  }
  if (!request.filter.isEmpty()) dialog.setNameFilter(ToQtNameFilters(request.filter));
  if (!request.defaultSuffix.isEmpty()) dialog.setDefaultSuffix(request.defaultSuffix);
  if (!request.folder.isEmpty()) dialog.setDirectory(request.folder);
  // A cancelled chooser or one with no selection gives an empty text, the same answer a script
  // gives for cancel.
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return QString();
  return dialog.selectedFiles().first();
}

}  // namespace

void SetScriptedMode(bool scripted) { g_scripted = scripted; }
bool ScriptedMode() { return g_scripted; }
void PushModalScript(ModalScript script) { g_modalScripts.push_back(std::move(script)); }
void PushFileScript(FileScript script) { g_fileScripts.push_back(std::move(script)); }
int PendingScripts() { return static_cast<int>(g_modalScripts.size() + g_fileScripts.size()); }
int UnscriptedShowings() { return g_unscripted; }

void ClearScripts() {
  g_modalScripts.clear();
  g_fileScripts.clear();
  g_unscripted = 0;
}

int RunModal(QDialog& dialog) {
  // Queued scripts run even with scripted mode off; only with no script and no scripted mode does
  // exec block.
  if (g_modalScripts.empty() && !g_scripted) return dialog.exec();
  // Rejected is set first, so a script that never closes the dialog, or a showing with no script,
  // reports Rejected.
  dialog.setResult(QDialog::Rejected);
  if (g_modalScripts.empty()) {
    ++g_unscripted;
    return QDialog::Rejected;
  }
  ModalScript script = std::move(g_modalScripts.front());
  g_modalScripts.pop_front();
  dialog.setModal(true);
  // Shown, not exec'd, so the script runs at once on the visible dialog without a nested event
  // loop.
  dialog.show();
  script(dialog);
  // A dialog the script closed with accept or done keeps that result; one left open is cancelled.
  if (dialog.isVisible()) dialog.reject();
  return dialog.result();
}

QString RunOpenFileDialog(QWidget* owner, const QString& caption, const QString& filter,
                          const QString& defaultSuffix, const QString& folder) {
  return RunChooser(owner, {FileRequest::Open, caption, filter, defaultSuffix, folder});
}

QString RunSaveFileDialog(QWidget* owner, const QString& caption, const QString& filter,
                          const QString& defaultSuffix, const QString& folder) {
  return RunChooser(owner, {FileRequest::Save, caption, filter, defaultSuffix, folder});
}

QString RunFolderDialog(QWidget* owner, const QString& caption) {
  return RunChooser(owner, {FileRequest::Folder, caption, QString(), QString(), QString()});
}

QString ToQtNameFilters(const QString& filter) {
  const QStringList parts = filter.split(QLatin1Char('|'));
  QStringList out;
  // Parts are taken in name, pattern pairs; a last unpaired part, such as the empty one after a
  // trailing "|", is dropped. For example, "Bitmap Files (*.bmp)|*.bmp|All|*.*" gives "Bitmap
  // Files (*.bmp);;All (*.*)".
  for (int i = 0; i + 1 < parts.size(); i += 2) {
    QString name = parts[i].trimmed();
    const QString patterns =
        QString(parts[i + 1]).replace(QLatin1Char(';'), QLatin1Char(' ')).simplified();
    if (name.isEmpty() && patterns.isEmpty()) continue;
    // Qt takes the patterns from the parentheses that end an entry and splits them at blanks
    // only, so a name that lists them its own way ("All Files(*.bmp, *.jpg)") would filter
    // for "*.bmp," and hide every bitmap. The entry's pattern part is what filters.
    if (name.endsWith(QLatin1Char(')'))) {
      const qsizetype open = name.lastIndexOf(QLatin1Char('('));
      if (open >= 0) name = name.left(open).trimmed();
    }
    // An entry with no name shows its patterns as its name.
    if (name.isEmpty()) name = patterns;
    out << QStringLiteral("%1 (%2)").arg(name, patterns);
  }
  return out.join(QStringLiteral(";;"));
}

void ShowErrorBox(QWidget* owner, const QString& caption, const QString& text) {
  ScreenFittedMessageBox box(QMessageBox::Critical, caption, text, QMessageBox::Ok, owner);
  box.setTextFormat(Qt::PlainText);
  // Through RunModal, so a test can script or cancel the error box.
  RunModal(box);
}

}  // namespace ui
