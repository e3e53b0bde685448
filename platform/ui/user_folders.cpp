/*
 * Finds the documents folder through Qt and, on request, makes it on disk.
 */
#include "platform/ui/user_folders.h"

#include <QFile>
#include <QStandardPaths>
#include <system_error>

std::filesystem::path DocumentsFolderPath() {
  const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  if (documents.isEmpty()) return {};
  // encodeName gives the path in the file system's own encoding.
  return std::filesystem::path(QFile::encodeName(documents).toStdString());
}

std::filesystem::path MakeDocumentsFolder() {
  const std::filesystem::path folder = DocumentsFolderPath();
  if (folder.empty()) return folder;
  std::error_code ec;
  // A failure to create is ignored; the path comes back anyway.
  std::filesystem::create_directories(folder, ec);
  return folder;
}
