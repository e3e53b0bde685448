// Telling the user that a settings file (Config.dat, ConfigPro.dat) could not be written. The
// dialog's choices stay in force for this run; the message says where and why in the interface
// language.
#pragma once

#include <QFont>
#include <QString>
#include <filesystem>

// Filled by the language layer. body holds %1 for the file's path and %2 for the reason, one per
// line as the message box shows them.
struct SettingsSaveTexts {
  QString body = QStringLiteral("Not saved: %2\n%1\nThe choices apply until you quit.");
  QString noAccess = QStringLiteral("no write permission");
  QString diskFull = QStringLiteral("the disk is full");
  QString folderAtName = QStringLiteral("a folder has that name");
};

// The reason for a failed write's errno: one of the texts, or the system's own description.
QString SaveFailureReason(const SettingsSaveTexts& texts, int error);

// The message box's body: texts.body with the path and the reason, each line elided in its middle
// so that it fits `width` pixels in `font` (the path's file name and the reason's start stay).
QString SaveFailureBody(const SettingsSaveTexts& texts, const std::filesystem::path& path,
                        int error, const QFont& font, int width);

// Shows the program's message box with that body, the caption and one button.
void ShowSettingsSaveFailure(const SettingsSaveTexts& texts, const QString& caption,
                             const QString& buttonTitle, const std::filesystem::path& path,
                             int error);
