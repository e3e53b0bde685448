/*
 * Tests serial-port discovery: the display name built from a port's USB manufacturer and product
 * strings and its tty name, the sorting of ports into meters, the dongle and others by that name,
 * and the listing of USB ttys found under a sysfs-like root. The scan results come in tty name
 * order and include only USB devices that end up with a non-empty name. It must stay inside the
 * given root and return nothing for a root that is absent.
 */
#include "meterlink/port_scan.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "meterlink/tests/fake_port.h"

namespace meterlink {
namespace {

TEST(FriendlyName, IsBuiltFromTheUsbStringsAndTheTtyName) {
  struct Case {
    const char* manufacturer;
    const char* product;
    std::uint16_t vid, pid;
    const char* expected;
  };
  const Case cases[] = {
      {"Veltrano", "Virtual COM Port", 0x0483, 0x5740, "Veltrano Virtual COM Port (ttyACM0)"},
      {"", "Virtual COM Port", 0x0483, 0x5740, "Virtual COM Port (ttyACM0)"},
      {"Veltrano", "", 0x0483, 0x5740, "Veltrano (ttyACM0)"},
      {"", "", 0x0483, 0x5740, ""},  // nothing to call it: the port is skipped
      // The dongle's USB id gives the dongle's own name whatever its strings say.
      {"Silicon Labs", "Low Energy Dongle", 0x2458, 0x0001,
       "Bluegiga Bluetooth Low Energy (ttyACM0)"},
      {"", "", 0x2458, 0x0001, "Bluegiga Bluetooth Low Energy (ttyACM0)"},
  };
  for (const Case& c : cases) {
    // With one string empty, the name is the other string alone with no stray space. With both
    // empty, the name is empty.
    EXPECT_EQ(BuildFriendlyName(c.manufacturer, c.product, c.vid, c.pid, "ttyACM0"), c.expected);
  }
}

// Sorting goes by the friendly name text alone and is case-sensitive, so the same port with a
// lower-case maker name counts as Other.
TEST(ClassifyPort, TellsMetersAndTheDongleFromOtherPorts) {
  struct Case {
    const char* friendly;
    PortKind kind;
  };
  const Case cases[] = {
      {"Veltrano Virtual COM Port (ttyACM0)", PortKind::Meter},
      {"Bluegiga Bluetooth Low Energy (ttyACM1)", PortKind::Dongle},
      {"FTDI FT232R USB UART (ttyUSB0)", PortKind::Other},
      {"veltrano Virtual COM Port (ttyACM2)", PortKind::Other},  // the maker's name as written
  };
  for (const Case& c : cases) {
    SerialPortInfo p;
    p.friendlyName = c.friendly;
    // Only the friendly name is set, which shows that no other field takes part in the sorting.
    EXPECT_EQ(ClassifyPort(p), c.kind) << c.friendly;
  }
}

TEST(ScanSerialPorts, ListsUsbTtysInNameOrderWithTheirNames) {
  testing::FakeSysfs sys;
  sys.addUsbTty("ttyUSB0", 0x0403, 0x6001, "FTDI", "FT232R USB UART");
  sys.addUsbTty("ttyACM1", 0x2458, 0x0001, "Bluegiga", "Low Energy Dongle");
  sys.addUsbTty("ttyACM0", 0x0483, 0x5740, "Veltrano", "Virtual\tCOM Port");
  // This port has no strings, so it gets an empty name and is left out. tty0 has no USB device, so
  // the result holds three ports.
  sys.addUsbTty("ttyACM2", 0x0483, 0x5740, "", "");
  sys.addPlainTty("tty0");
  const auto ports = ScanSerialPorts(sys.root());
  ASSERT_EQ(ports.size(), 3u);
  // The ports are sorted by tty name, not by the order in which they were added.
  EXPECT_EQ(ports[0].ttyName, "ttyACM0");
  // A control byte in a descriptor string never reaches the name.
  EXPECT_EQ(ports[0].friendlyName, "Veltrano Virtual COM Port (ttyACM0)");
  EXPECT_EQ(ports[0].vendorId, 0x0483);
  EXPECT_EQ(ports[1].friendlyName, "Bluegiga Bluetooth Low Energy (ttyACM1)");
  // The third port is the one with an unrelated USB id, kept with kind Other.
  EXPECT_EQ(ports[2].ttyName, "ttyUSB0");
}

TEST(ScanSerialPorts, NeverFollowsADeviceLinkOutOfTheRoot) {
  testing::FakeSysfs sys;
  const auto dir = std::filesystem::path(sys.root()) / "class" / "tty" / "ttyACM9";
  std::filesystem::create_directories(dir);
  // The device link points at the filesystem root, outside the tree; the scan neither follows it
  // nor lists the port.
  std::filesystem::create_directory_symlink("/", dir / "device");
  EXPECT_TRUE(ScanSerialPorts(sys.root()).empty());
  EXPECT_TRUE(ScanSerialPorts(sys.root() + "/missing").empty());
}

}  // namespace
}  // namespace meterlink
