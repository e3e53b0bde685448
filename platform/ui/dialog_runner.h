// Every modal showing of the program goes through here, so tests can stand in for the user:
// a queued script gets the dialog instead of the user and presses its buttons, and queued
// answers stand in for the file and folder choosers. In scripted mode a showing without a
// script returns at once as cancelled and is counted, so a test never blocks.
#pragma once

#include <QString>
#include <functional>

class QDialog;
class QWidget;

namespace ui {

struct FileRequest {
  enum Kind { Open, Save, Folder };
  Kind kind = Open;
  QString caption;
  QString filter;         // the chooser's filter as given, "Name (*.ext)|*.ext|"
  QString defaultSuffix;  // without the dot
  QString folder;         // where the chooser starts; empty: the platform's choice
};

// Gets the dialog while it is shown modally; whatever it leaves open is cancelled after it.
using ModalScript = std::function<void(QDialog& dialog)>;
// Returns the chosen path, or an empty text for a cancelled chooser.
using FileScript = std::function<QString(const FileRequest& request)>;

void SetScriptedMode(bool scripted);
bool ScriptedMode();
void PushModalScript(ModalScript script);
void PushFileScript(FileScript script);
int PendingScripts();
// Showings in scripted mode that found no script.
int UnscriptedShowings();
void ClearScripts();

// Shows the dialog modally; returns its result code (QDialog::Accepted, Rejected, or what
// done() was given).
int RunModal(QDialog& dialog);

// The choosers. The filter uses "|" between name and pattern and between entries.
QString RunOpenFileDialog(QWidget* owner, const QString& caption, const QString& filter,
                          const QString& defaultSuffix = QString(),
                          const QString& folder = QString());
QString RunSaveFileDialog(QWidget* owner, const QString& caption, const QString& filter,
                          const QString& defaultSuffix, const QString& folder = QString());
QString RunFolderDialog(QWidget* owner, const QString& caption);

// "Bitmap Files (*.bmp)|*.bmp|All|*.*" as the name filters of a Qt chooser.
QString ToQtNameFilters(const QString& filter);

// The standard error box: one OK button. It stays on the screen's free area: a text with more
// lines than that holds ends in a count of the lines left out.
void ShowErrorBox(QWidget* owner, const QString& caption, const QString& text);

}  // namespace ui
