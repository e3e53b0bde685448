/*
 * Decides where the settings files and the default export folder live. That is the program's own
 * folder when it is a writable directory, else the per-user config location, or a documents folder
 * for exports. ProgramFolder finds the running executable through the Linux /proc/self/exe link.
 * Two function-local statics let tests move the program and user folders; passing nullopt restores
 * the real lookup. Nothing caches a result, so each call chooses the folder anew, and an override
 * or a change in writability affects the next call.
 */
#include "app/core/program_paths.h"

#include <unistd.h>

#include <QStandardPaths>
#include <system_error>

#include "platform/ui/user_folders.h"

namespace {

// The files IsSettingsFile recognises in either folder.
constexpr const char* kSettingsFiles[] = {kConfigFile, kProConfigFile, kSettingFile};

// Empty by default, which means the real lookup is used.
std::optional<std::filesystem::path>& ProgramFolderOverride() {
  static std::optional<std::filesystem::path> folder;
  return folder;
}

std::optional<std::filesystem::path>& UserConfigFolderOverride() {
  static std::optional<std::filesystem::path> folder;
  return folder;
}

std::filesystem::path UserConfigFolder() {
  if (UserConfigFolderOverride()) return *UserConfigFolderOverride();
  const QString location = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
  // With no per-user location, settings fall back to the program folder.
  if (location.isEmpty()) return ProgramFolder();
  return std::filesystem::path(location.toStdString());
}

bool IsWritableFolder(const std::filesystem::path& folder) {
  std::error_code ec;
  // Creating and replacing files needs both write and search permission on the folder;
  // is_directory follows symbolic links.
  return std::filesystem::is_directory(folder, ec) && access(folder.c_str(), W_OK | X_OK) == 0;
}

// Where a settings file goes, and the error of making the per-user folder (0 when it is there or
// not needed).
struct SettingsFileTarget {
  std::filesystem::path path;
  int folderError = 0;
};

// The per-user folder is made only when the program folder cannot take the file;
// create_directories on a folder that already exists reports no error.
SettingsFileTarget FindSettingsFile(const std::string& name) {
  const std::filesystem::path program = ProgramFolder();
  if (IsWritableFolder(program)) return {program / name, 0};
  const std::filesystem::path user = UserConfigFolder();
  std::error_code ec;
  std::filesystem::create_directories(user, ec);
  // The path is returned even when making the folder failed. SettingsFilePath drops the error, so
  // a reader may get a path in a folder that does not exist.
  return {user / name, ec.value()};
}

}  // namespace

std::filesystem::path ProgramFolder() {
  if (ProgramFolderOverride()) return *ProgramFolderOverride();
  std::error_code ec;
  const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", ec);
  // Falls back to the working directory; if that fails too, the error-code overload returns an
  // empty path.
  if (ec || program.empty()) return std::filesystem::current_path(ec);
  return program.parent_path();
}

std::filesystem::path SettingsFilePath(const std::string& name) {
  return FindSettingsFile(name).path;
}

WriteOutcome WriteSettingsFile(const std::string& name, std::string_view bytes) {
  const SettingsFileTarget target = FindSettingsFile(name);
  // Nothing is written when the per-user folder could not be made; the caller gets that folder's
  // error code.
  if (target.folderError != 0) return {target.folderError};
  return WriteFileAtomically(target.path.native(), bytes);
}

std::filesystem::path DefaultExportFolder() {
  const std::filesystem::path program = ProgramFolder();
  if (IsWritableFolder(program)) return program;
  // Unlike a folder named in the options, this one is the program's choice, so it is made
  // rather than reported missing.
  const std::filesystem::path documents = MakeDocumentsFolder();
  // When no documents folder can be had, the program folder is returned even though it is not
  // writable.
  return documents.empty() ? program : documents;
}

bool IsSettingsFile(const std::filesystem::path& path) {
  std::error_code ec;
  // Compared as the files they lead to, so that "./Config.dat" or a link to it is found too.
  const std::filesystem::path target = std::filesystem::weakly_canonical(path, ec);
  if (ec) return false;
  // Both folders are checked whatever their writability, because a settings file may sit in either
  // one: three names in two folders make six comparisons.
  for (const std::filesystem::path& folder : {ProgramFolder(), UserConfigFolder()}) {
    for (const char* name : kSettingsFiles) {
      const std::filesystem::path file = std::filesystem::weakly_canonical(folder / name, ec);
      if (!ec && file == target) return true;
    }
  }
  return false;
}

// Takes effect on the next path lookup.
void SetProgramFolderForTest(std::optional<std::filesystem::path> folder) {
  ProgramFolderOverride() = std::move(folder);
}

void SetUserConfigFolderForTest(std::optional<std::filesystem::path> folder) {
  UserConfigFolderOverride() = std::move(folder);
}
