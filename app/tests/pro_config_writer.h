// Writes a device settings file at any path, as the device settings dialog writes its own file
// beside the program, so tests can lay one down before the program reads it.
#pragma once

#include <filesystem>

#include "app/core/pro_config.h"
#include "dataset/atomic_file.h"

namespace app_test {

// The whole file or nothing; the outcome says why when it cannot be written.
inline WriteOutcome WriteProConfig(const std::filesystem::path& path, const ProSettings& settings) {
  return WriteFileAtomically(path.string(), EncodeProSettings(settings));
}

}  // namespace app_test
