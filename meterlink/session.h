// All state of the device library and the operations on it: port discovery and opening, the
// BGAPI exchange with the BLE dongle, the emulated packets of USB meters and the parameter
// load at connect time. The exported functions run on one Session; tests make their own
// with a fake port opener and clock.
#pragma once

#include <array>
#include <cstdarg>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "meterlink/bgapi.h"
#include "meterlink/clock.h"
#include "meterlink/device_tables.h"
#include "meterlink/output.h"
#include "meterlink/port.h"

namespace meterlink {

// Values of the process-wide state word that every exchange moves and every wait watches.
enum State : int {
  kStateDisconnectRequested = 0,
  kStateDisconnected = 1,
  kStateConnecting = 2,
  kStateConnectRefused = 3,
  kStateReconnecting = 4,
  kStateConnected = 5,
  kStateScanSent = 6,
  kStateDiscoverRefused = 7,
  kStateScanStepDone = 8,
  kStateReadSent = 11,
  kStateWriteSent = 12,
  kStateSpectrumTransfer = 15,
  kStateNotifySent = 18,
  kStateCalibrationTransfer = 19,
  kStateParameterPush = 22,
  kStateComplete = 23,
};

// The meter's own GATT handles; a USB meter uses the same numbers.
namespace handle {
inline constexpr std::uint16_t kName = 3, kPixelRange = 19, kSpectrumTrigger = 22,
                               kIntegrationTime = 25, kOffset = 28, kSpectrumChunk = 34,
                               kSpectrumNotify = 36, kWavelength03 = 42, kWavelength45 = 45,
                               kNonLinearity03 = 48, kNonLinearity47 = 51, kCalibrationRequest = 54,
                               kCalibrationChunk = 57, kCalibrationNotify = 59;
}

// Where the library finds ports and how long it may wait. The product uses the defaults.
struct SessionConfig {
  std::string sysfsRoot = "/sys";
  std::string devDir = "/dev";
  // A wait gives up after this many header time-outs in a row (a silent dongle).
  int maxConsecutiveTimeouts = 3;
  // ... and after this many packets that did not bring its state (a babbling dongle).
  int maxPacketsPerWait = 4096;
  // A refused BLE connection is tried again at most this many times in all.
  int maxConnectAttempts = 5;
  // Replies read for one USB chunk transfer at most (256 calibration chunks is the longest).
  int maxChunkReplies = 600;
};

// Result codes of the USB packet writer.
inline constexpr int kWriteDone = 0, kWriteNothing = 1001, kWriteSplit = 1002, kWriteFailed = -1;
// Command numbers of the fixed USB packets.
inline constexpr int kUsbSpectrumTrigger = 34, kUsbCalibrationRequest = 57,
                     kUsbSetIntegrationTime = 25, kUsbAcknowledge = 36, kUsbAcknowledgeToo = 98,
                     kUsbBoot = 99, kUsbModeAcknowledge = 100;
inline constexpr std::uint16_t kOpenFailed = 0xFFFF;
inline constexpr int kPushPackets = 11;
inline constexpr int kPushAreaSize = 185;

struct Connection {
  Transport type = Transport::None;
  std::uint8_t slot = 0;  // port-handle slot (USB) or BLE connection-handle slot (BLE)
  std::uint32_t id = 0;   // stays with the connection while later ones move down
  BdAddr address{};       // BLE: the address it was made to, for a reconnect
};

class Session {
 public:
  Session(PortOpener& opener, Clock& clock, Output& output, SessionConfig config = {});
  ~Session();
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  // ---- tables
  const FoundList& found() const { return found_; }
  std::uint8_t connectedCount() const { return static_cast<std::uint8_t>(connections_.size()); }
  std::uint8_t bleConnectionCount() const;
  const Connection& connection(std::size_t c) const { return connections_.at(c); }
  // Where the connection with this id stands now, or none once it is gone. A lost meter moves
  // the later connections down, so anything that waits holds the id, not the index.
  std::optional<std::size_t> FindConnectionById(std::uint32_t id) const;
  const DeviceRecord& record(std::size_t c) const { return records_.at(c); }
  DeviceRecord& record(std::size_t c) { return records_.at(c); }
  Port* connectionPort(std::size_t c);
  std::optional<std::uint8_t> bleHandle(std::size_t c) const;
  const std::string& dongleName() const { return dongleName_; }
  bool dongleOpen() const { return dongle_ != nullptr; }
  // The dongle's port failed a read or a write: the dongle was unplugged while it was open.
  bool dongleFailed() const { return dongleFailed_; }
  bool debug() const { return debug_; }
  void setDebug(bool on) { debug_ = on; }
  int state() const { return state_; }
  void setState(int s) { state_ = s; }
  const SessionConfig& config() const { return config_; }
  Clock& clock() { return clock_; }
  void setPortRoots(std::string sysfsRoot, std::string devDir) {
    config_.sysfsRoot = std::move(sysfsRoot);
    config_.devDir = std::move(devDir);
  }

  // ---- ports and discovery
  void EnumeratePorts();
  int DiscoverDevices(int* count);
  int ProbeUsbMeters();
  std::uint16_t OpenMeterPort(int usbIndex);
  int OpenDonglePort();
  void CloseMeterPort(std::size_t c);
  // Lets the dongle's port go, and with it the BLE connections it held.
  void CloseDonglePort();
  // Closes the dongle's port, with its BLE connections, once it failed a read or a write or
  // hung up: the dongle was unplugged. A dongle that is only silent stays.
  void ReleaseLostDongle();
  void ConnectFoundDevice(int foundIndex);
  void DisconnectDevice(std::size_t c);
  void SetPortTimeout(std::size_t c, std::uint32_t ms);
  void CloseAll();
  bool IsUsbPathPresent(const std::string& comPath);

