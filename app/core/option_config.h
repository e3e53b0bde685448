// The options kept between starts in Config.dat: chosen standard lights with their illuminance,
// the CIE chart's line flags, language, name-column mode, the 1000 row colours and the export
// folder. Free of Qt; the options dialog reads and writes its members through these.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>

inline constexpr int kMaxChosenLights = 20;
inline constexpr int kCieLineCount = 12;
inline constexpr int kRowColourCount = 1000;
inline constexpr int kLanguageCount = 4;
inline constexpr int kFileTitleModeCount = 3;
// The longest export folder the file keeps, in UTF-16 units.
inline constexpr std::size_t kMaxExportFolderUnits = 512;
// Everything before the export folder's units.
inline constexpr std::size_t kConfigFixedBytes = 4192;

struct OptionConfig {
  std::array<std::int32_t, kMaxChosenLights> stdLightIds{};
  std::array<std::int32_t, kMaxChosenLights> stdLightLux{};
  std::int32_t stdLightCount = 0;
  std::array<std::uint8_t, kCieLineCount> cieLineFlags{};
  std::int32_t languageIndex = 0;
  std::int32_t fileTitleMode = 0;
  std::array<std::uint32_t, kRowColourCount> seriesColors{};
  std::int32_t reservedValue = 0;
  std::u16string exportFolder;
};

// The row colours of a new installation (0x00BBGGRR): twenty distinct ones, then grey.
std::array<std::uint32_t, kRowColourCount> DefaultRowColors();

// The file's bytes. Slots beyond the count are written as 0; a folder longer than the file keeps
// is written as none.
std::string EncodeConfig(const OptionConfig& config);

// What became of the export folder when the file was read.
enum class ConfigFolder {
  kUnchanged,      // the file ended before the folder's length
  kDefaultFolder,  // no usable folder in the file: the caller puts the default export folder
  kRead,           // config->exportFolder holds the file's folder
};

// Reads the bytes over config field by field: a field the bytes do not hold whole, and every one
// after it, keeps its value. The values read are made safe: the count is kept within 0..20, chosen
// lights with an id outside 0..19 are dropped, a language or mode out of range becomes 0.
ConfigFolder DecodeConfig(std::span<const std::uint8_t> bytes, OptionConfig* config);
