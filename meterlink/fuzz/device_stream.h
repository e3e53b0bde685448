// The layout of a device-stream fuzz input, shared by the fuzz target and its seed writer.
//
// Four header bytes choose the setup: which meters are plugged in, the switches of the spectrum
// calls and their integration time. The rest is a list of items, each for the BLE dongle or
// the USB meter: a run of 1..126 bytes the device sends, a read that times out, or a read that
// fails. Each device reads its own items in order; once they are used up every read times out.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace meterlink::fuzz {

enum class Meters : std::uint8_t { UsbAndDongle = 0, DongleOnly = 1, UsbOnly = 2 };
inline constexpr int kMeterSetups = 3;

// Header: setup, switches, integration time / 16, raw frame factor k.
inline constexpr std::size_t kHeaderBytes = 4;
inline constexpr std::uint8_t kSwitchDebug = 0x01, kSwitchAux = 0x02, kSwitchLongExposure = 0x04,
                              kSwitchFlicker = 0x08;
inline constexpr std::uint16_t kTimeStep = 16;

// Item tags: the top bit sends the item to the USB meter (else to the dongle); the low seven
// bits are a run length less one, or one of the two read outcomes below.
inline constexpr std::uint8_t kForMeter = 0x80;
inline constexpr std::uint8_t kTimeoutTag = 0x7e;
inline constexpr std::uint8_t kFailureTag = 0x7f;
inline constexpr std::size_t kLongestRun = 126;

enum class Device { Dongle, Meter };

inline std::uint8_t Tag(Device device, std::uint8_t low) {
  return static_cast<std::uint8_t>((device == Device::Meter ? kForMeter : 0) | low);
}

inline void AddBytes(std::vector<std::uint8_t>& out, Device device,
                     std::span<const std::uint8_t> bytes) {
  for (std::size_t at = 0; at < bytes.size(); at += kLongestRun) {
    const std::size_t n = bytes.size() - at < kLongestRun ? bytes.size() - at : kLongestRun;
    out.push_back(Tag(device, static_cast<std::uint8_t>(n - 1)));
    out.insert(out.end(), bytes.begin() + static_cast<std::ptrdiff_t>(at),
               bytes.begin() + static_cast<std::ptrdiff_t>(at + n));
  }
}

inline void AddTimeout(std::vector<std::uint8_t>& out, Device device) {
  out.push_back(Tag(device, kTimeoutTag));
}

}  // namespace meterlink::fuzz
