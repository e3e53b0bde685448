/*
 * Finds USB serial ports by reading sysfs alone: each entry under class/tty is followed through
 * its device link up to the USB device folder, whose idVendor, idProduct, manufacturer and product
 * files give the ids and the friendly name. Entries are visited in sorted name order, and a tty
 * with no USB ancestor, an unreadable id or an empty friendly name is skipped. ClassifyPort then
 * sorts a found port by substrings of that friendly name.
 */
#include "meterlink/port_scan.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <system_error>

namespace meterlink {
namespace fs = std::filesystem;

namespace {

// A sysfs attribute's first line, cut at kMaxFriendlyName bytes; empty when it is missing.
std::string ReadAttributeLine(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return {};
  std::string text(kMaxFriendlyName, '\0');
  in.read(text.data(), static_cast<std::streamsize>(text.size()));
  // gcount keeps only the bytes that actually arrived, so a short file yields a short string
  // rather than one padded with NULs.
  text.resize(static_cast<std::size_t>(in.gcount()));
  if (auto end = text.find_first_of("\r\n"); end != std::string::npos) text.resize(end);
  // Control bytes from a device's descriptors never reach a name.
  std::replace_if(
      text.begin(), text.end(),
      [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7f; }, ' ');
  return text;
}

bool ParseHexId(const std::string& text, std::uint16_t* id) {
  // At most four hexadecimal digits are taken, so the value always fits 16 bits; "2458" gives
  // 0x2458, while "" or "12345" is refused and *id stays untouched.
  if (text.empty() || text.size() > 4) return false;
  unsigned value = 0;
  for (char c : text) {
    int digit;
    if (c >= '0' && c <= '9')
      digit = c - '0';
    else if (c >= 'a' && c <= 'f')
      digit = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F')
      digit = c - 'A' + 10;
    else
      return false;
    value = value * 16 + static_cast<unsigned>(digit);
  }
  *id = static_cast<std::uint16_t>(value);
  return true;
}

// The USB device folder above a tty's device link: the first ancestor with an idVendor file,
// never leaving the sysfs root.
std::optional<fs::path> FindUsbDevice(const fs::path& deviceLink, const fs::path& root) {
  std::error_code ec;
  // Following the symlinks first makes the climb walk the real device tree rather than the class
  // folder.
  fs::path dir = fs::canonical(deviceLink, ec);
  if (ec) return std::nullopt;
  const fs::path canonicalRoot = fs::canonical(root, ec);
  if (ec) return std::nullopt;
  // The climb stops after six levels, at the sysfs root, or as soon as the path falls outside that
  // root.
  for (int depth = 0; depth < 6 && !dir.empty(); ++depth) {
    auto rel = dir.lexically_relative(canonicalRoot);
    if (rel.empty() || *rel.begin() == "..") return std::nullopt;
    if (fs::exists(dir / "idVendor", ec)) return dir;
    if (dir == canonicalRoot) return std::nullopt;
    dir = dir.parent_path();
  }
  return std::nullopt;
}

}  // namespace

std::string BuildFriendlyName(const std::string& manufacturer, const std::string& product,
                              std::uint16_t vendorId, std::uint16_t productId,
                              const std::string& ttyName) {
  std::string base;
  // The dongle is recognised by its USB ids alone, so its name does not depend on the strings it
  // reports.
  if (vendorId == kDongleVendorId && productId == kDongleProductId) {
    base = kDongleName;
  } else {
    base = manufacturer;
    if (!base.empty() && !product.empty()) base += ' ';
    base += product;
  }
  // Without a manufacturer or product string there is no name, and ScanSerialPorts drops the port.
  if (base.empty()) return {};
  std::string name = base + " (" + ttyName + ")";
  // The cut can remove the closing parenthesis of a very long name.
  if (name.size() > kMaxFriendlyName) name.resize(kMaxFriendlyName);
  return name;
}

std::vector<SerialPortInfo> ScanSerialPorts(const std::string& sysfsRoot) {
  std::vector<SerialPortInfo> ports;
  const fs::path root(sysfsRoot);
  const fs::path ttyClass = root / "class" / "tty";
  std::error_code ec;
  fs::directory_iterator it(ttyClass, ec);
  if (ec) return ports;
  std::vector<std::string> names;
  for (; it != fs::directory_iterator(); it.increment(ec)) {
    if (ec) break;
    names.push_back(it->path().filename().string());
  }
  // Plain string order puts "ttyACM10" before "ttyACM2".
  std::sort(names.begin(), names.end());
  for (const std::string& tty : names) {
    auto usb = FindUsbDevice(ttyClass / tty / "device", root);
    if (!usb) continue;
    SerialPortInfo info;
    info.ttyName = tty;
    if (!ParseHexId(ReadAttributeLine(*usb / "idVendor"), &info.vendorId) ||
        !ParseHexId(ReadAttributeLine(*usb / "idProduct"), &info.productId)) {
      continue;
    }
    info.friendlyName =
        BuildFriendlyName(ReadAttributeLine(*usb / "manufacturer"),
                          ReadAttributeLine(*usb / "product"), info.vendorId, info.productId, tty);
    if (info.friendlyName.empty()) continue;
    ports.push_back(std::move(info));
  }
  return ports;
}

PortKind ClassifyPort(const SerialPortInfo& port) {
  // The dongle's name is checked first, so a name containing both tags counts as the dongle.
  if (port.friendlyName.find(kDongleName) != std::string::npos) return PortKind::Dongle;
  if (port.friendlyName.find(kMakerName) != std::string::npos) return PortKind::Meter;
  return PortKind::Other;
}

}  // namespace meterlink
