// The library's device state: the list of found devices, the connections and their records.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace meterlink {

inline constexpr int kMaxUsbMeters = 20;
inline constexpr int kMaxBleDevices = 64;
inline constexpr int kMaxFound = kMaxUsbMeters + kMaxBleDevices;
inline constexpr int kMaxConnections = 20;
inline constexpr int kNameLength = 16;   // a name slot holds 16 characters and a zero
inline constexpr int kComPathSize = 10;  // zero-terminated, so at most 9 characters
inline constexpr int kPixelCount = 500;
inline constexpr int kSpectrumPoints = 401;
inline constexpr int kResultSlots = 64;
inline constexpr float kNotComputed = -9999.0f;
inline constexpr int kCalibrationBytes = 4096;  // 256 chunks of 16 bytes
inline constexpr int kChunkSlots = 384;         // spectrum chunks 0.., calibration at 128 + index
inline constexpr int kCalibrationSlotBase = 128;
inline constexpr int kChunkBytes = 16;

enum class Transport : std::uint8_t { None = 0, Ble = 1, Usb = 2 };

using BdAddr = std::array<std::uint8_t, 6>;  // least significant byte first, as received
using NameSlot = std::array<char, kNameLength + 1>;
using ComPathSlot = std::array<char, kComPathSize>;

// Rebuilt by every discovery; found index i is USB meter i below usbCount, then BLE devices.
struct FoundList {
  std::uint8_t usbCount = 0;
  std::array<ComPathSlot, kMaxUsbMeters> comPaths{};
  std::uint8_t bleCount = 0;
  std::array<BdAddr, kMaxBleDevices> bleAddresses{};
  std::array<NameSlot, kMaxFound> names{};
};

// Per-connection constants and state, filled when the connection is made.
struct DeviceRecord {
  std::uint16_t firstPixel = 0;
  std::uint16_t lastPixel = 0;  // pixelEnd
  std::uint16_t integrationTime = 0;
  std::array<float, 6> wavelengthCoefficients{};
  std::array<float, 8> nonLinearityCoefficients{};
  std::array<float, kSpectrumPoints> response{};
  float calibrationConstant = 0.0f;
  std::uint8_t boardCode = 0;
  std::array<char, 16> firmwareText{};
  std::uint8_t modeByteWithTime = 0x01;
  std::uint8_t modeByteAutomatic = 0x63;
  std::uint16_t darkWindowFirst = 0;
  std::uint16_t darkWindowLast = 0;
  std::array<float, kPixelCount> pixelWavelengths{};
  float responseSlope = 0.0f;
  float flickerBaseline = 0.0f;
  float auxiliaryOffset = 0.0f;
  std::uint8_t backgroundValid = 0;
  std::uint8_t useBackground = 0;
  std::array<std::array<std::uint16_t, kPixelCount>, 4> backgroundTables{};
  std::array<std::array<std::int16_t, kPixelCount>, 2> darkTables{};
  std::int32_t darkType = 0;
};

inline constexpr std::uint8_t kBoardV109 = 19;
inline constexpr std::uint8_t kBoardOlder = 16;

}  // namespace meterlink
