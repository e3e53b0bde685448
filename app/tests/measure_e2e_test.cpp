// The live measurement against the built libmeterlink.so and simulated meters: the meter is
// connected through the list's icon, measured, unplugged and dropped by the presence poll.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "app/History.h"
#include "app/ProDeviceList.h"
#include "app/ProSetting.h"
#include "app/TCustMessageBox.h"
#include "app/forms.h"
#include "app/pro_config.h"
#include "app/program_paths.h"
#include "app/tests/measuring_forms.h"
#include "dataset/measure_table.h"
#include "platform/ui/dialog_runner.h"
#include "platform/ui/screen.h"
#include "platform/ui/speed_button.h"
#include "platform/ui/timer.h"
#include "tools/meter-sim/simulator.h"

namespace fs = std::filesystem;

namespace {

constexpr int kCctColumn = 2;
constexpr int kFlickerHzColumn = 56;

class MeasuringWithMeters : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    const fs::path folder(dir_.path().toStdString());
    fs::create_symlink(METERLINK_SO_PATH, folder / "libmeterlink.so");
    SetProgramFolderForTest(folder);
    SetUserConfigFolderForTest(folder / "user");
    sim_ = std::make_unique<metersim::Simulator>(metersim::DefaultConfig());
    std::string error;
    ASSERT_TRUE(sim_->start(&error)) << error;
    setenv("METERLINK_SYSFS_ROOT", sim_->sysfsRoot().c_str(), 1);
    setenv("METERLINK_DEV_DIR", sim_->devDir().c_str(), 1);
    CreateMeasuringForms();
    ASSERT_TRUE(HistoryForm->microSpec.IsLoaded());
  }
  void TearDown() override {
    DestroyMeasuringForms();
    if (sim_) sim_->stop();
    unsetenv("METERLINK_SYSFS_ROOT");
    unsetenv("METERLINK_DEV_DIR");
    ui::ClearScreenSizeOverride();
    ui::ClearScripts();
    SetProgramFolderForTest(std::nullopt);
    SetUserConfigFolderForTest(std::nullopt);
  }
  // Clicks the connect icon of list row r.
  static void ClickConnect(int row) {
    ProDeviceListForm->DataGridMouseDown(
        Qt::LeftButton,
        QPoint(TProDeviceListForm::kConnectIconX + 5, row * TProDeviceListForm::kRowHeight + 10));
  }

  QTemporaryDir dir_;
  std::unique_ptr<metersim::Simulator> sim_;
};

TEST_F(MeasuringWithMeters, UsbMeterMeasuresAndIsDroppedWhenUnplugged) {
  THistoryForm* f = HistoryForm;
  ProDeviceListForm->FormActivate();
  ASSERT_EQ(ProDeviceListForm->DeviceCount(), 2);
  ASSERT_EQ(ProDeviceListForm->DeviceName(0), QStringLiteral("KVZ-U1 SIM00001"));
  ClickConnect(0);
  ASSERT_EQ(f->microSpec.GetConnectDeviceCount(), 1);
  EXPECT_EQ(f->deviceName, "KVZ-U1 SIM00001");
  EXPECT_FALSE(f->toolButtons[8]->isHidden());
  ProDeviceListForm->FormDeactivate();
  EXPECT_TRUE(f->deviceTimer->Enabled());

  f->proSettings = DefaultProSettings();
  f->proSettings.flicker = 1;
  f->toolCommands[8]();
  ASSERT_EQ(f->measuredCount, 1);
  ASSERT_EQ(f->rowCount, 1);
  EXPECT_EQ(f->measureTable->GetRowCount(), 1);
  const float* params = f->paramTable.Row(0);
  ASSERT_NE(params, nullptr);
  EXPECT_NEAR(params[kCctColumn], 2856.0, 2856.0 * 0.01);
  EXPECT_NEAR(params[kFlickerHzColumn], 100.0, 1.0);

  sim_->unplugUsbMeter(0);
  f->deviceTimerTimer();
  EXPECT_EQ(f->microSpec.GetCurrentDevice(), -1);
  EXPECT_EQ(f->microSpec.GetConnectDeviceCount(), 0);
  EXPECT_FALSE(f->deviceTimer->Enabled());
  EXPECT_TRUE(f->toolButtons[8]->isHidden());
  EXPECT_TRUE(f->toolButtons[9]->isHidden());
  EXPECT_EQ(f->deviceName, "KVZ-U1 SIM00001");
}

TEST_F(MeasuringWithMeters, BleMeterStaysConnectedAcrossPolls) {
  THistoryForm* f = HistoryForm;
  ProDeviceListForm->FormActivate();
  ASSERT_EQ(ProDeviceListForm->DeviceCount(), 2);
  ClickConnect(1);
  ASSERT_EQ(f->microSpec.GetConnectDeviceCount(), 1);
  EXPECT_EQ(f->deviceName, "KVX-B1 SIM00002");
  ProDeviceListForm->FormDeactivate();
  for (int i = 0; i < 3; ++i) f->deviceTimerTimer();
  EXPECT_EQ(f->microSpec.GetCurrentDevice(), 1);
  EXPECT_EQ(f->microSpec.GetConnectDeviceCount(), 1);
  EXPECT_TRUE(f->deviceTimer->Enabled());
  f->toolCommands[8]();
  EXPECT_EQ(f->measuredCount, 1);
}

}  // namespace
