// The built libmeterlink.so against simulated meters on pseudo-terminals.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <ostream>
#include <string>

#include "meterlink/tests/meterlink_api.h"
#include "testing/temp_folder.h"
#include "tools/meter-sim/simulator.h"

namespace meterlink::testing {
namespace {

namespace fs = std::filesystem;

class MeterlinkEndToEnd : public ::testing::Test {
 protected:
  void start(metersim::SimulatorConfig config) {
    sim_ = std::make_unique<metersim::Simulator>(std::move(config));
    std::string error;
    ASSERT_TRUE(sim_->start(&error)) << error;
    setenv("METERLINK_SYSFS_ROOT", sim_->sysfsRoot().c_str(), 1);
    setenv("METERLINK_DEV_DIR", sim_->devDir().c_str(), 1);
    ASSERT_TRUE(api_.load(&error)) << error;
  }

  void TearDown() override {
    if (api_.handle) {
      api_.CloseHandle();
      api_.unload();
    }
    if (sim_) sim_->stop();
  }

  // Runs a discovery into fresh buffers; the count starts at -7 so an untouched one shows.
  int discover() {
    count_ = -7;
    std::memset(names_, 0x5a, sizeof names_);
    std::memset(types_, 0x5a, sizeof types_);
    return api_.DiscoverDevice(&count_, &names_[0][0], types_);
  }

  std::string name(int i) const { return std::string(names_[i], strnlen(names_[i], 17)); }

