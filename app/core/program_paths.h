// Where the program's own files live: the folder of the executable, and the folder that holds
// the settings files (Config.dat, ConfigPro.dat, Setting.dat).
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "dataset/atomic_file.h"

// The program's settings files: the options, the device settings and the map choice.
inline constexpr char kConfigFile[] = "Config.dat";
inline constexpr char kProConfigFile[] = "ConfigPro.dat";
inline constexpr char kSettingFile[] = "Setting.dat";

// The folder of the running executable (read from /proc/self/exe); the current folder when that
// cannot be read.
std::filesystem::path ProgramFolder();

// The path of a settings file: beside the program when its folder is writable, else in the
// per-user configuration folder (created on demand), since an installed program's folder is
// read-only.
std::filesystem::path SettingsFilePath(const std::string& name);

// Writes the settings file `name` whole where SettingsFilePath puts it. When the per-user folder
// cannot be made, the outcome carries that step's error: it, not the write's missing folder that
// follows from it, is why the file was not saved.
WriteOutcome WriteSettingsFile(const std::string& name, std::string_view bytes);

// The folder exports go to when none was chosen: the program's folder when the user can write
// there, else the user's documents folder, made when missing (an installed program's folder is
// read-only, and a fresh account may have no documents folder yet). The program's folder also
// when the system names no documents folder.
std::filesystem::path DefaultExportFolder();

// True when path names one of the settings files, where they are or where they may be kept.
bool IsSettingsFile(const std::filesystem::path& path);

// Tests point the program folder and the per-user folder elsewhere; std::nullopt restores the
// real ones.
void SetProgramFolderForTest(std::optional<std::filesystem::path> folder);
void SetUserConfigFolderForTest(std::optional<std::filesystem::path> folder);
