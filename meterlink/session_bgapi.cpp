// The BGAPI exchange with the BLE dongle: packet reading, message handlers, waits, scan,
// connection, disconnection and reconnection.
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <initializer_list>

#include "meterlink/session.h"

namespace meterlink {

namespace {
// 107 units give a scan interval of about 66.9 ms, and the 82-unit window below listens for about
// 51.3 ms of it.
constexpr std::uint16_t kScanInterval = 107;  // × 0.625 ms
constexpr std::uint16_t kScanWindow = 82;
// The discovery loop reads at most this many packets before ending the procedure itself.
constexpr int kScanPackets = 11;
// Only advertisement reports of this packet type are taken; 9 is the advertising data type of a
// complete local name.
constexpr std::uint8_t kScanResponsePacket = 4;
constexpr std::uint8_t kAdCompleteLocalName = 9;
constexpr std::uint32_t kNotifySettleMs = 400;

// An attclient procedure_completed for one of these characteristic handles ends the current wait;
// completions for any other handle are ignored.
bool CompletesAttclientProcedure(std::uint16_t chrhandle) {
  switch (chrhandle) {
    case 19:
    case 25:
    case 28:
    case 36:
    case 59:
    case 61:
    case 63:
      return true;
    default:
      return false;
  }
}

// Values received for these handles are stored by handle number and end the read that asked for
// them.
bool IsParameterAttribute(std::uint16_t h) {
  switch (h) {
    case 3:
    case 19:
    case 25:
    case 28:
    case 42:
    case 45:
    case 48:
    case 51:
      return true;
    default:
      return false;
  }
}

// A tag anywhere in the advertised name is enough.
bool IsMeterName(const std::string& name) {
  for (const char* tag : {"KVT", "KVQ", "KVX", "KVZ"}) {
    if (name.find(tag) != std::string::npos) return true;
  }
  return false;
}

// The complete local name among the advertising structures; a structure that runs past the
// data ends the walk.
std::string CompleteLocalName(std::span<const std::uint8_t> data) {
  std::size_t i = 0;
  while (i < data.size()) {
    // Each structure is a length byte followed by that many bytes, the first being the data type;
    // {5, 9, 'A', 'B', 'C', 'D'} yields "ABCD".
    const std::size_t len = data[i];
    if (len == 0) {
      ++i;
      continue;
    }
    // The comparison is written as a subtraction of the remaining size so it cannot overflow.
    if (len > data.size() - i - 1) break;
    if (data[i + 1] == kAdCompleteLocalName) {
      return std::string(reinterpret_cast<const char*>(data.data() + i + 2), len - 1);
    }
    i += 1 + len;
  }
  return {};
}
}  // namespace

void Session::SendBgapiMessage(const bgapi::Command& command) {
  if (!dongle_) return;
  // Input marked as out of step is dropped before a new command, so stale bytes are not read as
  // its reply.
  FlushIfDirty(*dongle_);
  // The header and the array are written separately; a failed write only sets dongleFailed_ and
  // does not stop the second write.
  if (WriteCommandBytes(*dongle_, command.head) == kWriteFailed) dongleFailed_ = true;
  if (!command.array.empty() && WriteCommandBytes(*dongle_, command.array) == kWriteFailed) {
    dongleFailed_ = true;
  }
}

int Session::WriteCommandBytes(Port& port, std::span<const std::uint8_t> bytes) {
  Debug("%s", HexLine("TX: ", bytes.data(), bytes.size()).c_str());
  return WriteFully(port, bytes.data(), bytes.size());
}

// Returns 0 when a whole packet was read (handled, or dropped as malformed), -1 for a time-out or
// a torn header or payload, and 1 for no dongle, a port failure, a payload that never came or an
// unknown message. WaitForState ends on 1 but tolerates a few -1.
int Session::ReadBgapiPacket() {
  if (!dongle_) return 1;
  std::uint8_t head[bgapi::kHeaderSize];
  const int k = ReadFully(*dongle_, head, sizeof head);
  if (k < 0) {
    Print("錯誤: Reading header failed. Error code:%d\n", errno);
    dongleFailed_ = true;
    return 1;
  }
  if (k > 0) Debug("%s", HexLine("RX: ", head, static_cast<std::size_t>(k)).c_str());
  if (k < static_cast<int>(sizeof head)) {
    // A torn header leaves the stream out of step: drop what follows it.
    if (k > 0) {
      dongle_->discardInput();
      MarkDirty(*dongle_);
    }
    Print("read BT timeout, please check...\n");
    return -1;
  }
  const bgapi::Header header = bgapi::DecodeHeader(head);
  std::array<std::uint8_t, bgapi::kMaxPayload> payload;
  if (header.length > 0) {
    const int n = ReadFully(*dongle_, payload.data(), header.length);
    if (n > 0) Debug("%s", HexLine("RX: ", payload.data(), static_cast<std::size_t>(n)).c_str());
    // A payload that does not arrive at all counts as a hard error here, unlike a partly received
    // one below.
    if (n <= 0) {
      Print("錯誤: Reading data failed. Error code:%d\n", n < 0 ? errno : 0);
      if (n < 0) dongleFailed_ = true;
      if (n == 0) MarkDirty(*dongle_);
      return 1;
    }
    if (n < header.length) {
      dongle_->discardInput();
      MarkDirty(*dongle_);
      Print("read BT timeout, please check...\n");
      return -1;
    }
  }
  const bgapi::MessageInfo* message = bgapi::FindMessage(header.type, header.cls, header.id);
  if (!message) {
    Print("錯誤: ?到??的回傳訊息\n");
    return 1;
  }
  const std::span<const std::uint8_t> body(payload.data(), header.length);
  // A message whose fields do not fit its length is dropped unread.
  if (bgapi::PayloadMatches(*message, body)) HandleMessage(header, body);
  return 0;
}

bool Session::WaitForState(int state) {
  int timeouts = 0;
  // Every read counts toward maxPacketsPerWait, while only consecutive time-outs count toward
  // maxConsecutiveTimeouts; with 3, the sequence timeout, packet, timeout, timeout keeps waiting,
  // and a third timeout in a row then ends it.
  for (int packets = 0; state_ != state; ++packets) {
    if (packets >= config_.maxPacketsPerWait) return false;
    const int r = ReadBgapiPacket();
    if (r == 1) return false;
    if (r == -1) {
      if (++timeouts >= config_.maxConsecutiveTimeouts) return false;
    } else {
      timeouts = 0;
    }
  }
  return true;
}

void Session::HandleMessage(const bgapi::Header& header, std::span<const std::uint8_t> payload) {
  using namespace bgapi::id;
  bgapi::PayloadReader in(payload);
  if (header.type == bgapi::MessageType::Response) {
    // Of the responses only the GAP class moves the state word; the attclient responses are left
    // to the events that follow them.
    if (header.cls != kClassGap) return;
    switch (header.id) {
      case kGapDiscover:
        if (in.u16() == 0) {
          Debug("discover response ok\n");
        } else {
          state_ = kStateDiscoverRefused;
        }
        break;
      case kGapConnectDirect: {
        const std::uint16_t result = in.u16();
        const std::uint8_t handle = in.u8();
        if (result != 0) {
          Debug("connect fail\n");
          state_ = kStateConnectRefused;
        } else {
          connectHandle_ = handle;
          Debug("connected\n");
          // The handle of a reconnect is accepted from the response itself; an ordinary connect
          // waits for the connection status event.
          if (state_ == kStateReconnecting) state_ = kStateConnected;
        }
        break;
      }
      case kGapEndProcedure:
        state_ = kStateScanStepDone;
        break;
      case kGapSetScanParameters:
        if (in.u16() == 0) Debug("scan parameter set ok!\n");
        state_ = kStateScanStepDone;
        break;
      default:
        break;
    }
    return;
  }
  if (header.cls == kClassConnection && header.id == kConnectionStatus) {
    const std::uint8_t handle = in.u8();
    Debug("coneect handle:%d\n", handle);
    // The handle from the connect_direct response wins; the event's handle is used only when no
    // response gave one.
    if (!connectHandle_) connectHandle_ = handle;
    state_ = kStateConnected;
  } else if (header.cls == kClassConnection && header.id == kConnectionDisconnected) {
    HandleDisconnected(in.u8());
  } else if (header.cls == kClassAttclient && header.id == kAttclientProcedureCompleted) {
    // The connection and result fields are skipped to reach the characteristic handle.
    in.u8();
    in.u16();
    if (CompletesAttclientProcedure(in.u16())) Complete();
  } else if (header.cls == kClassAttclient && header.id == kAttclientFindInformationFound) {
    in.u8();
    Debug("find infromation chrhandle:%d\n", in.u16());
  } else if (header.cls == kClassAttclient && header.id == kAttclientAttributeValue) {
    HandleAttributeValue(payload);
  } else if (header.cls == kClassGap && header.id == kGapScanResponse) {
    HandleScanResponse(payload);
  }
}

void Session::HandleAttributeValue(std::span<const std::uint8_t> payload) {
  bgapi::PayloadReader in(payload);
  in.u8();  // connection
  const std::uint16_t atthandle = in.u16();
  in.u8();  // type
  const std::span<const std::uint8_t> value = in.array();
  if (!in.ok()) return;
  if (IsParameterAttribute(atthandle)) {
    // handle numbers are all below 64, so the index stays inside attributeValues_.
    attributeValues_[atthandle].assign(value.begin(), value.end());
    Complete();
    return;
  }
  if (atthandle != handle::kSpectrumChunk && atthandle != handle::kCalibrationChunk) return;
  // A chunk carries kChunkBytes data bytes followed by its index byte.
  if (value.size() < kChunkBytes + 1) return;  // no room for 16 data bytes and the index
  const std::uint8_t index = value[kChunkBytes];
  if (atthandle == handle::kSpectrumChunk) {
    std::memcpy(chunks_[index].data(), value.data(), kChunkBytes);
    // Spectrum chunks sit at their own index and finish when the chunk named by expectedLastChunk_
    // arrives, whatever order the others came in.
    if (index == expectedLastChunk_) Complete();
  } else {
    // Calibration chunks sit after kCalibrationSlotBase, and index 255 always ends the transfer.
    std::memcpy(chunks_[kCalibrationSlotBase + index].data(), value.data(), kChunkBytes);
    if (index == 255) Complete();
  }
}

void Session::Complete() {
  // Inside a reconnect the state word is the reconnect's own; the completion belongs to the
  // exchange the reconnect interrupted and is handed to it when the reconnect ends.
  if (reconnectDepth_ > 0) {
    completedDuringReconnect_ = true;
  } else {
    state_ = kStateComplete;
  }
}

std::span<const std::uint8_t> Session::attributeValue(std::uint16_t atthandle) const {
  // A handle past the table, or one never received, gives an empty span.
  if (atthandle >= attributeValues_.size()) return {};
  return attributeValues_[atthandle];
}

void Session::HandleScanResponse(std::span<const std::uint8_t> payload) {
  if (!scanning_) return;  // late reports after the scan's end change nothing
  bgapi::PayloadReader in(payload);
  in.u8();  // rssi
  const std::uint8_t packetType = in.u8();
  const BdAddr sender = in.addr();
  in.u8();  // address type
  in.u8();  // bond
  const std::span<const std::uint8_t> data = in.array();
  if (!in.ok()) return;  // truncated advertising data
  // Reports after a refused discover or of other packet types are ignored, as are new devices once
  // kMaxBleDevices are listed.
  if (state_ == kStateDiscoverRefused || packetType != kScanResponsePacket) return;
  if (found_.bleCount >= kMaxBleDevices) return;
  for (int i = 0; i < found_.bleCount; ++i) {
    if (found_.bleAddresses[static_cast<std::size_t>(i)] == sender) return;
  }
  const std::string name = CompleteLocalName(data);
  // A device passes with a meter tag in its name or when byte 5 of its address is one of these two
  // values.
  if (!IsMeterName(name) && sender[5] != 0x00 && sender[5] != 0x88) return;
  NameSlot slot{};
  std::memcpy(slot.data(), name.data(), std::min<std::size_t>(name.size(), kNameLength));
  for (int i = 0; i < found_.usbCount; ++i) {
    if (std::memcmp(found_.names[static_cast<std::size_t>(i)].data(), slot.data(), kNameLength) ==
        0) {
      return;  // the same meter on USB is listed once, as the USB meter
    }
  }
  found_.bleAddresses[found_.bleCount] = sender;
  // BLE names follow the USB names in the shared names table, so BLE device i sits at usbCount +
  // i.
  found_.names[static_cast<std::size_t>(found_.usbCount + found_.bleCount)] = slot;
  ++found_.bleCount;
}

int Session::ScanBleDevices() {
  scanning_ = true;
  state_ = kStateScanSent;
  // The scan parameters are set and their response awaited before discovery starts.
  SendBgapiMessage(bgapi::GapSetScanParameters(kScanInterval, kScanWindow, 1));
  WaitForState(kStateScanStepDone);
  state_ = kStateScanSent;
  SendBgapiMessage(bgapi::GapDiscover(1));
  for (int packets = 1;; ++packets) {
    if (ReadBgapiPacket() == 1) break;
    if (state_ == kStateDiscoverRefused) {
      state_ = kStateScanSent;
      // A refused discover is sent again after a short pause, within the same packet budget.
      SendBgapiMessage(bgapi::GapDiscover(1));
      clock_.sleepMs(10);
    }
    Print(".");
    if (packets == kScanPackets) {
      scanning_ = false;
      EndProcedure();
      break;
    }
    // The state only reaches ScanStepDone here through a GAP end_procedure or set_scan_parameters
    // response read inside the loop.
    if (state_ == kStateScanStepDone) break;
  }
  scanning_ = false;
  Print("Discove device done\n");
  // 255 stands for no device found.
  return found_.bleCount ? found_.bleCount : 255;
}

void Session::EndProcedure() {
  // Its response is read here: left in the stream it would end the next scan's first wait.
  state_ = kStateScanSent;
  SendBgapiMessage(bgapi::GapEndProcedure());
  WaitForState(kStateScanStepDone);
  // The state is forced afterwards, so a failed wait still leaves the scan finished.
  state_ = kStateScanStepDone;
}

int Session::ReadAttribute(std::uint8_t connectionHandle, std::uint16_t chrhandle) {
  state_ = kStateReadSent;
  SendBgapiMessage(bgapi::AttclientReadByHandle(connectionHandle, chrhandle));
  // 0 when the value or completion arrived, 255 otherwise; a parameter value is then read through
  // attributeValue.
  return WaitForState(kStateComplete) ? 0 : 255;
}

int Session::WriteAttribute(std::uint8_t connectionHandle, std::uint16_t atthandle,
                            std::span<const std::uint8_t> bytes) {
  state_ = kStateWriteSent;
  SendBgapiMessage(bgapi::AttclientAttributeWrite(connectionHandle, atthandle, bytes));
  if (!WaitForState(kStateComplete)) {
    Debug("cmd_attclient_attribute_write fail\n");
    return 255;
  }
  return 0;
}

bool Session::WaitForConnect(const BdAddr& address, bool retryRefusal) {
  // The caller's own connect_direct counts as the first attempt, so with maxConnectAttempts 5 a
  // refusal is resent at most four times.
  int attempts = 1;
  int timeouts = 0;
  for (int packets = 0; state_ != kStateConnected; ++packets) {
    if (state_ == kStateConnectRefused) {
      if (!retryRefusal || attempts >= config_.maxConnectAttempts) return false;
      state_ = kStateConnecting;
      connectHandle_.reset();
      SendBgapiMessage(bgapi::GapConnectDirect(address));
      ++attempts;
    }
    if (packets >= config_.maxPacketsPerWait) return false;
    const int r = ReadBgapiPacket();
    if (r == 1) {
      if (retryRefusal) Print("in connect device bt");
      return false;
    }
    if (r == -1) {
      if (++timeouts >= config_.maxConsecutiveTimeouts) return false;
    } else {
      timeouts = 0;
    }
  }
  // Reaching the connected state without a known handle still counts as a failure.
  return connectHandle_.has_value();
}

void Session::ConnectBleDevice(int bleIndex) {
  if (bleIndex < 0 || bleIndex >= found_.bleCount) return;
  // A dongle let go since the discovery (unplugged, and maybe plugged in again) is looked for
  // under its name: the meters' addresses found through it hold for the dongle that is back.
  if (!dongle_ && OpenDonglePort() == 0) return;
  const int slot = FreeBleSlot();
  // A free handle slot and room in the table are checked before anything is sent, so a full table
  // sends no connect.
  if (slot < 0 || connections_.size() >= kMaxConnections) return;
  const BdAddr address = found_.bleAddresses[static_cast<std::size_t>(bleIndex)];
  state_ = kStateConnecting;
  connectHandle_.reset();
  SendBgapiMessage(bgapi::GapConnectDirect(address));
  if (!WaitForConnect(address, true)) {
    // Stop the dongle's pending attempt so it does not connect behind our back.
    EndProcedure();
    return;
  }
  const std::uint8_t handle = *connectHandle_;
  Debug("Connect Device Index: %d\n", bleIndex);
  Debug("connect Device Handle: %d\n", handle);
  // The connection is recorded only after the handle is known, and notifications are enabled last.
  bleHandles_[static_cast<std::size_t>(slot)] = handle;
  Connection& conn = AddConnection(Transport::Ble, static_cast<std::uint8_t>(slot));
  conn.address = address;
  EnableNotifications(handle);
}

void Session::EnableNotifications(std::uint8_t connectionHandle) {
  // The value 0x0001, little-endian, turns on notifications in a client characteristic
  // configuration.
  static constexpr std::uint8_t kOn[] = {0x01, 0x00};
  Debug("set spectrum notify");
  state_ = kStateNotifySent;
  SendBgapiMessage(bgapi::AttclientAttributeWrite(connectionHandle, handle::kSpectrumNotify, kOn));
  // The waits' results are not checked; handles 36 and 59 are among those whose completion ends
  // the wait.
  WaitForState(kStateComplete);
  Debug("set irradiance notify");
  clock_.sleepMs(kNotifySettleMs);
  state_ = kStateNotifySent;
  SendBgapiMessage(
      bgapi::AttclientAttributeWrite(connectionHandle, handle::kCalibrationNotify, kOn));
  WaitForState(kStateComplete);
  clock_.sleepMs(kNotifySettleMs);
}

std::optional<std::size_t> Session::FindBleConnection(std::uint8_t connectionHandle) const {
  for (std::size_t i = 0; i < connections_.size(); ++i) {
    const Connection& c = connections_[i];
    if (c.type == Transport::Ble && bleHandles_[c.slot] == connectionHandle) return i;
  }
  return std::nullopt;
}

void Session::DisconnectBleDevice(std::size_t c) {
  if (c >= connections_.size() || connections_[c].type != Transport::Ble) return;
  Debug("Disconnect device index: %d\n", static_cast<int>(c));
  // The id is kept because the wait below can run a reconnect that moves this connection's index.
  const std::uint32_t id = connections_[c].id;
  const auto handle = bleHandles_[connections_[c].slot];
  state_ = kStateDisconnectRequested;
  // disconnecting_ lets HandleDisconnected tell the requested loss from any other.
  disconnecting_ = handle;
  if (handle) SendBgapiMessage(bgapi::ConnectionDisconnect(*handle));
  WaitForState(kStateDisconnected);
  disconnecting_.reset();
  // The caller let the meter go: its entry leaves even when the dongle never confirmed.
  if (auto now = FindConnectionById(id)) RemoveConnection(*now);
}

void Session::HandleDisconnected(std::uint8_t connectionHandle) {
  Debug("Disconnecting --- BT\n");
  Debug("disconnect handle%d\n", connectionHandle);
  // With no recorded handle any disconnect event satisfies the requested disconnect.
  if (state_ == kStateDisconnectRequested &&
      (!disconnecting_ || *disconnecting_ == connectionHandle)) {
    state_ = kStateDisconnected;
    return;
  }
  const auto c = FindBleConnection(connectionHandle);
  if (!c) return;  // not one of ours: nothing to restore
  Debug("not normal disconnect, try re-connect\n");
  if (reconnectDepth_ > 0) {
    // A second loss while a reconnect is running is not chased further.
    RemoveConnection(*c);
    return;
  }
  const std::uint32_t id = connections_[*c].id;
  const BdAddr address = connections_[*c].address;
  // The exchange this event interrupted goes on afterwards with its own state and handle,
  // so that the reconnect cannot complete a wait that belongs to another connection.
  const int interruptedState = state_;
  const auto interruptedHandle = connectHandle_;
  ++reconnectDepth_;
  completedDuringReconnect_ = false;
  state_ = kStateReconnecting;
  connectHandle_.reset();
  SendBgapiMessage(bgapi::GapConnectDirect(address));
  const bool reconnected = WaitForConnect(address, false);
  const auto newHandle = connectHandle_;
  --reconnectDepth_;
  Debug("quit re connect\n");
  // If, say, a read was waiting in state 11 and its attribute value arrived during the reconnect,
  // the state becomes 23 so that read's wait ends; otherwise it is back to 11.
  state_ = completedDuringReconnect_ ? kStateComplete : interruptedState;
  completedDuringReconnect_ = false;
  connectHandle_ = interruptedHandle;
  // The connection is looked up again by id because the reconnect's wait may have removed or moved
  // it.
  const auto now = FindConnectionById(id);
  if (!now) return;
  if (reconnected && newHandle) {
    bleHandles_[connections_[*now].slot] = *newHandle;
  } else {
    RemoveConnection(*now);
  }
}

}  // namespace meterlink
