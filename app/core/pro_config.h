// ConfigPro.dat: the device measurement settings, 8 bytes written field by field: automatic,
// temperature and humidity, precision (one byte each), the integration time in ms (signed 32-bit
// little-endian), flicker. Free of Qt; the main window and the settings dialog both use it.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>

#include "app/core/ProSettings.h"

inline constexpr std::size_t kProConfigBytes = 8;
// The manual integration times the settings offer, in ms.
inline constexpr int kMinIntegrationMs = 6;
inline constexpr int kMaxIntegrationMs = 16000;

// Automatic on, auxiliary readings off, precision off, 6 ms, flicker off.
ProSettings DefaultProSettings();

std::string EncodeProSettings(const ProSettings& settings);

// Reads the bytes over *settings field by field: a field the bytes do not hold whole, and every
// one after it, keeps its value; bytes past the eighth are ignored. A non-zero switch byte reads
// as on (1), so every reader of the settings agrees on what the file says.
void DecodeProSettings(std::span<const std::uint8_t> bytes, ProSettings* settings);

// The file's path: beside the program when that folder is writable, else per user.
std::filesystem::path ProConfigPath();

// Reads the file over *settings; false (nothing changed) when it cannot be opened or is not a
// regular file.
bool ReadProConfig(const std::filesystem::path& path, ProSettings* settings);

// The integration time a measurement asks for: 0 (the meter chooses) when automatic, else the
// stored time within kMinIntegrationMs .. kMaxIntegrationMs.
int IntegrationTimeArgument(const ProSettings& settings);
