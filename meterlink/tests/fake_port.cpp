/*
 * Implements the test doubles and the byte builders for scripted meters. A FakeDevice is shared by
 * shared_ptr between the opener, its ports and the test, so writes, opens and discards stay
 * visible after a port is destroyed. The port's constructor and destructor toggle isOpen, which
 * the opener checks to refuse a second open of the same path. PushArea and PushPackets go
 * together: the 185-byte area is cut into 11 packets whose lengths sum to 185, each starting at
 * one of the offsets marked 0x80.
 */
#include "meterlink/tests/fake_port.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace meterlink::testing {
namespace fs = std::filesystem;

Bytes FakeDevice::allWritten() const {
  Bytes all;
  for (const Bytes& w : writes) Append(all, w);
  return all;
}

FakePort::FakePort(std::shared_ptr<FakeDevice> device) : device_(std::move(device)) {
  device_->isOpen = true;
  ++device_->opens;
}

FakePort::~FakePort() { device_->isOpen = false; }

// An empty script reads as 0 every time. A Failure item is never popped, so every later read
// returns -1, while a Timeout item is used up by one read.
int FakePort::read(std::uint8_t* buffer, std::size_t n) {
  auto& in = device_->input;
  if (in.empty()) return 0;
  FakeDevice::Item& item = in.front();
  if (item.kind == FakeDevice::Kind::Failure) return -1;
  if (item.kind == FakeDevice::Kind::Timeout) {
    in.pop_front();
    return 0;
  }
  // A data run is served over several reads when n is small: a 10-byte run read with n = 4 gives
  // 4, 4, then 2, and is popped.
  const std::size_t k = std::min(n, item.bytes.size());
  std::memcpy(buffer, item.bytes.data(), k);
  item.bytes.erase(item.bytes.begin(), item.bytes.begin() + static_cast<std::ptrdiff_t>(k));
  if (item.bytes.empty()) in.pop_front();
  return static_cast<int>(k);
}

int FakePort::write(const std::uint8_t* bytes, std::size_t n) {
  // writeFails takes precedence over zeroWrites; neither records anything.
  if (device_->writeFails) return -1;
  if (device_->zeroWrites) return 0;
  std::size_t k = n;
  // With writeChunk 4, a 10-byte write records and returns 4, so the caller must send the rest.
  // onWrite sees the same 4 bytes.
  if (device_->writeChunk > 0)
    k = std::min<std::size_t>(n, static_cast<std::size_t>(device_->writeChunk));
  device_->writes.emplace_back(bytes, bytes + k);
  if (device_->onWrite) device_->onWrite(*device_, std::span<const std::uint8_t>(bytes, k));
  return static_cast<int>(k);
}

void FakePort::discardInput() {
  ++device_->discards;
  // What has arrived so far: the byte runs before the next time-out or failure.
  auto& in = device_->input;
  while (!in.empty() && in.front().kind == FakeDevice::Kind::Data) in.pop_front();
}

std::shared_ptr<FakeDevice> FakeOpener::add(const std::string& path) {
  auto d = std::make_shared<FakeDevice>();
  devices_[path] = d;
  return d;
}

std::unique_ptr<Port> FakeOpener::open(const std::string& path) {
  opened.push_back(path);
  auto it = devices_.find(path);
  // The path is recorded in opened even when no port is given: for an unknown path, an absent
  // device, or one still open.
  if (it == devices_.end() || !it->second->present || it->second->isOpen) return nullptr;
  return std::make_unique<FakePort>(it->second);
}

FakeSysfs::FakeSysfs() { fs::create_directories(fs::path(root_) / "class" / "tty"); }

void FakeSysfs::addUsbTty(const std::string& tty, std::uint16_t vid, std::uint16_t pid,
                          const std::string& manufacturer, const std::string& product) {
  // Each USB tty gets its own port folder (1-1, 1-2, ...) with its interface folder port:1.0 below
  // it.
  const std::string port = "1-" + std::to_string(next_++);
  const fs::path usb = fs::path(root_) / "devices" / "usb1" / port;
  const fs::path iface = usb / (port + ":1.0");
  fs::create_directories(iface);
  auto put = [](const fs::path& p, const std::string& text) { std::ofstream(p) << text << "\n"; };
  char id[8];
  // Ids are written as four lowercase hex digits, for example 0x12ab as "12ab".
  std::snprintf(id, sizeof id, "%04x", vid);
  put(usb / "idVendor", id);
  std::snprintf(id, sizeof id, "%04x", pid);
  put(usb / "idProduct", id);
  if (!manufacturer.empty()) put(usb / "manufacturer", manufacturer);
  if (!product.empty()) put(usb / "product", product);
  const fs::path cls = fs::path(root_) / "class" / "tty" / tty;
  fs::remove_all(cls);  // adding a tty again replaces it
  fs::create_directories(cls);
  // The device link points at the interface folder, whose parent holds the idVendor, idProduct and
  // string files.
  fs::create_directory_symlink(iface, cls / "device");
}

