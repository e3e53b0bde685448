#include "app/core/option_config.h"

#include <algorithm>

#include "colour/illuminants.h"
#include "dataset/byte_io.h"

namespace {

// Neighbouring rows are drawn together in the multiple chart mode, so each colour stands
// clearly apart from the next (entry 18 is orange, not a second pale green beside entry 17),
// and the twenty repeat, the last one before the first, rather than rows 21 on all taking one
// grey.
constexpr std::array<std::uint32_t, 20> kFirstColors = {
    0x0000FF, 0x00FF00, 0xFFC85E, 0x00C400, 0x7BF4E9, 0x7C7FFF, 0x5BBCF7,
    0xFFFF00, 0xEC75C6, 0xAEEB9C, 0x1A2B77, 0xC4C400, 0x958CE6, 0x008800,
    0xFF00FF, 0xFFCF11, 0x9D1AF4, 0x99CEC2, 0x0080FF, 0x8000E9};

template <std::size_t N>
bool ReadInt32s(ByteReader& reader, std::array<std::int32_t, N>* out) {
  if (reader.Left() < 4 * N) return false;
  for (std::int32_t& value : *out) reader.ReadInt32(&value);
  return true;
}

// Keeps the first 20 entries with a known standard light, in their order.
void KeepValidLights(std::int32_t count, OptionConfig* config) {
  count = std::clamp(count, 0, kMaxChosenLights);
  std::int32_t kept = 0;
  for (std::int32_t i = 0; i < count; ++i) {
    const std::int32_t id = config->stdLightIds[i];
    if (id < 0 || id >= kStandardLightCount) continue;
    config->stdLightIds[kept] = id;
    config->stdLightLux[kept] = config->stdLightLux[i];
    ++kept;
  }
  config->stdLightCount = kept;
}

}  // namespace

std::array<std::uint32_t, kRowColourCount> DefaultRowColors() {
  std::array<std::uint32_t, kRowColourCount> colors;
  for (std::size_t i = 0; i < colors.size(); ++i) colors[i] = kFirstColors[i % kFirstColors.size()];
  return colors;
}

std::string EncodeConfig(const OptionConfig& config) {
  const std::int32_t count = std::clamp(config.stdLightCount, 0, kMaxChosenLights);
  std::string out;
  out.reserve(kConfigFixedBytes + 2 * kMaxExportFolderUnits);
  ByteWriter writer(&out);
  for (int i = 0; i < kMaxChosenLights; ++i) writer.PutInt32(i < count ? config.stdLightIds[i] : 0);
  for (int i = 0; i < kMaxChosenLights; ++i) writer.PutInt32(i < count ? config.stdLightLux[i] : 0);
  writer.PutInt32(count);
  for (std::uint8_t flag : config.cieLineFlags) writer.PutByte(flag);
  writer.PutInt32(config.languageIndex);
  writer.PutInt32(config.fileTitleMode);
  for (std::uint32_t colour : config.seriesColors)
    writer.PutInt32(static_cast<std::int32_t>(colour));
  writer.PutInt32(config.reservedValue);
  if (config.exportFolder.size() <= kMaxExportFolderUnits) {
    writer.PutText(config.exportFolder);
  } else {
    writer.PutInt32(0);
  }
  return out;
}

namespace {

ConfigFolder DecodeFields(ByteReader& reader, OptionConfig* config) {
  std::int32_t value = 0;
  if (!ReadInt32s(reader, &config->stdLightIds)) return ConfigFolder::kUnchanged;
  if (!ReadInt32s(reader, &config->stdLightLux)) return ConfigFolder::kUnchanged;
  if (!reader.ReadInt32(&config->stdLightCount)) return ConfigFolder::kUnchanged;
  if (reader.Left() < config->cieLineFlags.size()) return ConfigFolder::kUnchanged;
  for (std::uint8_t& flag : config->cieLineFlags) reader.ReadByte(&flag);
  if (!reader.ReadInt32(&value)) return ConfigFolder::kUnchanged;
  config->languageIndex = value >= 0 && value < kLanguageCount ? value : 0;
  if (!reader.ReadInt32(&value)) return ConfigFolder::kUnchanged;
  config->fileTitleMode = value >= 0 && value < kFileTitleModeCount ? value : 0;
  if (reader.Left() < 4 * config->seriesColors.size()) return ConfigFolder::kUnchanged;
  for (std::uint32_t& colour : config->seriesColors) {
    reader.ReadInt32(&value);
    colour = static_cast<std::uint32_t>(value);
  }
  if (!reader.ReadInt32(&config->reservedValue)) return ConfigFolder::kUnchanged;
  if (reader.Left() == 0) return ConfigFolder::kUnchanged;
  std::int32_t units = 0;
  if (!reader.ReadInt32(&units)) return ConfigFolder::kDefaultFolder;
  if (units <= 0 || static_cast<std::size_t>(units) > kMaxExportFolderUnits) {
    return ConfigFolder::kDefaultFolder;
  }
  std::u16string folder;
  if (!reader.ReadUtf16(static_cast<std::size_t>(units), &folder)) {
    return ConfigFolder::kDefaultFolder;
  }
  config->exportFolder = std::move(folder);
  return ConfigFolder::kRead;
}

}  // namespace

ConfigFolder DecodeConfig(std::span<const std::uint8_t> bytes, OptionConfig* config) {
  ByteReader reader(bytes);
  const ConfigFolder folder = DecodeFields(reader, config);
  // Ids may have been read without their count, or the other way round: the pair is made safe
  // whatever was read.
  KeepValidLights(config->stdLightCount, config);
  return folder;
}