  // ---- BGAPI over the dongle
  void SendBgapiMessage(const bgapi::Command& command);
  int ReadBgapiPacket();
  // Reads packets until the state word is `state`. False when a read failed or a bound hit.
  bool WaitForState(int state);
  int ReadAttribute(std::uint8_t connectionHandle, std::uint16_t chrhandle);
  int WriteAttribute(std::uint8_t connectionHandle, std::uint16_t atthandle,
                     std::span<const std::uint8_t> bytes);
  int ScanBleDevices();
  void ConnectBleDevice(int bleIndex);
  void DisconnectBleDevice(std::size_t c);
  void EnableNotifications(std::uint8_t connectionHandle);
  // The value last received for a parameter attribute (3, 19, 25, 28, 42, 45, 48, 51).
  std::span<const std::uint8_t> attributeValue(std::uint16_t atthandle) const;

  // ---- USB meters
  static std::vector<std::uint8_t> BuildUsbPacket(int command, std::uint16_t value,
                                                  Output* diagnostics = nullptr);
  int WriteUsbPacket(Port& port, std::span<const std::uint8_t> packet);
  void SendUsbCommand(Port& port, int command);
  int ReadUsbReply(Port& port, std::size_t n);
  void SetTimeouts(Port& port, std::uint32_t ms);
  // Collects 26-byte chunks until the state word is 23, acknowledging all but the last.
  void CollectUsbChunks(Port& port);
  // Boot packet and the 11 parameter pushes. False when the boot packet could not be written.
  bool UsbBootExchange(Port& port);
  const std::array<std::uint8_t, kPushAreaSize>& pushArea() const { return pushArea_; }

  // ---- connect-time parameter load
  // USB: 0, or 255 when the boot packet could not be written. The meter's name goes to *name.
  int LoadUsbParameters(std::size_t c, bool withCalibration, NameSlot* name);
  void LoadBleParameters(std::size_t c);
  int LoadDeviceParameters(std::size_t c);
  // The parameter load and then the wavelength table of a new connection c; the table goes to
  // the connection where it stands after the load, whose waits may have moved it.
  void LoadNewConnection(std::size_t c);
  void BuildWavelengthTable(std::size_t c);

  // ---- transfer buffers
  std::array<std::array<std::uint8_t, kChunkBytes>, kChunkSlots>& chunks() { return chunks_; }
  std::uint8_t expectedLastChunk() const { return expectedLastChunk_; }
  void setExpectedLastChunk(std::uint8_t index) { expectedLastChunk_ = index; }

  // ---- status lines
  void Print(const char* format, ...) __attribute__((format(printf, 2, 3)));
  void Debug(const char* format, ...) __attribute__((format(printf, 2, 3)));

 private:
  void PrintV(const char* format, va_list args);
  // Bytes written, or kWriteFailed when the port failed.
  int WriteCommandBytes(Port& port, std::span<const std::uint8_t> bytes);
  void FlushIfDirty(Port& port);
  void MarkDirty(Port& port);
  void HandleMessage(const bgapi::Header& header, std::span<const std::uint8_t> payload);
  void HandleScanResponse(std::span<const std::uint8_t> payload);
  void HandleAttributeValue(std::span<const std::uint8_t> payload);
  void HandleDisconnected(std::uint8_t connectionHandle);
  // Ends the wait for a reply: moves the state word to 23, or keeps it for after a reconnect.
  void Complete();
  bool WaitForConnect(const BdAddr& address, bool retryRefusal);
  // Opens the dongle's port and scans through it; false when the port could not be opened.
  bool OpenAndScanDongle();
  void EndProcedure();
  std::optional<std::size_t> FindBleConnection(std::uint8_t connectionHandle) const;
  void RemoveConnection(std::size_t c);
  int FreePortSlot() const;
  int FreeBleSlot() const;
  Connection& AddConnection(Transport type, std::uint8_t slot);

  PortOpener& opener_;
  Clock& clock_;
  Output& output_;
  SessionConfig config_;
  bool debug_ = false;
  int state_ = kStateDisconnected;

  FoundList found_;
  std::vector<Connection> connections_;
  std::array<DeviceRecord, kMaxConnections> records_{};
  DeviceRecord staging_{};
  std::array<std::unique_ptr<Port>, kMaxConnections> meterPorts_{};
  std::unique_ptr<Port> dongle_;
  std::string dongleName_;
  bool dongleFailed_ = false;
  std::array<std::optional<std::uint8_t>, kMaxConnections> bleHandles_{};
  std::uint32_t nextConnectionId_ = 1;
  std::optional<std::uint8_t> connectHandle_;  // from the last accepted gap_connect_direct
  int reconnectDepth_ = 0;
  bool completedDuringReconnect_ = false;      // a reply to the interrupted exchange came meanwhile
  std::optional<std::uint8_t> disconnecting_;  // the handle a requested disconnect waits for
  bool scanning_ = false;
  std::vector<Port*> dirtyPorts_;

  std::array<std::vector<std::uint8_t>, 64> attributeValues_{};
  std::array<std::array<std::uint8_t, kChunkBytes>, kChunkSlots> chunks_{};
  std::uint8_t expectedLastChunk_ = 0;
  std::array<std::uint8_t, kPushAreaSize> pushArea_{};
  int pushCounter_ = 0;
};

}  // namespace meterlink