  std::unique_ptr<metersim::Simulator> sim_;
  MeterlinkApi api_;
  int count_ = -7;
  char names_[METERLINK_MAX_FOUND][METERLINK_NAME_SIZE];
  unsigned char types_[METERLINK_MAX_FOUND];
};

TEST_F(MeterlinkEndToEnd, DiscoveryFindsTheUsbMeterFirstThenTheBleMeters) {
  start(metersim::DefaultConfig());
  ASSERT_EQ(discover(), 0);
  ASSERT_EQ(count_, 3);
  EXPECT_EQ(name(0), "KVZ-U1 SIM00001");
  EXPECT_EQ(types_[0], METERLINK_TYPE_USB);
  EXPECT_EQ(name(1), "KVX-B1 SIM00002");
  EXPECT_EQ(types_[1], METERLINK_TYPE_BLE);
  EXPECT_EQ(name(2), "KVQ-B2 SIM00003");
  EXPECT_EQ(types_[2], METERLINK_TYPE_BLE);
  EXPECT_EQ(names_[0][16], '\0');
  // Nothing is written past the found devices.
  EXPECT_EQ(static_cast<unsigned char>(names_[3][0]), 0x5a);
  EXPECT_EQ(types_[3], 0x5a);
  EXPECT_EQ(api_.GetFoundDeviceCountUSB(), 1);
  char path[METERLINK_COM_PATH_SIZE];
  ASSERT_EQ(api_.GetDeviceUSBCom(path, 0), 0);
  EXPECT_STREQ(path, sim_->usbTtyName(0).c_str());
  // The probe opened and read the meter once, and let it go again.
  EXPECT_EQ(sim_->usbBootCount(0), 1);
  EXPECT_EQ(api_.GetConnectDeviceCount(), 0);
}

TEST_F(MeterlinkEndToEnd, WithNoMeterAndNoDongleDiscoveryFindsNothing) {
  metersim::SimulatorConfig config;
  config.dongle = false;
  start(config);
  EXPECT_EQ(discover(), 0);
  EXPECT_EQ(count_, 0);
  EXPECT_EQ(api_.GetFoundDeviceCountUSB(), 0);
}

TEST_F(MeterlinkEndToEnd, UsbMeterConnectsAndDisconnects) {
  start(metersim::DefaultConfig());
  ASSERT_EQ(discover(), 0);
  ASSERT_EQ(api_.ConnectDevice(0), 0);
  ASSERT_EQ(api_.GetConnectDeviceCount(), 1);
  EXPECT_EQ(sim_->usbBootCount(0), 2);  // probe, then the connection's parameter load
  unsigned char present = 7;
  EXPECT_EQ(api_.GetDeviceUSBComLoss(sim_->usbTtyName(0).c_str(), &present), 0);
  EXPECT_EQ(present, 1);
  // While it is connected its port cannot be opened again, so a discovery fails untouched.
  EXPECT_EQ(discover(), 255);
  EXPECT_EQ(count_, -7);
  EXPECT_EQ(types_[0], 0x5a);
  EXPECT_EQ(api_.DisconnectDevice(0), 0);
  EXPECT_EQ(api_.GetConnectDeviceCount(), 0);
  EXPECT_EQ(api_.DisconnectDevice(0), 255);
  // Let go, the meter can be found again.
  EXPECT_EQ(discover(), 0);
  EXPECT_EQ(count_, 3);
}

TEST_F(MeterlinkEndToEnd, BleConnectionsKeepTheirOwnHandles) {
  start(metersim::DefaultConfig());
  ASSERT_EQ(discover(), 0);
  ASSERT_EQ(count_, 3);
  ASSERT_EQ(api_.ConnectDevice(1), 0);
  ASSERT_EQ(api_.ConnectDevice(2), 0);
  ASSERT_EQ(api_.GetConnectDeviceCount(), 2);
  EXPECT_EQ(sim_->dongleLinkCount(), 2);
  // Letting the first go and connecting it again must not collide with the second.
  ASSERT_EQ(api_.DisconnectDevice(0), 0);
  EXPECT_EQ(api_.GetConnectDeviceCount(), 1);
  EXPECT_EQ(sim_->dongleLinkCount(), 1);
  ASSERT_EQ(api_.ConnectDevice(1), 0);
  EXPECT_EQ(api_.GetConnectDeviceCount(), 2);
  EXPECT_EQ(sim_->dongleLinkCount(), 2);
  // Connection 1 is meter B1 again: ending it leaves B2's link alone.
  ASSERT_EQ(api_.DisconnectDevice(1), 0);
  EXPECT_EQ(sim_->dongleLinkCount(), 1);
  EXPECT_EQ(api_.GetConnectDeviceCount(), 1);
  api_.CloseHandle();
  EXPECT_EQ(sim_->dongleLinkCount(), 0);
  EXPECT_EQ(api_.GetConnectDeviceCount(), 0);
}

TEST_F(MeterlinkEndToEnd, MeterUnpluggedDuringConnectFailsCleanly) {
  metersim::SimulatorConfig config = metersim::DefaultConfig();
  config.dongle = false;
  // The probe reads no calibration; the connection's transfer stops after 40 chunks.
  config.usbMeters[0].unplugAfterCalibrationChunks = 40;
  start(config);
  ASSERT_EQ(discover(), 0);
  ASSERT_EQ(count_, 1);
  EXPECT_EQ(api_.ConnectDevice(0), 0);
  unsigned char present = 7;
  EXPECT_EQ(api_.GetDeviceUSBComLoss(sim_->usbTtyName(0).c_str(), &present), 0);
  EXPECT_EQ(present, 0);
  EXPECT_EQ(api_.GetFoundDeviceCountUSB(), 0);
  // The broken connection can still be let go.
  EXPECT_EQ(api_.GetConnectDeviceCount(), 1);
  EXPECT_EQ(api_.DisconnectDevice(0), 0);
  EXPECT_EQ(api_.GetConnectDeviceCount(), 0);
}

// The simulator stopped and started again in the same folders while the library stays
// loaded: the dongle unplugged and plugged in again, on the same port name.
class DongleReplugged : public MeterlinkEndToEnd {
 protected:
  void TearDown() override {
    MeterlinkEndToEnd::TearDown();
    sim_.reset();
  }
  metersim::SimulatorConfig config(bool dongle) const {
    metersim::SimulatorConfig c = metersim::DefaultConfig();
    c.baseDir = base_.string();
    c.dongle = dongle;
    return c;
  }
  // Unplugs everything and plugs in what `config` holds; the ports the library still has
  // open hang up.
  void restart(metersim::SimulatorConfig c) {
    std::string error;
    ASSERT_TRUE(sim_->replug(std::move(c), &error)) << error;
  }
  test_support::TempFolder folder_{"meterlink-replug"};
  fs::path base_ = folder_.Root();
};

TEST_F(DongleReplugged, TheNextDiscoveryFindsTheBleMetersAgain) {
  start(config(true));
  ASSERT_EQ(discover(), 0);
  ASSERT_EQ(count_, 3);
  restart(config(true));
  ASSERT_EQ(discover(), 0);
  ASSERT_EQ(count_, 3);
  EXPECT_EQ(name(1), "KVX-B1 SIM00002");
  EXPECT_EQ(types_[1], METERLINK_TYPE_BLE);
  EXPECT_EQ(name(2), "KVQ-B2 SIM00003");
  // The dongle found is the new one: its meters connect.
  ASSERT_EQ(api_.ConnectDevice(1), 0);
  EXPECT_EQ(api_.GetConnectDeviceCount(), 1);
  EXPECT_EQ(sim_->dongleLinkCount(), 1);
}

TEST_F(DongleReplugged, ADongleStillAwayIsFoundOnceItIsBack) {
  start(config(true));
  ASSERT_EQ(discover(), 0);
  ASSERT_EQ(api_.ConnectDevice(1), 0);
  ASSERT_EQ(api_.GetConnectDeviceCount(), 1);
  // Pulled out with a meter connected through it; the USB meter stays.
  restart(config(false));
  ASSERT_EQ(discover(), 0);
  EXPECT_EQ(count_, 1);
  EXPECT_EQ(name(0), "KVZ-U1 SIM00001");
  // Its link went with it.
  EXPECT_EQ(api_.GetConnectDeviceCount(), 0);
  restart(config(true));
  ASSERT_EQ(discover(), 0);
  EXPECT_EQ(count_, 3);
  ASSERT_EQ(api_.ConnectDevice(2), 0);
  EXPECT_EQ(api_.GetConnectDeviceCount(), 1);
}

// The dongle pulled out and plugged in again on the same port name while one of its meters is
// connected; the library stays loaded and notices it at its next call.
struct ReplugCase {
  const char* name;
  bool countFirst;  // the host asks the connected count first (its presence poll), not a spectrum
  bool rediscover;  // the host runs a discovery before connecting (the list opened again)
};
void PrintTo(const ReplugCase& c, std::ostream* out) { *out << c.name; }

class DongleRepluggedUnderAMeter : public DongleReplugged,
                                   public ::testing::WithParamInterface<ReplugCase> {
 protected:
  // The peak of a spectrum from connection 0, -1 when the call failed.
  float measure() {
    float spectrum[METERLINK_SPECTRUM_POINTS] = {};
    float result[METERLINK_RESULT_SLOTS] = {};
    if (api_.GetSpectrumPro(0, 0, 0, 0, 0, spectrum, result) != 0) return -1;
    return *std::max_element(std::begin(spectrum), std::end(spectrum));
  }
};

TEST_P(DongleRepluggedUnderAMeter, TheLinkIsLetGoAndTheMeterConnectsAgain) {
  const ReplugCase& c = GetParam();
  start(config(true));
  ASSERT_EQ(discover(), 0);
  ASSERT_EQ(api_.ConnectDevice(1), 0);
  ASSERT_EQ(api_.GetConnectDeviceCount(), 1);
  ASSERT_GT(measure(), 0.0f);
  restart(config(true));
  if (c.countFirst) {
    EXPECT_EQ(api_.GetConnectDeviceCount(), 0);
    EXPECT_EQ(measure(), -1.0f);
  } else {
    // The link is gone with the old dongle: the call fails, and no connection is left.
    EXPECT_EQ(measure(), -1.0f);
    EXPECT_EQ(api_.GetConnectDeviceCount(), 0);
  }
  // Letting go of a connection that is gone does nothing.
  EXPECT_EQ(api_.DisconnectDevice(0), 255);
  if (c.rediscover) {
    ASSERT_EQ(discover(), 0);
    ASSERT_EQ(count_, 3);
    EXPECT_EQ(name(1), "KVX-B1 SIM00002");
  }
  // Found index 1 is the same meter either way; the new dongle's port is opened for it.
  ASSERT_EQ(api_.ConnectDevice(1), 0);
  ASSERT_EQ(api_.GetConnectDeviceCount(), 1);
  EXPECT_EQ(sim_->dongleLinkCount(), 1);
  EXPECT_GT(measure(), 0.0f);
  // And a discovery afterwards keeps the new dongle and its link.
  ASSERT_EQ(discover(), 0);
  EXPECT_EQ(count_, 3);
  EXPECT_EQ(api_.GetConnectDeviceCount(), 1);
  EXPECT_GT(measure(), 0.0f);
}

INSTANTIATE_TEST_SUITE_P(
    HowTheHostComesBack, DongleRepluggedUnderAMeter,
    ::testing::Values(ReplugCase{"MeasuredThenConnectedFromTheList", false, false},
                      ReplugCase{"PolledThenDiscoveredAgain", true, true},
                      ReplugCase{"MeasuredThenDiscoveredAgain", false, true}),
    [](const ::testing::TestParamInfo<ReplugCase>& info) { return info.param.name; });

TEST_F(MeterlinkEndToEnd, OutOfRangeArgumentsGive255AndTouchNothing) {
  start(metersim::DefaultConfig());
  char path[METERLINK_COM_PATH_SIZE];
  std::memset(path, 0x5a, sizeof path);
  EXPECT_EQ(api_.GetDeviceUSBCom(path, 20), 255);
  EXPECT_EQ(static_cast<unsigned char>(path[0]), 0x5a);
  EXPECT_EQ(api_.ConnectDevice(0), 255);  // nothing found yet
  EXPECT_EQ(api_.DisconnectDevice(0), 255);
  EXPECT_EQ(api_.SetUseBGSpectrum(1, 0), 255);
  float spectrum[METERLINK_SPECTRUM_POINTS];
  float result[METERLINK_RESULT_SLOTS];
  spectrum[0] = 42.0f;
  result[0] = 42.0f;
  EXPECT_EQ(api_.GetSpectrumPro(3, 100, 0, 0, 0, spectrum, result), 255);
  EXPECT_EQ(spectrum[0], 42.0f);
  EXPECT_EQ(result[0], 42.0f);
  unsigned char present = 7;
  EXPECT_EQ(api_.GetDeviceUSBComLoss("", &present), 0);
  EXPECT_EQ(present, 0);
  EXPECT_EQ(api_.DiscoverDevice(nullptr, &names_[0][0], types_), 255);
}

}  // namespace
}  // namespace meterlink::testing