void FakeSysfs::addPlainTty(const std::string& tty) {
  fs::create_directories(fs::path(root_) / "class" / "tty" / tty);
}

void FakeSysfs::remove(const std::string& tty) {
  fs::remove_all(fs::path(root_) / "class" / "tty" / tty);
}

Bytes Packet(bool event, std::uint8_t cls, std::uint8_t id, const Bytes& payload) {
  // The first byte holds the event flag in bit 7 and bits 8 to 10 of the length in its low three
  // bits. A 300-byte payload gives 0x01 and 0x2c.
  Bytes out{static_cast<std::uint8_t>((event ? 0x80 : 0) | ((payload.size() >> 8) & 7)),
            static_cast<std::uint8_t>(payload.size() & 0xff), cls, id};
  Append(out, payload);
  return out;
}

void Append(Bytes& out, std::span<const std::uint8_t> bytes) {
  const std::size_t at = out.size();
  out.resize(at + bytes.size());
  std::copy(bytes.begin(), bytes.end(), out.begin() + static_cast<std::ptrdiff_t>(at));
}

Bytes U16(std::uint16_t v) {
  // Little-endian order: 0x1234 gives {0x34, 0x12}.
  return {static_cast<std::uint8_t>(v & 0xff), static_cast<std::uint8_t>(v >> 8)};
}

Bytes Cat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& p : parts) Append(out, p);
  return out;
}

}  // namespace meterlink::testing

namespace meterlink::testing {

void PutFloat(Bytes& bytes, std::size_t offset, float v) {
  std::uint32_t bits;
  std::memcpy(&bits, &v, 4);
  // Bytes are written low first, whatever the host order; offset + 4 must not exceed the size.
  for (std::size_t i = 0; i < 4; ++i)
    bytes[offset + i] = static_cast<std::uint8_t>(bits >> (8 * i));
}

Bytes PushArea(const PushFields& f) {
  Bytes area(185, 0);
  // Every packet starts with an attribute-value header so that its bytes are recognisable.
  static constexpr std::size_t kOffsets[11] = {0, 13, 26, 39, 64, 81, 106, 131, 142, 167, 178};
  for (std::size_t i = 0; i < 11; ++i) area[kOffsets[i]] = 0x80;
  // The first and last pixel are stored little-endian at 35..38, inside the fourth packet (39 is
  // its start).
  area[35] = static_cast<std::uint8_t>(f.firstPixel & 0xff);
  area[36] = static_cast<std::uint8_t>(f.firstPixel >> 8);
  area[37] = static_cast<std::uint8_t>(f.lastPixel & 0xff);
  area[38] = static_cast<std::uint8_t>(f.lastPixel >> 8);
  for (std::size_t i = 0; i < 4; ++i) PutFloat(area, 48 + 4 * i, f.wavelength[i]);
  // Wavelengths 4 and 5 follow the 0x80 header at 64, in the fifth packet, after 0..3 at 48..60.
  PutFloat(area, 73, f.wavelength[4]);
  PutFloat(area, 77, f.wavelength[5]);
  for (std::size_t i = 0; i < 4; ++i) PutFloat(area, 90 + 4 * i, f.nonLinearity[i]);
  for (std::size_t i = 0; i < 4; ++i) PutFloat(area, 115 + 4 * i, f.nonLinearity[4 + i]);
  // Names over 16 bytes are cut off with no terminator; shorter ones leave zeros behind them.
  std::memcpy(area.data() + 151, f.name.data(), std::min<std::size_t>(f.name.size(), 16));
  return area;
}

std::vector<Bytes> PushPackets(const Bytes& area) {
  static constexpr std::size_t kLengths[11] = {13, 13, 13, 25, 17, 25, 25, 11, 25, 11, 7};
  std::vector<Bytes> packets;
  std::size_t at = 0;
  for (std::size_t len : kLengths) {
    packets.emplace_back(area.begin() + static_cast<std::ptrdiff_t>(at),
                         area.begin() + static_cast<std::ptrdiff_t>(at + len));
    at += len;
  }
  return packets;
}

Bytes ChunkReply(std::uint16_t handle, const std::uint8_t* data, std::uint8_t index) {
  // 26 bytes in Packet's layout: event bit set, a 22-byte payload, and the handle little-endian at
  // 5 and 6.
  Bytes r{0x80,
          0x16,
          0x04,
          0x05,
          0x00,
          static_cast<std::uint8_t>(handle & 0xff),
          static_cast<std::uint8_t>(handle >> 8),
          0x00,
          0x11};
  // data must point to at least 16 readable bytes.
  Append(r, std::span<const std::uint8_t>(data, 16));
  r.push_back(index);
  return r;
}

}  // namespace meterlink::testing
