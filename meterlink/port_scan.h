// Serial port discovery on Linux: the ttys under <sysfs>/class/tty that sit on a USB device,
// each with a friendly name built from the USB manufacturer and product strings.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace meterlink {

inline constexpr char kMakerName[] = "Veltrano";
inline constexpr char kDongleName[] = "Bluegiga Bluetooth Low Energy";
inline constexpr std::uint16_t kDongleVendorId = 0x2458;
inline constexpr std::uint16_t kDongleProductId = 0x0001;
inline constexpr std::size_t kMaxFriendlyName = 1024;

struct SerialPortInfo {
  std::string ttyName;       // kernel name, e.g. ttyACM0; also the port's COM path
  std::string friendlyName;  // "<manufacturer> <product> (<ttyName>)"
  std::uint16_t vendorId = 0;
  std::uint16_t productId = 0;
};

enum class PortKind { Other, Meter, Dongle };

// Ports in the order of their names; ttys without a USB device above them are left out.
std::vector<SerialPortInfo> ScanSerialPorts(const std::string& sysfsRoot);

// The friendly name of a USB serial port; the dongle's USB id gets the dongle's own name.
std::string BuildFriendlyName(const std::string& manufacturer, const std::string& product,
                              std::uint16_t vendorId, std::uint16_t productId,
                              const std::string& ttyName);

PortKind ClassifyPort(const SerialPortInfo& port);

}  // namespace meterlink
