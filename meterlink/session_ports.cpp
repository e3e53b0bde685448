// Port discovery, opening and closing, and the connection table.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "meterlink/port_scan.h"
#include "meterlink/session.h"

namespace meterlink {

namespace {
// The meter port's time-outs after opening: reads wait 1200 ms, writes 1000 ms + 1000 per byte.
constexpr PortTimeouts kMeterTimeouts{0, 0, 1200, 1000, 1000};
// The dongle's: 1000 ms between bytes, 1000 ms + 1000 ms per byte, no write time-out.
constexpr PortTimeouts kDongleTimeouts{1000, 1000, 1000, 0, 0};
constexpr std::uint32_t kOpenSettleMs = 500;
}  // namespace

Session::Session(PortOpener& opener, Clock& clock, Output& output, SessionConfig config)
    : opener_(opener), clock_(clock), output_(output), config_(std::move(config)) {}

Session::~Session() = default;

// Formats into a 512-byte stack buffer first and allocates only when the text is longer. For a
// 600-character message, n is 600, so `big` gets 601 bytes, is formatted again, and is cut back to
// 600 to drop the terminator. An encoding error (negative n) prints nothing.
void Session::PrintV(const char* format, va_list args) {
  char small[512];
  va_list copy;
  // vsnprintf uses up the va_list it is given, so the first pass works on a copy and leaves `args`
  // untouched for the second pass.
  va_copy(copy, args);
  const int n = std::vsnprintf(small, sizeof small, format, copy);
  va_end(copy);
  if (n < 0) return;
  if (static_cast<std::size_t>(n) < sizeof small) {
    output_.write(std::string_view(small, static_cast<std::size_t>(n)));
    return;
  }
  std::string big(static_cast<std::size_t>(n) + 1, '\0');
  std::vsnprintf(big.data(), big.size(), format, args);
  big.resize(static_cast<std::size_t>(n));
  output_.write(big);
}

void Session::Print(const char* format, ...) {
  va_list args;
  va_start(args, format);
  PrintV(format, args);
  va_end(args);
}

void Session::Debug(const char* format, ...) {
  if (!debug_) return;
  va_list args;
  va_start(args, format);
  PrintV(format, args);
  va_end(args);
}

// Counts only BLE entries. The result is narrowed to 8 bits.
std::uint8_t Session::bleConnectionCount() const {
  return static_cast<std::uint8_t>(
      std::count_if(connections_.begin(), connections_.end(),
                    [](const Connection& c) { return c.type == Transport::Ble; }));
}

// Each USB connection owns the port in its slot, and every BLE connection shares the single dongle
// port. Out-of-range indices and other transports get null.
Port* Session::connectionPort(std::size_t c) {
  if (c >= connections_.size()) return nullptr;
  const Connection& conn = connections_[c];
  if (conn.type == Transport::Usb) return meterPorts_[conn.slot].get();
  if (conn.type == Transport::Ble) return dongle_.get();
  return nullptr;
}

// Gives whatever the connection's BLE slot holds, which may itself be empty, and nullopt for
// non-BLE or out-of-range indices.
std::optional<std::uint8_t> Session::bleHandle(std::size_t c) const {
  if (c >= connections_.size() || connections_[c].type != Transport::Ble) return std::nullopt;
  return bleHandles_[connections_[c].slot];
}

// Returns the lowest empty meter-port slot, or -1 when all kMaxConnections slots are taken.
int Session::FreePortSlot() const {
  for (int i = 0; i < kMaxConnections; ++i) {
    if (!meterPorts_[static_cast<std::size_t>(i)]) return i;
  }
  return -1;
}

int Session::FreeBleSlot() const {
  for (int i = 0; i < kMaxConnections; ++i) {
    if (!bleHandles_[static_cast<std::size_t>(i)]) return i;
  }
  return -1;
}

// Ids come from a counter and are never handed out twice while it does not wrap.
// FindConnectionById relies on that. The returned reference is good only until the table next
// grows or shrinks.
Connection& Session::AddConnection(Transport type, std::uint8_t slot) {
  Connection conn;
  conn.type = type;
  conn.slot = slot;
  conn.id = nextConnectionId_++;
  connections_.push_back(conn);
  return connections_.back();
}

// A linear scan. A connection's index can shift after any removal, but its id stays the same.
std::optional<std::size_t> Session::FindConnectionById(std::uint32_t id) const {
  for (std::size_t i = 0; i < connections_.size(); ++i) {
    if (connections_[i].id == id) return i;
  }
  return std::nullopt;
}

// Frees the transport slot first and drops the port from the dirty list, so the list keeps no
// pointer to a released port. Records are then shifted down to stay aligned with connections.
// Removing index 1 copies record 2 into 1, 3 into 2, and so on, and the last record is left as a
// copy of its neighbour.
void Session::RemoveConnection(std::size_t c) {
  if (c >= connections_.size()) return;
  const Connection conn = connections_[c];
  if (conn.type == Transport::Usb) {
    Port* port = meterPorts_[conn.slot].get();
    dirtyPorts_.erase(std::remove(dirtyPorts_.begin(), dirtyPorts_.end(), port), dirtyPorts_.end());
    meterPorts_[conn.slot].reset();
  } else if (conn.type == Transport::Ble) {
    bleHandles_[conn.slot].reset();
  }
  connections_.erase(connections_.begin() + static_cast<std::ptrdiff_t>(c));
  // Each record travels with its connection.
  for (std::size_t i = c; i + 1 < static_cast<std::size_t>(kMaxConnections); ++i) {
    records_[i] = records_[i + 1];
  }
}

// Rebuilds the USB path list from scratch. A dongle name replaces the stored one only when it fits
// a path slot. Meters beyond kMaxUsbMeters, and meters with empty or oversized names, are skipped.
void Session::EnumeratePorts() {
  found_.usbCount = 0;
  for (auto& slot : found_.comPaths) slot.fill('\0');
  for (const SerialPortInfo& port : ScanSerialPorts(config_.sysfsRoot)) {
    const std::string& friendly = port.friendlyName;
    const std::string firstWord = friendly.substr(0, friendly.find(' '));
    Debug("In Discover %s - %s - %s\n", friendly.c_str(), firstWord.c_str(), port.ttyName.c_str());
    switch (ClassifyPort(port)) {
      case PortKind::Dongle:
        if (port.ttyName.size() < kComPathSize) dongleName_ = port.ttyName;
        break;
      case PortKind::Meter:
        if (found_.usbCount >= kMaxUsbMeters) break;
        // A name that does not fit the 10-byte slot could not be opened again by its slot.
        if (port.ttyName.empty() || port.ttyName.size() >= kComPathSize) break;
        // The copy includes the terminator, which fits because the size was checked against
        // kComPathSize.
        std::memcpy(found_.comPaths[found_.usbCount].data(), port.ttyName.c_str(),
                    port.ttyName.size() + 1);
        ++found_.usbCount;
        break;
      case PortKind::Other:
        break;
    }
  }
}

// USB names fill found_.names first, and BLE names follow them. Returns 255 as soon as any USB
// probe fails, and in that case the dongle is not tried.
int Session::DiscoverDevices(int* count) {
  found_.usbCount = 0;
  found_.bleCount = 0;
  for (auto& name : found_.names) name.fill('\0');
  EnumeratePorts();
  if (ProbeUsbMeters() == 255) return 255;
  if (!dongleName_.empty()) {
    // A port kept open since an earlier discovery may belong to a dongle unplugged since then;
    // that shows only at its first read, and then it is looked for once more by its new name.
    const bool kept = dongle_ != nullptr && !dongleFailed_;
    // Retries only when the port came from an earlier discovery and failed during this scan. The
    // BLE names gathered so far are wiped, and OpenDonglePort closes the failed port before
    // opening anew.
    if (OpenAndScanDongle() && kept && dongleFailed_) {
      found_.bleCount = 0;
      for (std::size_t i = found_.usbCount; i < found_.names.size(); ++i) {
        found_.names[i].fill('\0');
      }
      OpenAndScanDongle();
    }
  }
  if (count) *count = found_.usbCount + found_.bleCount;
  return 0;
}

bool Session::OpenAndScanDongle() {
  const int open = OpenDonglePort();
  Print(open ? "Open BT Dongle success\n" : "Open BT Dongle fail\n");
  if (open) ScanBleDevices();
  return open != 0;
}

// Each meter is opened, only its name is read (no calibration), and it is closed again. The new
// connection is always the last entry, hence size() - 1. Any failure stops the probe with 255,
// keeping the names already stored.
int Session::ProbeUsbMeters() {
  for (int i = 0; i < found_.usbCount; ++i) {
    if (OpenMeterPort(i) != 0) return 255;
    const std::size_t c = connections_.size() - 1;
    NameSlot name{};
    if (LoadUsbParameters(c, false, &name) != 0) {
      CloseMeterPort(c);
      return 255;
    }
    // Forces termination at kNameLength.
    name[kNameLength] = '\0';
    found_.names[static_cast<std::size_t>(i)] = name;
    CloseMeterPort(c);
  }
  return 0;
}

// Returns 0 on success and kOpenFailed otherwise. Names containing '/' are refused, so only
// entries directly under devDir are opened. A port whose line setup fails is destroyed here, not
// stored.
std::uint16_t Session::OpenMeterPort(int usbIndex) {
  if (usbIndex < 0 || usbIndex >= found_.usbCount) return kOpenFailed;
  const ComPathSlot& slot = found_.comPaths[static_cast<std::size_t>(usbIndex)];
  const std::string name(slot.data(), strnlen(slot.data(), slot.size()));
  const int portSlot = FreePortSlot();
  std::unique_ptr<Port> port;
  if (!name.empty() && portSlot >= 0 && connections_.size() < kMaxConnections &&
      name.find('/') == std::string::npos) {
    port = opener_.open(config_.devDir + "/" + name);
  }
  if (!port) {
    Print("【Error】connect device fail. please restart Photoria\n");
    return kOpenFailed;
  }
  port->setTimeouts(kMeterTimeouts);
  if (!port->configureLine()) {
    Print("【Error】connect device fail. please restart Photoria\n");
    return kOpenFailed;
  }
  Print("Connect Photoria by USB\n");
  meterPorts_[static_cast<std::size_t>(portSlot)] = std::move(port);
  AddConnection(Transport::Usb, static_cast<std::uint8_t>(portSlot));
  // Every successful open waits kOpenSettleMs before returning.
  clock_.sleepMs(kOpenSettleMs);
  return 0;
}

// Returns 1 when a dongle port is open (reused or newly opened) and 0 otherwise.
int Session::OpenDonglePort() {
  // A dongle that was unplugged is not ready: its port is dead even when the dongle is back.
  if (dongleFailed_) CloseDonglePort();
  if (dongle_) {
    Print("bt dongle is ready\n");
    return 1;
  }
  if (dongleName_.empty() || dongleName_.find('/') != std::string::npos) return 0;
  auto port = opener_.open(config_.devDir + "/" + dongleName_);
  if (!port) return 0;
  if (!port->configureLine()) return 0;
  port->setTimeouts(kDongleTimeouts);
  dongle_ = std::move(port);
  clock_.sleepMs(kOpenSettleMs);
  return 1;
}

void Session::CloseDonglePort() {
  // A BLE link lives in the dongle: a new dongle, or the same one plugged in again, knows
  // none of the old handles.
  for (std::size_t c = connections_.size(); c-- > 0;) {
    if (connections_[c].type == Transport::Ble) RemoveConnection(c);
  }
  if (dongle_) {
    dirtyPorts_.erase(std::remove(dirtyPorts_.begin(), dirtyPorts_.end(), dongle_.get()),
                      dirtyPorts_.end());
    dongle_.reset();
  }
  // The flag clears even when no port was open.
  dongleFailed_ = false;
}

void Session::ReleaseLostDongle() {
  // Closes the dongle, and with it every BLE connection, once it has failed or hung up.
  if (dongle_ && (dongleFailed_ || dongle_->hungUp())) CloseDonglePort();
}

void Session::CloseMeterPort(std::size_t c) {
  if (c >= connections_.size() || connections_[c].type != Transport::Usb) return;
  RemoveConnection(c);
}

// USB devices come first in the found list. With 2 USB and 3 BLE devices, index 3 selects BLE
// device 1. Indices past the end are ignored.
void Session::ConnectFoundDevice(int foundIndex) {
  Debug("foundDeviceCount: %d + %d\n", found_.bleCount, found_.usbCount);
  if (foundIndex < 0) return;
  if (foundIndex < found_.usbCount) {
    OpenMeterPort(foundIndex);
  } else if (foundIndex - found_.usbCount < found_.bleCount) {
    ConnectBleDevice(foundIndex - found_.usbCount);
  }
}

void Session::DisconnectDevice(std::size_t c) {
  if (c >= connections_.size()) return;
  if (connections_[c].type == Transport::Ble) {
    DisconnectBleDevice(c);
  } else {
    CloseMeterPort(c);
  }
}

void Session::SetPortTimeout(std::size_t c, std::uint32_t ms) {
  Port* port = connectionPort(c);
  if (port) SetTimeouts(*port, ms);
}

// Overrides only the constant read and write parts and keeps the port's other time-outs.
void Session::SetTimeouts(Port& port, std::uint32_t ms) {
  PortTimeouts t = port.timeouts();
  t.readConstant = ms;
  t.writeConstant = ms;
  port.setTimeouts(t);
}

void Session::CloseAll() {
  // The table can shrink during the loop, so each index is checked again before use. Each BLE
  // disconnect is followed by a 500 ms wait.
  for (std::size_t c = connections_.size(); c-- > 0;) {
    if (c < connections_.size() && connections_[c].type == Transport::Ble) {
      DisconnectBleDevice(c);
      clock_.sleepMs(500);
    }
  }
  // Whatever is left (USB meters, and BLE links the dongle never confirmed) goes too.
  while (!connections_.empty()) RemoveConnection(connections_.size() - 1);
  CloseDonglePort();
  Print("exit uart close");
}

// Re-enumerates, so found_.usbCount and the path list are replaced as a side effect of every call.
bool Session::IsUsbPathPresent(const std::string& comPath) {
  EnumeratePorts();
  if (comPath.empty()) return false;
  for (int i = 0; i < found_.usbCount; ++i) {
    const ComPathSlot& slot = found_.comPaths[static_cast<std::size_t>(i)];
    if (comPath == std::string(slot.data(), strnlen(slot.data(), slot.size()))) return true;
  }
  return false;
}

// Keeps each port at most once.
void Session::MarkDirty(Port& port) {
  if (std::find(dirtyPorts_.begin(), dirtyPorts_.end(), &port) == dirtyPorts_.end()) {
    dirtyPorts_.push_back(&port);
  }
}

// Discards stale input once and clears the mark, so later writes skip the flush.
void Session::FlushIfDirty(Port& port) {
  auto it = std::find(dirtyPorts_.begin(), dirtyPorts_.end(), &port);
  if (it == dirtyPorts_.end()) return;
  port.discardInput();
  dirtyPorts_.erase(it);
}

}  // namespace meterlink
