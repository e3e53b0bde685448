// Simulated meters on pseudo-terminals, with a fake sysfs tree and device folder that make
// the library's port discovery find them (METERLINK_SYSFS_ROOT, METERLINK_DEV_DIR). The
// devices answer on a thread of their own until stop().
#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "tools/meter-sim/ble_dongle.h"
#include "tools/meter-sim/meter_profile.h"
#include "tools/meter-sim/usb_meter.h"

namespace metersim {

struct SimulatorConfig {
  std::string baseDir;  // empty: a new folder under the temporary folder, removed at the end
  std::vector<MeterProfile> usbMeters;
  bool dongle = true;
  std::vector<MeterProfile> bleMeters;
  DongleOptions dongleOptions;
  bool decoyPorts = true;  // serial ports that are neither meters nor the dongle
};

// One USB meter and a dongle with two BLE meters, named and addressed apart.
SimulatorConfig DefaultConfig();

class Simulator {
 public:
  explicit Simulator(SimulatorConfig config);
  ~Simulator();
  Simulator(const Simulator&) = delete;
  Simulator& operator=(const Simulator&) = delete;

  // Creates the ptys and the trees and starts answering. False (with a reason) on failure.
  bool start(std::string* error);
  void stop();

  std::string sysfsRoot() const { return base_ + "/sys"; }
  std::string devDir() const { return base_ + "/dev"; }
  std::string usbTtyName(int meter) const;
  std::string dongleTtyName() const;

  // Pulls a USB meter's plug: its port vanishes from the trees and its pty hangs up.
  void unplugUsbMeter(int meter);
  // Pulls every plug and plugs in what `config` holds, in the same folders: the ports still open
  // elsewhere hang up, and the devices come back under the same names on new ptys.
  bool replug(SimulatorConfig config, std::string* error);
  // Drops a BLE meter's link without being asked (the dongle reports the disconnect).
  void dropBleLink(int meter);
  int usbBootCount(int meter);
  // Every spectrum a USB meter was asked for, oldest first.
  std::vector<SpectrumRequest> usbSpectrumRequests(int meter);
  int dongleLinkCount();

 private:
  struct Endpoint;
  bool addEndpoint(const std::string& tty, const std::string& manufacturer,
                   const std::string& product, std::uint16_t vid, std::uint16_t pid,
                   std::string* error);
  void run();
  void wake();
  void unplugLocked(std::size_t endpoint);

  SimulatorConfig config_;
  std::string base_;
  bool ownsBase_ = false;
  std::vector<std::unique_ptr<Endpoint>> endpoints_;
  std::vector<std::unique_ptr<UsbMeter>> usb_;
  std::unique_ptr<BleDongle> dongle_;
  std::mutex mutex_;
  std::thread thread_;
  int wakePipe_[2] = {-1, -1};
  bool stopping_ = false;
  int nextUsbDevice_ = 1;
};

}  // namespace metersim
