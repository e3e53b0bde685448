// The live measurement against the built libmeterlink.so and simulated meters: the meter is
// connected through the list's icon, measured, unplugged and dropped by the presence poll.
#include <gtest/gtest.h>

#include <QLineEdit>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <ostream>
#include <string>

#include "app/core/pro_config.h"
#include "app/core/program_paths.h"
#include "app/device/ProDeviceList.h"
#include "app/device/ProSetting.h"
#include "app/dialogs/TCustMessageBox.h"
#include "app/forms/forms.h"
#include "app/main_window/History.h"
#include "app/tests/measuring_forms.h"
#include "app/tests/pro_config_writer.h"
#include "dataset/measure_table.h"
#include "platform/ui/click_label.h"
#include "platform/ui/dialog_runner.h"
#include "platform/ui/screen.h"
#include "platform/ui/speed_button.h"
#include "platform/ui/timer.h"
#include "testing/temp_folder.h"
#include "tools/meter-sim/simulator.h"

namespace fs = std::filesystem;

namespace {

constexpr int kCctColumn = 2;
constexpr int kFlickerHzColumn = 56;

class MeasuringWithMeters : public ::testing::Test {
 protected:
  void SetUp() override {
    const fs::path folder = dir_.Root();
    fs::create_symlink(METERLINK_SO_PATH, folder / "libmeterlink.so");
    SetProgramFolderForTest(folder);
    SetUserConfigFolderForTest(folder / "user");
    sim_ = std::make_unique<metersim::Simulator>(metersim::DefaultConfig());
    std::string error;
    ASSERT_TRUE(sim_->start(&error)) << error;
    setenv("METERLINK_SYSFS_ROOT", sim_->sysfsRoot().c_str(), 1);
    setenv("METERLINK_DEV_DIR", sim_->devDir().c_str(), 1);
    CreateMeasuringForms(forms_);
    ASSERT_TRUE(HistoryForm->microSpec.IsLoaded());
  }
  void TearDown() override {
    forms_.FreeAll();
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

  test_support::TempFolder dir_{"measure-e2e"};
  std::unique_ptr<metersim::Simulator> sim_;
  app_test::ScopedForms forms_;
};

TEST_F(MeasuringWithMeters, UsbMeterMeasuresAndIsDroppedWhenUnplugged) {
  THistoryForm* f = HistoryForm;
  ProDeviceListForm->FormActivate();
  ASSERT_EQ(ProDeviceListForm->DeviceCount(), 2);
  ASSERT_EQ(ProDeviceListForm->DeviceName(0), QStringLiteral("KVZ-U1 SIM00001"));
  ClickConnect(0);
  ASSERT_EQ(f->microSpec.GetConnectDeviceCount(), 1);
  EXPECT_EQ(f->deviceName, "KVZ-U1 SIM00001");
  EXPECT_FALSE(f->toolButtons[kMeasureButton]->isHidden());
  ProDeviceListForm->FormDeactivate();
  EXPECT_TRUE(f->deviceTimer->Enabled());

  ProSettings flicker = DefaultProSettings();
  flicker.flicker = 1;
  ASSERT_TRUE(app_test::WriteProConfig(ProConfigPath(), flicker));
  f->toolCommands[kMeasureButton]();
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
  EXPECT_TRUE(f->toolButtons[kMeasureButton]->isHidden());
  EXPECT_TRUE(f->toolButtons[kBackgroundButton]->isHidden());
  EXPECT_EQ(f->deviceName, "KVZ-U1 SIM00001");
}

// The entry of the data set's column for a row, as a number; NaN when empty.
double EntryNumber(int column, int row) {
  const CMeasureTable::Column* entries = HistoryForm->measureTable->GetColumn(column);
  if (entries == nullptr || row >= static_cast<int>(entries->size())) return std::nan("");
  const QString text = QString::fromStdU16String((*entries)[static_cast<size_t>(row)]);
  bool ok = false;
  const double value = QString(text).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
  return ok ? value : std::nan("");
}

TEST_F(MeasuringWithMeters, TheMeterIsAskedWhatTheSettingsSayFromStartAndAfterTheDialog) {
  // Mode bytes of a V1.09 meter: automatic 0x21 or a set time 0x01, plus 24 for flicker and 64
  // for the auxiliary readings.
  constexpr std::uint8_t kAutomatic = 0x21, kSetTime = 0x01, kFlicker = 24, kReadings = 64;
  forms_.FreeAll();
  ProSettings saved = DefaultProSettings();
  saved.flicker = 1;
  ASSERT_TRUE(app_test::WriteProConfig(ProConfigPath(), saved));
  CreateMeasuringForms(forms_);
  THistoryForm* f = HistoryForm;
  ProDeviceListForm->FormActivate();
  ClickConnect(0);
  ASSERT_EQ(f->microSpec.GetConnectDeviceCount(), 1);

  // Straight after start, the list still up: automatic with flicker, as the file says.
  f->toolCommands[kMeasureButton]();
  ASSERT_EQ(f->measuredCount, 1);
  auto asked = sim_->usbSpectrumRequests(0);
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked.back().mode, kAutomatic + kFlicker);
  EXPECT_NEAR(EntryNumber(kColFlickerFrequency, 0), 100.0, 1.0);
  EXPECT_TRUE(std::isnan(EntryNumber(kColTemperature, 0)));

