/*
 * Turns the device measurement settings into the 8 bytes of ConfigPro.dat and back, and reads that
 * file through the shared settings-file reader. EncodeProSettings writes the order
 * DecodeProSettings reads: three switch bytes, the integration time low byte first at offset 3,
 * then flicker at offset 7. Decoding changes only the fields the bytes hold, so fields past a
 * short file's end keep whatever the caller put there, such as DefaultProSettings.
 */
#include "app/core/pro_config.h"

#include <algorithm>
#include <optional>

#include "app/core/program_paths.h"
#include "app/core/settings_file_read.h"

namespace {

constexpr std::size_t kTimeOffset = 3;
constexpr std::size_t kFlickerOffset = 7;

// Any non-zero byte, for example 2, reads as 1.
std::uint8_t Switch(std::uint8_t byte) { return byte != 0 ? 1 : 0; }

}  // namespace

ProSettings DefaultProSettings() {
  ProSettings settings;
  settings.automaticIntegration = 1;
  settings.temperatureHumidity = 0;
  settings.precision = 0;
  settings.flicker = 0;
  settings.integrationTime = kMinIntegrationMs;
  return settings;
}

std::string EncodeProSettings(const ProSettings& settings) {
  std::string bytes;
  bytes.reserve(kProConfigBytes);
  // Switches are written as stored, without folding them to 0 or 1; on the next read a value such
  // as 2 comes back as 1.
  bytes.push_back(static_cast<char>(settings.automaticIntegration));
  bytes.push_back(static_cast<char>(settings.temperatureHumidity));
  bytes.push_back(static_cast<char>(settings.precision));
  // Cast to unsigned so the shifts are defined for a negative time; 1000 ms is written as E8 03 00
  // 00, -1 as FF FF FF FF.
  const auto time = static_cast<std::uint32_t>(settings.integrationTime);
  for (int shift = 0; shift < 32; shift += 8)
    bytes.push_back(static_cast<char>((time >> shift) & 0xFF));
  bytes.push_back(static_cast<char>(settings.flicker));
  return bytes;
}

void DecodeProSettings(std::span<const std::uint8_t> bytes, ProSettings* settings) {
  if (settings == nullptr) return;
  if (bytes.size() < 1) return;
  settings->automaticIntegration = Switch(bytes[0]);
  if (bytes.size() < 2) return;
  settings->temperatureHumidity = Switch(bytes[1]);
  if (bytes.size() < 3) return;
  settings->precision = Switch(bytes[2]);
  // The time needs all four of its bytes: a 5-byte file leaves the time and the flicker switch
  // unchanged.
  if (bytes.size() < kTimeOffset + 4) return;
  std::uint32_t time = 0;
  for (int i = 0; i < 4; ++i)
    time |= std::uint32_t{bytes[kTimeOffset + static_cast<std::size_t>(i)]} << (8 * i);
  // No range check here: FF FF FF FF reads as -1, and IntegrationTimeArgument clamps the time when
  // it is used.
  settings->integrationTime = static_cast<std::int32_t>(time);
  if (bytes.size() < kFlickerOffset + 1) return;
  settings->flicker = Switch(bytes[kFlickerOffset]);
}

std::filesystem::path ProConfigPath() { return SettingsFilePath(kProConfigFile); }

bool ReadProConfig(const std::filesystem::path& path, ProSettings* settings) {
  // Only the first eight bytes mean anything; a longer file is not read further.
  const std::optional<std::string> bytes = ReadSettingsFile(path, kProConfigBytes);
  // When fewer than eight bytes come back, only the fields they cover change, and the call still
  // returns true.
  if (!bytes) return false;
  DecodeProSettings({reinterpret_cast<const std::uint8_t*>(bytes->data()), bytes->size()},
                    settings);
  return true;
}

int IntegrationTimeArgument(const ProSettings& settings) {
  // Automatic mode ignores the stored time. A manual time of 20000 gives 16000, and 0 gives 6.
  if (settings.automaticIntegration != 0) return 0;
  return std::clamp(settings.integrationTime, kMinIntegrationMs, kMaxIntegrationMs);
}
