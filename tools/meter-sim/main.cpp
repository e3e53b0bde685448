// meter-sim: simulated meters for trying the device library and the program without hardware.
#include <unistd.h>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "tools/meter-sim/simulator.h"

namespace {

constexpr char kUsage[] =
    "usage: meter-sim [--dir DIR] [--usb N] [--ble N] [--no-dongle] [--lamp KELVIN]\n"
    "\n"
    "Starts simulated spectrometers on pseudo-terminals: N USB meters (default 1) and a BLE\n"
    "dongle hosting N BLE meters (default 2), all looking at a blackbody lamp of KELVIN\n"
    "(1000 to 100000, default 2856). DIR (default: a new temporary folder) receives a\n"
    "fake sysfs tree (DIR/sys) and device links (DIR/dev); point the library at them with\n"
    "\n"
    "  METERLINK_SYSFS_ROOT=DIR/sys METERLINK_DEV_DIR=DIR/dev\n"
    "\n"
    "The meters answer until the program is interrupted (Ctrl+C).\n";

// Written only by the signal handler; sig_atomic_t keeps that write and the main loop's read valid
// across a signal.
volatile std::sig_atomic_t g_stop = 0;
void OnSignal(int) { g_stop = 1; }

bool ParseCount(const char* text, int* out) {
  char* end = nullptr;
  const long v = std::strtol(text, &end, 10);
  // Rejects empty text, trailing characters and counts outside 0 to 20: "3" passes, "3x" and "21"
  // do not.
  if (!text[0] || *end || v < 0 || v > 20) return false;
  *out = static_cast<int>(v);
  return true;
}

bool ParseKelvin(const char* text, double* out) {
  char* end = nullptr;
  const double v = std::strtod(text, &end);
  // Written as a negated range test so that NaN, which fails both comparisons, is rejected too.
  if (!text[0] || *end || !(v >= 1000.0 && v <= 100000.0)) return false;
  *out = v;
  return true;
}

// Five digits, as the meters print their serial numbers.
std::string Serial(int n) {
  std::string digits = std::to_string(n);
  // Pads to five digits: 7 gives 00007 and 101 gives 00101; longer numbers are left as they are.
  return std::string(digits.size() < 5 ? 5 - digits.size() : 0, '0') + digits;
}

}  // namespace

int main(int argc, char** argv) {
  metersim::SimulatorConfig config = metersim::DefaultConfig();
  int usbCount = 1, bleCount = 2;
  double lamp = metersim::MeterProfile{}.lampCct;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const bool hasValue = i + 1 < argc;
    // An option whose value is missing or does not parse falls through to the usage text on stderr
    // and exit status 2.
    if ((arg == "--dir") && hasValue) {
      config.baseDir = argv[++i];
    } else if (arg == "--usb" && hasValue && ParseCount(argv[i + 1], &usbCount)) {
      ++i;
    } else if (arg == "--ble" && hasValue && ParseCount(argv[i + 1], &bleCount)) {
      ++i;
    } else if (arg == "--lamp" && hasValue && ParseKelvin(argv[i + 1], &lamp)) {
      ++i;
    } else if (arg == "--no-dongle") {
      config.dongle = false;
    } else if (arg == "-h" || arg == "--help") {
      std::fputs(kUsage, stdout);
      return 0;
    } else {
      std::fputs(kUsage, stderr);
      return 2;
    }
  }
  // Only the first USB profile of the default configuration is kept, as the template for every USB
  // meter.
  const metersim::MeterProfile usbTemplate = config.usbMeters.front();
  config.usbMeters.clear();
  for (int i = 0; i < usbCount; ++i) {
    metersim::MeterProfile m = usbTemplate;
    m.name = "KVZ-U1 SIM" + Serial(1 + i);
    m.lampCct = lamp;
    config.usbMeters.push_back(m);
  }
  const auto bleTemplates = config.bleMeters;
  config.bleMeters.clear();
  for (int i = 0; i < bleCount; ++i) {
    // BLE meters cycle through the default templates: with two templates and three meters the
    // third reuses the first.
    metersim::MeterProfile m = bleTemplates[static_cast<std::size_t>(i) % bleTemplates.size()];
    // The first six characters of the template's name are kept, and numbering from 101 gives
    // SIM00101, SIM00102 and so on.
    m.name = m.name.substr(0, 6) + " SIM" + Serial(101 + i);
    // Meters built from the same template still differ in the first address byte, 0x40 plus their
    // index.
    m.address[0] = static_cast<std::uint8_t>(0x40 + i);
    m.lampCct = lamp;
    config.bleMeters.push_back(m);
  }

  metersim::Simulator sim(config);
  std::string error;
  if (!sim.start(&error)) {
    std::fprintf(stderr, "meter-sim: %s\n", error.c_str());
    return 1;
  }
  // The export lines can be evaluated by a shell as they stand, and the following lines start with
  // # so such a shell skips them.
  std::printf("export METERLINK_SYSFS_ROOT=%s\nexport METERLINK_DEV_DIR=%s\n",
              sim.sysfsRoot().c_str(), sim.devDir().c_str());
  for (int i = 0; i < usbCount; ++i) {
    std::printf("# USB meter %s on %s\n",
                config.usbMeters[static_cast<std::size_t>(i)].name.c_str(),
                sim.usbTtyName(i).c_str());
  }
  if (config.dongle) {
    std::printf("# BLE dongle on %s with %d meter(s)\n", sim.dongleTtyName().c_str(), bleCount);
  }
  std::fflush(stdout);
  std::signal(SIGINT, OnSignal);
  std::signal(SIGTERM, OnSignal);
  while (!g_stop) pause();
  sim.stop();
  return 0;
}