  // The settings dialog's Ok, the list never put away: the readings are asked for and kept.
  ui::PushModalScript([](QDialog&) {
    ProSettingForm->radio_img[2]->Click();
    ProSettingForm->ok_lab->Click();
  });
  ProDeviceListForm->DataGridMouseDown(
      Qt::LeftButton,
      QPoint(TProDeviceListForm::kSettingsIconX + 5, TProDeviceListForm::kRowHeight / 2));
  ASSERT_EQ(ui::PendingScripts(), 0);
  f->toolCommands[kMeasureButton]();
  ASSERT_EQ(f->measuredCount, 2);
  asked = sim_->usbSpectrumRequests(0);
  ASSERT_EQ(asked.size(), 2u);
  EXPECT_EQ(asked.back().mode, kAutomatic + kFlicker + kReadings);
  EXPECT_NEAR(EntryNumber(kColTemperature, 1), 23.25, 0.01);
  EXPECT_NEAR(EntryNumber(kColHumidity, 1), 45.5, 0.01);
  EXPECT_NEAR(EntryNumber(kColFlickerFrequency, 1), 100.0, 1.0);

  // Manual 20 ms, flicker off: the time is set before the trigger.
  ui::PushModalScript([](QDialog&) {
    ProSettingForm->radio_img[1]->Click();
    ProSettingForm->intTime_edit->setText(QStringLiteral("20"));
    ProSettingForm->radio_img[7]->Click();
    ProSettingForm->ok_lab->Click();
  });
  ProDeviceListForm->DataGridMouseDown(
      Qt::LeftButton,
      QPoint(TProDeviceListForm::kSettingsIconX + 5, TProDeviceListForm::kRowHeight / 2));
  f->toolCommands[kMeasureButton]();
  asked = sim_->usbSpectrumRequests(0);
  ASSERT_EQ(asked.size(), 3u);
  EXPECT_EQ(asked.back().mode, kSetTime + kReadings);
  EXPECT_EQ(asked.back().integrationTime, 20);
  EXPECT_TRUE(std::isnan(EntryNumber(kColFlickerFrequency, 2)));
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
  f->toolCommands[kMeasureButton]();
  EXPECT_EQ(f->measuredCount, 1);
}

// The BLE dongle pulled out and plugged in again while its meter is connected: the program
// finds the meter gone in one of three ways, lets it go, and connects and measures it again.
struct ReplugCase {
  const char* name;
  // What notices the loss first: the presence poll, a measurement, or the list opened again.
  enum class Notice { Poll, Measurement, ListOpened } notice;
};

void PrintTo(const ReplugCase& c, std::ostream* out) { *out << c.name; }

class DongleReplugged : public MeasuringWithMeters,
                        public ::testing::WithParamInterface<ReplugCase> {};

TEST_P(DongleReplugged, TheMeterIsLetGoAndConnectsAndMeasuresAgain) {
  using Notice = ReplugCase::Notice;
  const Notice notice = GetParam().notice;
  THistoryForm* f = HistoryForm;
  ProDeviceListForm->FormActivate();
  ASSERT_EQ(ProDeviceListForm->DeviceName(1), QStringLiteral("KVX-B1 SIM00002"));
  ClickConnect(1);
  ASSERT_EQ(f->microSpec.GetConnectDeviceCount(), 1);
  ProDeviceListForm->FormDeactivate();
  ASSERT_TRUE(f->deviceTimer->Enabled());
  f->toolCommands[kMeasureButton]();
  ASSERT_EQ(f->measuredCount, 1);

  std::string error;
  ASSERT_TRUE(sim_->replug(metersim::DefaultConfig(), &error)) << error;
  f->msgShowLabel->clear();
  switch (notice) {
    case Notice::Poll:
      f->deviceTimerTimer();
      EXPECT_TRUE(f->msgShowLabel->text().isEmpty());
      break;
    case Notice::Measurement:
      f->toolCommands[kMeasureButton]();
      EXPECT_EQ(f->measuredCount, 1);
      EXPECT_EQ(f->msgShowLabel->text(), f->msgDeviceNoCtrlText);
      break;
    case Notice::ListOpened:
      ProDeviceListForm->FormActivate();
      break;
  }
  // Not connected any more, in the binding, the library and the tool bar.
  EXPECT_EQ(f->microSpec.GetCurrentDevice(), -1);
  EXPECT_EQ(f->microSpec.GetConnectDeviceCount(), 0);
  EXPECT_TRUE(ProDeviceListForm->GetCurrentDeviceName().isEmpty());
  EXPECT_TRUE(f->toolButtons[kMeasureButton]->isHidden());
  EXPECT_TRUE(f->toolButtons[kBackgroundButton]->isHidden());
  // The list's rows: found again when it was opened, else those it showed before.
  ASSERT_EQ(ProDeviceListForm->DeviceCount(), 2);
  ASSERT_EQ(ProDeviceListForm->DeviceName(1), QStringLiteral("KVX-B1 SIM00002"));
  if (notice != Notice::ListOpened) {
    EXPECT_FALSE(f->deviceTimer->Enabled());
    // Put away while nothing is connected, the poll stays off.
    ProDeviceListForm->FormDeactivate();
    EXPECT_FALSE(f->deviceTimer->Enabled());
  }

  // The list's connect icon connects it through the dongle that is back.
  f->msgShowLabel->clear();
  ClickConnect(1);
  ASSERT_EQ(f->microSpec.GetConnectDeviceCount(), 1);
  EXPECT_EQ(f->microSpec.GetCurrentDevice(), 1);
  EXPECT_TRUE(f->msgShowLabel->text().isEmpty());
  EXPECT_EQ(sim_->dongleLinkCount(), 1);
  EXPECT_FALSE(f->toolButtons[kMeasureButton]->isHidden());
  ProDeviceListForm->FormDeactivate();
  EXPECT_TRUE(f->deviceTimer->Enabled());
  f->deviceTimerTimer();
  EXPECT_EQ(f->microSpec.GetCurrentDevice(), 1);
  f->toolCommands[kMeasureButton]();
  ASSERT_EQ(f->measuredCount, 2);
  const float* params = f->paramTable.Row(1);
  ASSERT_NE(params, nullptr);
  EXPECT_NEAR(params[kCctColumn], 2856.0, 2856.0 * 0.01);
}

INSTANTIATE_TEST_SUITE_P(
    WhatNoticesIt, DongleReplugged,
    ::testing::Values(ReplugCase{"ThePresencePoll", ReplugCase::Notice::Poll},
                      ReplugCase{"AMeasurement", ReplugCase::Notice::Measurement},
                      ReplugCase{"TheListOpenedAgain", ReplugCase::Notice::ListOpened}),
    [](const ::testing::TestParamInfo<ReplugCase>& info) { return info.param.name; });

}  // namespace
