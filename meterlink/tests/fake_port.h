// Test doubles for the hardware layer: a scripted, recording serial device, an opener that
// hands out its ports, a clock that records sleeps instead of sleeping, and a fake sysfs tree.
#pragma once

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "meterlink/clock.h"
#include "meterlink/port.h"
#include "testing/temp_folder.h"

namespace meterlink::testing {

using Bytes = std::vector<std::uint8_t>;

// One device behind a port. Its input is a script of byte runs, time-outs and failures;
// every write is recorded and can trigger a reply (onWrite).
struct FakeDevice {
  enum class Kind { Data, Timeout, Failure };
  struct Item {
    Kind kind;
    Bytes bytes;
  };
  std::deque<Item> input;
  std::vector<Bytes> writes;
  PortTimeouts timeouts{};
  int discards = 0;
  int opens = 0;
  bool isOpen = false;
  bool present = true;
  bool lineOk = true;
  int writeChunk = 0;  // > 0: a write call transfers at most this many bytes
  bool writeFails = false;
  bool zeroWrites = false;  // writes transfer nothing (a stalled port)
  bool hungUp = false;      // the port reports a hang-up (the device was unplugged)
  std::function<void(FakeDevice&, std::span<const std::uint8_t>)> onWrite;

  void queue(const Bytes& bytes) { input.push_back({Kind::Data, bytes}); }
  void queueTimeout() { input.push_back({Kind::Timeout, {}}); }
  void queueFailure() { input.push_back({Kind::Failure, {}}); }
  Bytes allWritten() const;
};

class FakePort final : public Port {
 public:
  explicit FakePort(std::shared_ptr<FakeDevice> device);
  ~FakePort() override;
  int read(std::uint8_t* buffer, std::size_t n) override;
  int write(const std::uint8_t* bytes, std::size_t n) override;
  PortTimeouts timeouts() const override { return device_->timeouts; }
  void setTimeouts(const PortTimeouts& t) override { device_->timeouts = t; }
  bool configureLine() override { return device_->lineOk; }
  void discardInput() override;
  bool hungUp() override { return device_->hungUp; }

 private:
  std::shared_ptr<FakeDevice> device_;
};

class FakeOpener final : public PortOpener {
 public:
  std::shared_ptr<FakeDevice> add(const std::string& path);
  std::unique_ptr<Port> open(const std::string& path) override;
  std::vector<std::string> opened;

 private:
  std::map<std::string, std::shared_ptr<FakeDevice>> devices_;
};

class FakeClock final : public Clock {
 public:
  void sleepMs(std::uint32_t ms) override {
    sleeps.push_back(ms);
    total += ms;
  }
  std::vector<std::uint32_t> sleeps;
  std::uint64_t total = 0;
};

// A sysfs tree in a temporary folder, removed at the end.
class FakeSysfs {
 public:
  // Made in a temporary folder of its own, removed with it.
  FakeSysfs();
  // A tty on a USB device with these ids and strings (empty strings are left out).
  void addUsbTty(const std::string& tty, std::uint16_t vid, std::uint16_t pid,
                 const std::string& manufacturer, const std::string& product);
  void addPlainTty(const std::string& tty);  // no device above it
  void remove(const std::string& tty);
  std::string root() const { return root_; }

 private:
  test_support::TempFolder folder_{"meterlink-sysfs"};
  std::string root_ = folder_.path();
  int next_ = 1;
};

// BGAPI packet helpers.
Bytes Packet(bool event, std::uint8_t cls, std::uint8_t id, const Bytes& payload);
Bytes U16(std::uint16_t v);
Bytes Cat(std::initializer_list<Bytes> parts);
// Appends by resize and copy (GCC 12 warns falsely on vector::insert at -O2).
void Append(Bytes& out, std::span<const std::uint8_t> bytes);

}  // namespace meterlink::testing

namespace meterlink::testing {

// What a USB meter pushes after the boot packet: 185 bytes in 11 packets.
struct PushFields {
  std::string name = "KVX-T1 TEST0001";
  std::uint16_t firstPixel = 2;
  std::uint16_t lastPixel = 400;
  float wavelength[6] = {330.0f, 1.15f, 0.0f, 0.0f, 0.0f, 0.0f};
  float nonLinearity[8] = {1.0f, 0.5f, 0, 0, 0, 0, 0, 0.25f};
};
Bytes PushArea(const PushFields& fields);
std::vector<Bytes> PushPackets(
    const Bytes& area);  // lengths 13, 13, 13, 25, 17, 25, 25, 11, 25, 11, 7
// 26-byte chunk replies: 16 data bytes at offset 9 and the index at 25.
Bytes ChunkReply(std::uint16_t handle, const std::uint8_t* data, std::uint8_t index);
void PutFloat(Bytes& bytes, std::size_t offset, float v);

}  // namespace meterlink::testing
