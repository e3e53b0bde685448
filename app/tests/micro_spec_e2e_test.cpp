// The binding against the built libmeterlink.so and simulated meters.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "app/device/CMicroSpec.h"
#include "meterlink/meterlink.h"
#include "tools/meter-sim/simulator.h"

namespace {

// The simulator's meters are filtered by these two prefixes; its KVQ meter matches neither, so
// discovery keeps two.
const char* const kPrefixes[] = {"KVX", "KVZ"};

class MicroSpecWithMeters : public ::testing::Test {
 protected:
  void SetUp() override {
    // The simulator starts and both variables are set before the binding is made, handing the
    // library the simulator's sysfs root and device folder from its first call.
    sim_ = std::make_unique<metersim::Simulator>(metersim::DefaultConfig());
    std::string error;
    ASSERT_TRUE(sim_->start(&error)) << error;
    setenv("METERLINK_SYSFS_ROOT", sim_->sysfsRoot().c_str(), 1);
    setenv("METERLINK_DEV_DIR", sim_->devDir().c_str(), 1);
    spec_ = std::make_unique<CMicroSpec>(std::string(METERLINK_SO_PATH));
    ASSERT_TRUE(spec_->IsLoaded());
  }
  void TearDown() override {
    // The binding is released before the simulator stops, and the variables are cleared so no
    // later test inherits them.
    spec_.reset();
    if (sim_) sim_->stop();
    unsetenv("METERLINK_SYSFS_ROOT");
    unsetenv("METERLINK_DEV_DIR");
  }
  int Discover() {
    // Resetting the count to -7 before each call lets a test tell whether discovery wrote it.
    count_ = -7;
    return spec_->DiscoverDevice(&count_, &names_[0][0], 2, kPrefixes, types_);
  }

  std::unique_ptr<metersim::Simulator> sim_;
  std::unique_ptr<CMicroSpec> spec_;
  int count_ = -7;
  char names_[CMicroSpec::kMaxKept][CMicroSpec::kNameSize] = {};
  unsigned char types_[CMicroSpec::kMaxKept] = {};
};

TEST_F(MicroSpecWithMeters, ListsMetersConnectsMeasuresAndLetsGo) {
  // The simulator's KVQ meter is left out by the prefixes.
  ASSERT_EQ(Discover(), 2);
  EXPECT_STREQ(names_[0], "KVZ-U1 SIM00001");
  EXPECT_STREQ(names_[1], "KVX-B1 SIM00002");
  EXPECT_EQ(spec_->GetConnectDeviceCount(), 0);

  spec_->ConnectDevice(0);
  EXPECT_EQ(spec_->GetConnectDeviceCount(), 1);
  EXPECT_EQ(spec_->GetCurrentDevice(), 0);
  // Connecting the USB row gives the simulator's tty name for that meter as the COM path, and the
  // meter counts as present.
  EXPECT_EQ(spec_->ComPath(), sim_->usbTtyName(0));
  EXPECT_EQ(spec_->IsDevicePresent(), 1);

  float spectrum[METERLINK_SPECTRUM_POINTS] = {};
  float result[128];
  for (float& r : result) r = -999.0f;
  spec_->GetSpectrumPro(0, 1, 0, 1, spectrum, result);
  float peak = 0;
  for (float v : spectrum) peak = std::max(peak, v);
  EXPECT_GT(peak, 0.0f);
  EXPECT_NE(result[0], -999.0f);
  EXPECT_EQ(result[64], -999.0f);  // the library fills 64 slots only

  // While the USB meter is connected its port cannot be probed: the discovery fails, and the
  // old list goes with it.
  EXPECT_EQ(Discover(), 0);
  // A failed discovery still writes a count of zero and drops the kept rows.
  EXPECT_EQ(count_, 0);
  EXPECT_EQ(spec_->KeptCount(), 0);

  spec_->DisconnectDevice();
  EXPECT_EQ(spec_->GetConnectDeviceCount(), 0);
  EXPECT_EQ(spec_->GetCurrentDevice(), -1);
}

TEST_F(MicroSpecWithMeters, BleMeterConnectsWithoutAComPath) {
  ASSERT_EQ(Discover(), 2);
  spec_->ConnectDevice(1);
  EXPECT_EQ(spec_->GetConnectDeviceCount(), 1);
  // A BLE row has no COM path, and presence is reported as 0 for it.
  EXPECT_EQ(spec_->ComPath(), "");
  EXPECT_EQ(spec_->IsDevicePresent(), 0);
}

TEST_F(MicroSpecWithMeters, UnpluggedUsbMeterIsNoLongerPresent) {
  ASSERT_EQ(Discover(), 2);
  spec_->ConnectDevice(0);
  ASSERT_EQ(spec_->IsDevicePresent(), 1);
  // Unplugging the USB meter in the simulator is seen by the next presence check.
  sim_->unplugUsbMeter(0);
  EXPECT_EQ(spec_->IsDevicePresent(), 0);
}

}  // namespace
