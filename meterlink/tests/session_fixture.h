// A Session over fake ports, a fake clock and a fake sysfs tree.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "meterlink/output.h"
#include "meterlink/session.h"
#include "meterlink/tests/fake_port.h"

namespace meterlink::testing {

// Gives each test a Session wired to a fake sysfs tree, port opener, clock and text output; a test
// may call makeSession again to rebuild it with another config while the fakes keep their state.
class SessionTest : public ::testing::Test {
 protected:
  void SetUp() override { makeSession({}); }

  // The sysfs root and device directory are set after the caller's values, so every session built
  // here sees only the fake tree and "/dev/fake"; reassigning the unique_ptr destroys the previous
  // Session.
  void makeSession(SessionConfig config) {
    config.sysfsRoot = sys.root();
    config.devDir = "/dev/fake";
    session = std::make_unique<Session>(opener, clock, out, config);
  }

  // Registers the tty in the fake sysfs under the USB identity enumeration accepts as a meter, and
  // returns the matching fake device so the test can script its replies and inspect its writes.
  std::shared_ptr<FakeDevice> addMeter(const std::string& tty) {
    sys.addUsbTty(tty, 0x0483, 0x5740, "Veltrano", "Virtual COM Port");
    return opener.add("/dev/fake/" + tty);
  }

  // Same as addMeter, but with the USB identity that enumeration treats as a dongle.
  std::shared_ptr<FakeDevice> addDongle(const std::string& tty) {
    sys.addUsbTty(tty, 0x2458, 0x0001, "Bluegiga", "Low Energy Dongle");
    return opener.add("/dev/fake/" + tty);
  }

  // Queues the first count packets built from f; the default 11 is the full set the boot exchange
  // reads, while a smaller count makes a meter that stops early.
  static void queuePushes(FakeDevice& d, const PushFields& f, int count = 11) {
    const auto packets = PushPackets(PushArea(f));
    for (int i = 0; i < count; ++i) d.queue(packets[static_cast<std::size_t>(i)]);
  }

  // data() stops at the first NUL, so the padding of a fixed slot never shows in the returned
  // string.
  std::string comPath(int i) const {
    return session->found().comPaths[static_cast<std::size_t>(i)].data();
  }
  std::string foundName(int i) const {
    return session->found().names[static_cast<std::size_t>(i)].data();
  }

  FakeSysfs sys;
  FakeOpener opener;
  FakeClock clock;
  StringOutput out;
  std::unique_ptr<Session> session;
};

inline bool Contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

}  // namespace meterlink::testing
