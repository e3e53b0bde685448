// The device measurement settings the main window keeps and the live measurement reads.
#pragma once

#include <cstdint>

struct ProSettings {
  std::uint8_t automaticIntegration = 0;
  std::uint8_t temperatureHumidity = 0;
  std::uint8_t precision = 0;  // long exposure
  std::uint8_t flicker = 0;
  std::int32_t integrationTime = 0;  // ms
};
