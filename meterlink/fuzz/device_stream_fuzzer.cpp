// Feeds arbitrary byte streams, time-outs and failed reads from a BLE dongle and a USB meter to
// the device library: discovery (USB probe and BLE scan), connecting, the parameter load, the
// spectrum calls, the background capture and the disconnect. The waits are bounded by time-outs
// and packet counts, so every input ends; a crash, a sanitizer report or an exception out of the
// session is a finding.
#include <algorithm>
#include <cstdint>
#include <memory>
#include <span>

#include "meterlink/fuzz/device_stream.h"
#include "meterlink/output.h"
#include "meterlink/session.h"
#include "meterlink/spectrum_calls.h"
#include "meterlink/tests/fake_port.h"

namespace {

using namespace meterlink;
using meterlink::testing::FakeDevice;

class NoOutput final : public Output {
 public:
  void write(std::string_view) override {}
};

// One sysfs tree per setup, made once: writing them for every input would dominate the run.
struct Setup {
  explicit Setup(fuzz::Meters meters) {
    if (meters != fuzz::Meters::DongleOnly) {
      sys.addUsbTty("ttyACM0", 0x0483, 0x5740, "Veltrano", "Virtual COM Port");
    }
    if (meters != fuzz::Meters::UsbOnly) {
      sys.addUsbTty("ttyACM1", 0x2458, 0x0001, "Bluegiga", "Low Energy Dongle");
    }
    meter = opener.add("/dev/fuzz/ttyACM0");
    dongle = opener.add("/dev/fuzz/ttyACM1");
  }

  testing::FakeSysfs sys;
  testing::FakeOpener opener;
  std::shared_ptr<FakeDevice> meter;
  std::shared_ptr<FakeDevice> dongle;
};

Setup& SetupFor(std::uint8_t choice) {
  static Setup setups[fuzz::kMeterSetups] = {Setup(fuzz::Meters::UsbAndDongle),
                                             Setup(fuzz::Meters::DongleOnly),
                                             Setup(fuzz::Meters::UsbOnly)};
  return setups[choice % fuzz::kMeterSetups];
}

// Splits the items into the two devices' read scripts.
void Script(std::span<const std::uint8_t> items, FakeDevice& dongle, FakeDevice& meter) {
  std::size_t at = 0;
  while (at < items.size()) {
    const std::uint8_t tag = items[at++];
    FakeDevice& d = (tag & fuzz::kForMeter) ? meter : dongle;
    const std::uint8_t low = tag & static_cast<std::uint8_t>(~fuzz::kForMeter);
    if (low == fuzz::kTimeoutTag) {
      d.queueTimeout();
    } else if (low == fuzz::kFailureTag) {
      d.queueFailure();
    } else {
      const std::size_t n = std::min<std::size_t>(low + 1u, items.size() - at);
      if (n == 0) break;
      d.queue(testing::Bytes(items.begin() + static_cast<std::ptrdiff_t>(at),
                             items.begin() + static_cast<std::ptrdiff_t>(at + n)));
      at += n;
    }
  }
}

// The spectrum calls the program makes on a connection, each only while it still exists.
void Measure(Session& s, std::size_t c, std::uint16_t t, const SpectrumSwitches& switches) {
  float spectrum[kSpectrumPoints];
  float result[kResultSlots];
  float raw[kRawOutputWords];
  if (c < s.connectedCount())
    GetSpectrumFor(s, c, SpectrumCall::Pro, t, switches, spectrum, result);
  // The colour results are the same computation whatever the meter sent; once is enough.
  if (c < s.connectedCount()) GetSpectrumFor(s, c, SpectrumCall::Basic, t, {}, spectrum, nullptr);
  if (c < s.connectedCount()) GetSpectrumRawFor(s, c, t, switches.k, raw);
  if (c < s.connectedCount()) CaptureBackgroundSpectra(s, c);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < fuzz::kHeaderBytes) return 0;
  Setup& setup = SetupFor(data[0]);
  const std::uint8_t switchBits = data[1];
  const auto t = static_cast<std::uint16_t>(data[2] * fuzz::kTimeStep);
  SpectrumSwitches switches{(switchBits & fuzz::kSwitchAux) != 0,
                            (switchBits & fuzz::kSwitchLongExposure) != 0,
                            (switchBits & fuzz::kSwitchFlicker) != 0, data[3]};
  Script(std::span(data + fuzz::kHeaderBytes, size - fuzz::kHeaderBytes), *setup.dongle,
         *setup.meter);

  testing::FakeClock clock;
  NoOutput output;
  SessionConfig config;
  config.sysfsRoot = setup.sys.root();
  config.devDir = "/dev/fuzz";
  Session s(setup.opener, clock, output, config);
  s.setDebug((switchBits & fuzz::kSwitchDebug) != 0);
  int found = 0;
  if (s.DiscoverDevices(&found) == 0) {
    // As the exported connect does: connect, then load the parameters of the new connection.
    for (int i = 0; i < found && i < 3; ++i) {
      const std::uint8_t before = s.connectedCount();
      s.ConnectFoundDevice(i);
      if (s.connectedCount() > before) s.LoadNewConnection(s.connectedCount() - 1u);
    }
    for (std::size_t c = 0; c < s.connectedCount(); ++c) Measure(s, c, t, switches);
    if (s.connectedCount() > 0) s.DisconnectDevice(0);
  }
  s.CloseAll();
  // Everything the input left behind goes with it, so that libFuzzer's malloc/free balance
  // sees no growth (it looks for leaks where the counts differ, which is slow).
  for (FakeDevice* d : {setup.dongle.get(), setup.meter.get()}) {
    d->input.clear();
    d->input.shrink_to_fit();
    d->writes.clear();
    d->writes.shrink_to_fit();
  }
  setup.opener.opened.clear();
  setup.opener.opened.shrink_to_fit();
  return 0;
}
