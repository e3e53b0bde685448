// Measuring with a connected meter, headless, against the stand-in device library: the live
// measurement, the background mode, the presence poll, the device list and the settings file.
#include <gtest/gtest.h>

#include <QListWidget>

#include <QCoreApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMouseEvent>
#include <QValidator>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include "app/core/pro_config.h"
#include "app/core/program_paths.h"
#include "app/device/ProDeviceList.h"
#include "app/device/ProSetting.h"
#include "app/dialogs/FolderSel.h"
#include "app/dialogs/Option.h"
#include "app/dialogs/TCustMessageBox.h"
#include "app/forms/forms.h"
#include "app/main_window/History.h"
#include "app/tests/fake_meterlink_control.h"
#include "app/tests/measuring_forms.h"
#include "components/TCustBtn.h"
#include "components/TTM30Histogram.h"
#include "dataset/limits.h"
#include "dataset/measure_table.h"
#include "dataset/tests/meter_file_writer.h"
#include "meterlink/meterlink.h"
#include "platform/ui/click_label.h"
#include "platform/ui/dialog_runner.h"
#include "platform/ui/screen.h"
#include "platform/ui/speed_button.h"
#include "platform/ui/timer.h"
#include "testing/temp_folder.h"

namespace fs = std::filesystem;

namespace {

// A spectrum that rises in a straight line: 0.2 at index 0 plus 0.002 per index, all multiplied by
// scale. With scale 1 it gives 0.2 at index 0 and 0.4 at index 100. No value is zero, unlike the
// all-zero spectrum that FailedOrEmptyMeasurementAddsNoRow expects to be refused.
std::vector<float> LampSpectrum(float scale = 1.0f) {
  std::vector<float> values(kSpectrumWidth);
  for (int i = 0; i < kSpectrumWidth; ++i)
    values[static_cast<size_t>(i)] = scale * (0.2f + 0.002f * static_cast<float>(i));
  return values;
}

// Copies a row over the table's full width. A missing row gives an empty vector, so a comparison
// fails instead of reading through a null pointer.
std::vector<float> RowOf(const FloatRowTable& table, int row) {
  const float* values = table.Row(row);
  return values == nullptr ? std::vector<float>()
                           : std::vector<float>(values, values + table.Width());
}

std::u16string Entry(const CMeasureTable& table, int column, int row) {
  const CMeasureTable::Column* entries = table.GetColumn(column);
  return entries != nullptr && row < static_cast<int>(entries->size())
             ? (*entries)[static_cast<size_t>(row)]
             : u"<none>";
}

// Counts every occurrence, overlapping ones too, since each search resumes one character after the
// last hit. "connect 0" is also found inside "disconnect 0", so callers clear the log after any
// disconnect they do not want counted.
int Count(const std::string& log, const std::string& what) {
  int n = 0;
  for (size_t at = log.find(what); at != std::string::npos; at = log.find(what, at + 1)) ++n;
  return n;
}

// SetUp links the library at FAKE_METERLINK_PATH into a temporary program folder as
// libmeterlink.so, which microSpec then loads, and opens the same file through fake_ to set
// results and read its call log. The notice texts are replaced with short fixed strings so tests
// compare them exactly.
class Measuring : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = dir_.Root();
    fs::create_symlink(FAKE_METERLINK_PATH, folder_ / "libmeterlink.so");
    SetProgramFolderForTest(folder_);
    SetUserConfigFolderForTest(folder_ / "user");
    fake_ = std::make_unique<FakeMeterlink>((folder_ / "libmeterlink.so").string());
    ASSERT_TRUE(fake_->Loaded());
    fake_->SetSpectrum(LampSpectrum().data());
    CreateMeasuringForms(forms_);
    ASSERT_TRUE(F()->microSpec.IsLoaded());
    F()->msgDeviceNoCtrlText = QStringLiteral("no answer");
    F()->msgTableFullText = QStringLiteral("table full");
    F()->flickerOutRangeTitleText = QStringLiteral("flicker below 5 Hz");
    F()->flickerOutRangeMsgText = QStringLiteral("Flicker");
    F()->enterText = QStringLiteral("OK");
    F()->proSettings = DefaultProSettings();
    // The log is cleared last, so calls made while the forms were created do not show up in any
    // test's log.
    fake_->ClearLog();
  }
  void TearDown() override {
    forms_.FreeAll();
    fake_.reset();
    ui::ClearScreenSizeOverride();
    ui::ClearScripts();
    SetProgramFolderForTest(std::nullopt);
    SetUserConfigFolderForTest(std::nullopt);
  }
  THistoryForm* F() const { return HistoryForm; }
  TProDeviceListForm* L() const { return ProDeviceListForm; }
  // A hidden label counts as no notice, so text left on it from an earlier call is ignored.
  QString Notice() const {
    return F()->msgShowLabel->isHidden() ? QString() : F()->msgShowLabel->text();
  }
  std::string ConfigBytes() const {
    std::ifstream in(folder_ / "ConfigPro.dat", std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  void WriteConfig(const std::string& bytes) const {
    std::ofstream(folder_ / "ConfigPro.dat", std::ios::binary) << bytes;
  }
  // The point at x on list row r.
  static QPoint OnRow(int x, int row) {
    // Aims at the vertical middle of the row. For example, row 2 is 2 * kRowHeight + kRowHeight /
    // 2.
    return QPoint(x, row * TProDeviceListForm::kRowHeight + TProDeviceListForm::kRowHeight / 2);
  }
  // As the main window shows the meter: list row `row` connected, with the presence poll running
  // and tool buttons 8 and 9 shown; or, for row -1, none, the poll stopped and both hidden.
  void ExpectMeterRow(int row) const {
    const bool none = row < 0;
    EXPECT_EQ(F()->microSpec.GetCurrentDevice(), row);
    EXPECT_EQ(F()->deviceTimer->Enabled(), !none);
    EXPECT_EQ(F()->toolButtons[kMeasureButton]->isHidden(), none);
    EXPECT_EQ(F()->toolButtons[kBackgroundButton]->isHidden(), none);
  }
  // Two meters: a USB one at list row 0 with port ttyACM0, and a BLE one at row 1. FormActivate
  // runs the discovery that fills the list.
  void ListMeters() {
    fake_->Add("KVZ-U1 SIM00001", METERLINK_TYPE_USB);
    fake_->SetComPath(0, "ttyACM0");
    fake_->Add("KVX-B1 SIM00002", METERLINK_TYPE_BLE);
    L()->FormActivate();
    ASSERT_EQ(L()->DeviceCount(), 2);
  }

  test_support::TempFolder dir_{"measure"};
  fs::path folder_;
  std::unique_ptr<FakeMeterlink> fake_;
  app_test::ScopedForms forms_;
};

// Each case writes the file and empties proSettings, so the logged call can only come from reading
// the file. The expected calls read as device, then time (0 when automatic), then temperature and
// humidity, precision and flicker.
TEST_F(Measuring, IntegrationTimeAndSwitchesReachTheLibrary) {
  // Every measurement reads the file, whatever the main window held before.
  struct Case {
    const char* name;
    std::string file;
    const char* call;
  };
  const Case cases[] = {
      {"automatic", EncodeProSettings({1, 0, 0, 0, 20}), "spectrum 0 0 0 0 0"},
      {"manual 20, all switches", EncodeProSettings({0, 1, 1, 1, 20}), "spectrum 0 20 1 1 1"},
      {"manual 70000", std::string("\0\0\0\x70\x11\x01\0\0", 8), "spectrum 0 16000 0 0 0"},
      {"negative time", std::string("\0\x02\0\xff\xff\xff\xff\x07", 8), "spectrum 0 6 1 0 1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteConfig(c.file);
    F()->proSettings = ProSettings{};
    fake_->ClearLog();
    F()->MeasureClick();
    EXPECT_NE(fake_->Log().find(std::string(c.call) + "\n"), std::string::npos) << fake_->Log();
  }
  EXPECT_EQ(F()->measuredCount, 4);
}

// The forms are made again for every case, so the settings are checked as they were read when the
// forms were built.
TEST_F(Measuring, TheFirstMeasurementAfterStartUsesTheSettingsFile) {
  struct Case {
    const char* name;
    bool file;
    std::string bytes;
    ProSettings expected;
    const char* call;
  };
  // A missing file and an empty one both give the defaults here, whereas LoadProSettings keeps the
  // earlier values for an empty file. A one-byte file keeps the defaults for every field it lacks.
  const Case cases[] = {
      {"missing: the defaults", false, "", {1, 0, 0, 0, 6}, "spectrum 0 0 0 0 0"},
      {"empty: the defaults", true, "", {1, 0, 0, 0, 6}, "spectrum 0 0 0 0 0"},
      {"automatic with flicker",
       true,
       EncodeProSettings({1, 0, 0, 1, 6}),
       {1, 0, 0, 1, 6},
       "spectrum 0 0 0 0 1"},
      {"manual 20 with the readings",
       true,
       EncodeProSettings({0, 1, 0, 0, 20}),
       {0, 1, 0, 0, 20},
       "spectrum 0 20 1 0 0"},
      {"manual, the rest left out",
       true,
       std::string("\0", 1),
       {0, 0, 0, 0, 6},
       "spectrum 0 6 0 0 0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    forms_.FreeAll();
    fs::remove(folder_ / "ConfigPro.dat");
    if (c.file) WriteConfig(c.bytes);
    CreateMeasuringForms(forms_);
    // Held from the start, before anything measures or the device list is ever shown.
    const ProSettings& s = F()->proSettings;
    EXPECT_EQ(s.automaticIntegration, c.expected.automaticIntegration);
    EXPECT_EQ(s.temperatureHumidity, c.expected.temperatureHumidity);
    EXPECT_EQ(s.precision, c.expected.precision);
    EXPECT_EQ(s.flicker, c.expected.flicker);
    EXPECT_EQ(s.integrationTime, c.expected.integrationTime);
    fake_->ClearLog();
    F()->MeasureClick();
    EXPECT_NE(fake_->Log().find(std::string(c.call) + "\n"), std::string::npos) << fake_->Log();
    EXPECT_EQ(F()->measuredCount, 1);
  }
}

TEST_F(Measuring, SettingsDialogOkReachesTheNextMeasurementWhileTheListStaysUp) {
  F()->setEnabled(true);
  ListMeters();
  // x 35 falls inside the connect icon, which covers x 30 to 47, and x 60 inside the settings
  // icon, which covers 55 to 72; ListClicksByPosition checks both ranges.
  L()->DataGridMouseDown(Qt::LeftButton, OnRow(35, 0));
  // Showing the list stops the presence poll; it restarts only when the list is put away.
  F()->toolCommands[kDeviceListButton]();
  ASSERT_TRUE(L()->isVisible());
  ASSERT_FALSE(F()->deviceTimer->Enabled());
  // Delivers a left press at (2, 2) straight to the widget. sendEvent is synchronous, so its
  // effects can be checked on the next line.
  auto pressOn = [](QWidget* widget) {
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(2, 2), widget->mapToGlobal(QPointF(2, 2)),
                      Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &press);
  };
  // Temperature and humidity on, flicker on, Ok; a click on the main window meanwhile is
  // held off by the dialog and leaves the list up.
  ui::PushModalScript([&](QDialog&) {
    pressOn(F()->DataGrid->viewport());
    EXPECT_TRUE(L()->isVisible());
    ProSettingForm->radio_img[2]->Click();
    ProSettingForm->radio_img[6]->Click();
    ProSettingForm->ok_lab->Click();
  });
  // The settings icon opens the dialog, and the pushed script runs while it is modal.
  L()->DataGridMouseDown(Qt::LeftButton, OnRow(60, 0));
  // No scripts remain, which shows the dialog did run.
  ASSERT_EQ(ui::PendingScripts(), 0);
  EXPECT_EQ(F()->proSettings.temperatureHumidity, 1);
  EXPECT_EQ(F()->proSettings.flicker, 1);
  EXPECT_EQ(F()->proSettings.automaticIntegration, 1);
  ASSERT_TRUE(L()->isVisible());
  fake_->ClearLog();
  F()->toolCommands[kMeasureButton]();
  // The expected call is automatic (time 0) with temperature and humidity and flicker on. The list
  // is still up, so the dialog's Ok handed the settings over by itself, without the list being put
  // away.
  EXPECT_NE(fake_->Log().find("spectrum 0 0 1 0 1\n"), std::string::npos) << fake_->Log();

  // A click on the list itself keeps it; one on the main window puts it away and polls again.
  pressOn(L());
  // A press on the list itself is not taken as a click elsewhere.
  EXPECT_TRUE(L()->isVisible());
  pressOn(F()->DataGrid->viewport());
  EXPECT_FALSE(L()->isVisible());
  EXPECT_TRUE(F()->deviceTimer->Enabled());
  // The press on tool button 7 puts it away, and the button's click must not bring it back.
  F()->toolCommands[kDeviceListButton]();  // taken for the click that goes with the press just made
  EXPECT_FALSE(L()->isVisible());
  F()->toolCommands[kDeviceListButton]();
  ASSERT_TRUE(L()->isVisible());
  pressOn(F()->toolButtons[kDeviceListButton]);
  EXPECT_FALSE(L()->isVisible());
  F()->toolCommands[kDeviceListButton]();
  EXPECT_FALSE(L()->isVisible());
  // Put away, the list watches the main window's clicks no more.
  F()->deviceTimer->SetEnabled(false);
  // Had the list still reacted to the main window's presses, this one would have turned the poll
  // back on, as putting it away did above.
  pressOn(F()->DataGrid->viewport());
  EXPECT_FALSE(F()->deviceTimer->Enabled());
}

TEST_F(Measuring, DeviceSettingsThatCannotBeSavedStillReachTheMeasurement) {
  F()->setEnabled(true);
  ListMeters();
  L()->DataGridMouseDown(Qt::LeftButton, OnRow(35, 0));
  F()->toolCommands[kDeviceListButton]();
  ASSERT_TRUE(L()->isVisible());
  // A folder at the file's name: the save fails and says so.
  fs::remove(folder_ / "ConfigPro.dat");
  fs::create_directories(folder_ / "ConfigPro.dat");
  QString told;
  ui::PushModalScript([](QDialog&) {
    ProSettingForm->radio_img[2]->Click();
    ProSettingForm->radio_img[6]->Click();
    ProSettingForm->ok_lab->Click();
  });
  // The second script answers the error box: it records the message text and closes the box with
  // button1.
  ui::PushModalScript([&told](QDialog&) {
    told = MessageForm->messageLabel->text();
    MessageForm->button1->titleLabel()->Click();
  });
  L()->DataGridMouseDown(Qt::LeftButton, OnRow(60, 0));
  ASSERT_EQ(ui::PendingScripts(), 0);
  EXPECT_TRUE(told.contains(QStringLiteral("ConfigPro.dat"))) << told.toStdString();
  EXPECT_TRUE(fs::is_directory(folder_ / "ConfigPro.dat"));
  fake_->ClearLog();
  F()->toolCommands[kMeasureButton]();
  // The settings still reach the measurement from memory even though they were not saved.
  EXPECT_NE(fake_->Log().find("spectrum 0 0 1 0 1\n"), std::string::npos) << fake_->Log();
  fs::remove_all(folder_ / "ConfigPro.dat");
}

TEST_F(Measuring, NewRowComesBeforeTheStandardLightRows) {
  // The grid needs a real viewport size for the checks on TopRow and CellRect, so the form is
  // shown and its layout events are processed.
  F()->show();  // the grid has its room on the screen
  QCoreApplication::processEvents();
  // Two measured rows and two standard lights chosen in the options (A at 1000 lx, D65 at 250 lx).
  forms_.Make(OptionForm);
  OptionForm->lstBox_UseStdIllumiant->clear();
  const std::pair<int, int> lights[] = {{0, 1000}, {5, 250}};
  for (int i = 0; i < 2; ++i) {
    OptionForm->stdLightIds[i] = lights[i].first;
    OptionForm->stdLightLux[i] = lights[i].second;
    OptionForm->lstBox_UseStdIllumiant->addItem(QString("light %1").arg(i));
  }
  OptionForm->stdLightCount = 2;
  for (int r = 0; r < 2; ++r) {
    // Rows 0 and 1 are put straight into every table, with spectra filled with 10 and 11 and
    // parameters with 100 and 101, so each table holds two measured rows before the lights are
    // added.
    ASSERT_TRUE(
        F()->measureTable->AddDeviceMeasurement(r, false, 1.7e9, 25, 50, -1, -1, -1, "KVZ"));
    F()->rowFileNames.emplace_back();
    ASSERT_TRUE(F()->spectraTable.PutRow(
        std::vector<float>(kSpectrumWidth, 10.0f + static_cast<float>(r)), r));
    ASSERT_TRUE(F()->paramTable.PutRow(
        std::vector<float>(static_cast<size_t>(F()->paramCount), 100.0f + static_cast<float>(r)),
        r));
  }
  // Both counters are set by hand because the rows bypassed MeasureClick.
  F()->measuredCount = 2;
  F()->dataPresent = 1;
  // The lights become rows 2 and 3 of the spectra and parameter tables, and rowCount rises to 4.
  // measureTable stays at two rows.
  F()->AddStandardLightRows();
  ASSERT_EQ(F()->rowCount, 4);
  // The light rows are copied before measuring, to show they move down by one without being
  // recomputed differently.
  const std::vector<float> lightSpectrum0 = RowOf(F()->spectraTable, 2);
  const std::vector<float> lightSpectrum1 = RowOf(F()->spectraTable, 3);
  const std::vector<float> lightParams0 = RowOf(F()->paramTable, 2);
  const std::vector<float> lightParams1 = RowOf(F()->paramTable, 3);

  F()->MeasureClick();

  EXPECT_EQ(F()->measuredCount, 3);
  EXPECT_EQ(F()->stdLightCount, 2);
  EXPECT_EQ(F()->rowCount, 5);
  // measureTable counts measured rows only: 3, while rowCount includes the two lights and is 5.
  EXPECT_EQ(F()->measureTable->GetRowCount(), 3);
  ASSERT_EQ(F()->rowFileNames.size(), 3u);
  EXPECT_TRUE(F()->rowFileNames[2].empty());
  // Row 1 is left alone, and the measured spectrum lands at index 2, the old measuredCount, ahead
  // of the lights.
  EXPECT_EQ(RowOf(F()->spectraTable, 1), std::vector<float>(kSpectrumWidth, 11.0f));
  EXPECT_EQ(RowOf(F()->spectraTable, 2), LampSpectrum());
  // The lights follow the new row, computed as before.
  EXPECT_EQ(RowOf(F()->spectraTable, 3), lightSpectrum0);
  EXPECT_EQ(RowOf(F()->spectraTable, 4), lightSpectrum1);
  EXPECT_EQ(RowOf(F()->paramTable, 1)[0], 101.0f);
  EXPECT_EQ(RowOf(F()->paramTable, 3), lightParams0);
  EXPECT_EQ(RowOf(F()->paramTable, 4), lightParams1);
  // The new row was evaluated: a warm lamp.
  const std::vector<float> params = RowOf(F()->paramTable, 2);
  // Index 2 is the column measure_e2e_test.cpp reads as the colour temperature.
  EXPECT_GT(params[2], 2000.0f);
  EXPECT_LT(params[2], 20000.0f);
  // The grid shows the five rows; with room for them, the rows before the new one stay on view.
  EXPECT_EQ(F()->DataGrid->RowCount(), 1 + 5 + 4);
  // TopRow 1 is the first data row under the header, so no scrolling happened.
  EXPECT_EQ(F()->DataGrid->TopRow(), 1);
  for (int r = 1; r <= 3; ++r) EXPECT_FALSE(F()->DataGrid->CellRect(5, r).isEmpty()) << r;
  // ... and made it the current row, the one the charts show.
  EXPECT_EQ(F()->gridRow, 3);
  EXPECT_EQ(F()->DataGrid->Row(), 3);
  EXPECT_EQ(Entry(*F()->measureTable, kColPcMeasurement, 2), u"YES");
  // Every chart shows the new row, the TM-30 chart too.
  const auto bars = [this] {
    std::vector<double> values;
    for (const chart::ChartPoint& p : F()->tm30Chart->Bars()->Points()) values.push_back(p.y);
    return values;
  };
  // The bars as drawn right after the measurement must equal those from plotting row 2 explicitly,
  // so the TM-30 chart already showed the new row.
  const std::vector<double> shown = bars();
  F()->PlotTM30Chart(2);
  EXPECT_FALSE(shown.empty());
  EXPECT_EQ(shown, bars());
}

// Each new row is brought on view by scrolling no further than it needs: the earlier rows stay
// above it as long as they fit.
TEST_F(Measuring, MeasurementsScrollOnlyAsFarAsTheNewRowNeeds) {
  F()->show();
  QCoreApplication::processEvents();
  const ui::TStringGrid& grid = *F()->DataGrid;
  int scrolled = 0;
  for (int n = 1; n <= 20; ++n) {
    SCOPED_TRACE(n);
    F()->MeasureClick();
    ASSERT_EQ(F()->measuredCount, n);
    // The first row from which rows up to the new one fit under the header.
    const int room = grid.viewport()->height() - grid.RowHeight(0);
    // Finds the smallest top such that rows top to n fit: (n - top + 1) * row height <= room. For
    // example, with room 200 and rows 20 high, n = 12 needs 240, so top moves to 3 and ten rows
    // fill 200 exactly.
    int top = 1;
    while (top < n && (n - top + 1) * grid.RowHeight(1) > room) ++top;
    EXPECT_EQ(grid.TopRow(), top);
    const QRect newRow = grid.CellRect(5, n);
    EXPECT_FALSE(newRow.isEmpty());
    // The new row's bottom lies within the viewport, so it is fully on view.
    EXPECT_LE(newRow.bottom(), grid.viewport()->height());
    if (top > 1) ++scrolled;
  }
  // Twenty rows do not fit: the later measurements did scroll.
  EXPECT_GT(scrolled, 0);
}

TEST_F(Measuring, FlickerWarningFollowsTheStoredRow) {
  struct Case {
    float hz;
    bool warns;
  };
  // Of these values only 3 Hz warns. Zero, exactly 5, and -999 and -9999 do not.
  for (const Case c : {Case{3.0f, true}, Case{0.0f, false}, Case{5.0f, false}, Case{-999.0f, false},
                       Case{-9999.0f, false}}) {
    SCOPED_TRACE(c.hz);
    // Slot 41 is the flicker frequency reading, as MissingAndBrokenReadingsLeaveEmptyEntries shows
    // by finding 100 from it in parameter 56.
    fake_->SetResultSlot(41, c.hz);
    const int before = F()->measuredCount;
    bool shown = false;
    if (c.warns) {
      ui::PushModalScript([&](QDialog&) {
        shown = true;
        // The row is already stored when the warning shows.
        EXPECT_EQ(F()->measureTable->GetRowCount(), before + 1);
        EXPECT_EQ(RowOf(F()->spectraTable, before), LampSpectrum());
        EXPECT_EQ(MessageForm->messageLabel->text(), F()->flickerOutRangeTitleText);
        EXPECT_EQ(MessageForm->windowTitle(), F()->flickerOutRangeMsgText);
        EXPECT_TRUE(MessageForm->button0->isHidden());
      });
    }
    // An unchanged count of unscripted showings means the only dialog that appeared was the
    // scripted warning, and none appeared when no warning was expected.
    const int unscripted = ui::UnscriptedShowings();
    F()->MeasureClick();
    EXPECT_EQ(shown, c.warns);
    EXPECT_EQ(ui::UnscriptedShowings(), unscripted);
    EXPECT_EQ(ui::PendingScripts(), 0);
    // A row that triggers the warning is still kept.
    EXPECT_EQ(F()->measuredCount, before + 1);
  }
}

TEST_F(Measuring, MissingAndBrokenReadingsLeaveEmptyEntries) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  // Each bad value is put into all five reading slots, 37 to 41, which feed temperature, humidity
  // and the three flicker entries in that order.
  for (float bad : {-9999.0f, nan, inf, -inf}) {
    SCOPED_TRACE(bad);
    for (int slot = 37; slot <= 41; ++slot) fake_->SetResultSlot(slot, bad);
    const int row = F()->measuredCount;
    F()->MeasureClick();
    ASSERT_EQ(F()->measuredCount, row + 1);
    for (int column : {kColTemperature, kColHumidity, kColFlickerPercent, kColFlickerIndex,
                       kColFlickerFrequency}) {
      EXPECT_EQ(Entry(*F()->measureTable, column, row), u"") << column;
    }
    const std::vector<float> params = RowOf(F()->paramTable, row);
    // The last three parameters are the flicker values at indices 54 to 56, checked by index
    // below. Each becomes kMissingValue rather than the bad number.
    for (int k = 1; k <= 3; ++k)
      EXPECT_EQ(params[params.size() - static_cast<size_t>(k)], kMissingValue);
  }
  // Valid readings are kept and the flicker values reach the parameter row.
  fake_->SetResultSlot(37, 23.5f);
  fake_->SetResultSlot(38, 45.0f);
  fake_->SetResultSlot(39, 12.5f);
  fake_->SetResultSlot(40, 0.25f);
  fake_->SetResultSlot(41, 100.0f);
  const int row = F()->measuredCount;
  F()->MeasureClick();
  EXPECT_EQ(Entry(*F()->measureTable, kColTemperature, row), u"23.5");
  // 45.0 is written as "45", without trailing zeros.
  EXPECT_EQ(Entry(*F()->measureTable, kColHumidity, row), u"45");
  const std::vector<float> params = RowOf(F()->paramTable, row);
  EXPECT_EQ(params[54], 12.5f);
  EXPECT_EQ(params[55], 0.25f);
  EXPECT_EQ(params[56], 100.0f);
  // The spectra table keeps exactly as many rows as the data set after all the earlier rows.
  EXPECT_EQ(F()->spectraTable.UsedRows(), F()->measureTable->GetRowCount());
}

TEST_F(Measuring, OddSpectraKeepTheTablesInStep) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  struct Case {
    const char* name;
    std::vector<float> values;
  };
  std::vector<float> withNan = LampSpectrum();
  withNan[200] = nan;
  std::vector<float> withInf = LampSpectrum();
  withInf[10] = inf;
  std::vector<float> spike(kSpectrumWidth, 0.0f);
  spike[175] = 3.0f;
  // Unlike the all-zero spectrum, each of these adds a row, and every table must grow by exactly
  // one row per measurement.
  const Case cases[] = {
      {"a NaN", withNan},
      {"an infinity", withInf},
      {"all negative", std::vector<float>(kSpectrumWidth, -1.0f)},
      {"huge", std::vector<float>(kSpectrumWidth, 1e30f)},
      {"one spike", spike},
      {"all NaN", std::vector<float>(kSpectrumWidth, nan)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fake_->SetSpectrum(c.values.data());
    F()->MeasureClick();
    const int n = F()->measuredCount;
    EXPECT_EQ(F()->rowCount, n);
    EXPECT_EQ(F()->measureTable->GetRowCount(), n);
    EXPECT_EQ(F()->spectraTable.UsedRows(), n);
    EXPECT_EQ(F()->paramTable.UsedRows(), n);
    EXPECT_EQ(static_cast<int>(F()->rowFileNames.size()), n);
  }
  EXPECT_EQ(F()->measuredCount, 6);
}

TEST_F(Measuring, FullDataSetDoesNotAskTheMeter) {
  // Setting only the counter fills the set; the refusal comes before the library is asked.
  F()->measuredCount = kMaxSavedRows;
  F()->MeasureClick();
  EXPECT_EQ(fake_->Log().find("spectrum"), std::string::npos);
  EXPECT_EQ(Notice(), QStringLiteral("table full"));
  EXPECT_EQ(F()->measuredCount, kMaxSavedRows);
  // measureTable is still empty, which shows that no row was added despite the count.
  EXPECT_EQ(F()->measureTable->GetRowCount(), 0);
  EXPECT_TRUE(F()->rowFileNames.empty());
}

// However its rows come, the data set holds no more than a file can: the folder picker loads up
// to kMaxSavedRows rows and names the files it leaves out, as it names files it cannot load, and
// a live measurement into a full set is refused with a notice that counts the rows it holds.
TEST_F(Measuring, PickerAndMeasurementStopAtTheRowsAFileHolds) {
  forms_.Make(FolderSelect);
  F()->msgTableFullText = QStringLiteral("full: %1 measurements");
  const fs::path meterFolder = folder_ / "meter";
  fs::create_directories(meterFolder);
  // Writes kMaxSavedRows + 1 files, named f0000 to f0999 with four zero-padded digits. Each holds
  // one point whose spectrum is scaled 1 to 5 in turn.
  for (int f = 0; f < kMaxSavedRows + 1; ++f) {
    MeterFile file;
    file.lineEnd = "";  // one long first line, as the picker lists
    MeterPoint point;
    point.spectrum = ::LampSpectrum(1 + f % 5);
    file.points = {point};
    const QString name = QStringLiteral("f%1.TXT").arg(f, 4, 10, QLatin1Char('0'));
    std::ofstream(meterFolder / name.toStdString(), std::ios::binary) << MeterFileText(file);
  }
  struct Case {
    int files;     // ticked in the picker, from the first
    int loaded;    // rows after the load
    int measured;  // rows after one measurement
  };
  // Worked cases: 998 ticked files load 998 rows and one measurement makes 999. 999 files fill the
  // set, so the measurement is refused. 1000 files still load 999, and f0999.TXT is named as left
  // out.
  const Case cases[] = {{998, 998, 999}, {999, 999, 999}, {1000, 999, 999}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.files);
    // The tree is filled again for each case, and files are ticked from the first.
    FolderSelect->FillTree(meterFolder);
    ASSERT_EQ(FolderSelect->CheckListBox->count(), kMaxSavedRows + 1);
    for (int i = 0; i < FolderSelect->CheckListBox->count(); ++i) {
      FolderSelect->CheckListBox->item(i)->setCheckState(i < c.files ? Qt::Checked : Qt::Unchecked);
    }
    // Scripts left from the previous case are dropped, since the message-box script goes unused
    // when no box appears.
    ui::ClearScripts();
    // The picker's script presses button 1 to load. The next script records a message box's text
    // only if the dialog shown is a QMessageBox.
    ui::PushModalScript([](QDialog&) { FolderSelect->buttons[1]->titleLabel()->Click(); });
    QString box;
    ui::PushModalScript([&box](QDialog& dialog) {
      if (const auto* shown = qobject_cast<QMessageBox*>(&dialog)) box = shown->text();
    });
    F()->NewFileClick();
    // NewFileClick replaces the data set rather than adding to it: 999 rows after a case that
    // already ended at 999.
    EXPECT_EQ(F()->measuredCount, c.loaded);
    EXPECT_EQ(F()->measureTable->GetRowCount(), c.loaded);
    EXPECT_EQ(static_cast<int>(F()->rowFileNames.size()), c.loaded);
    if (c.files > kMaxSavedRows) {
      EXPECT_EQ(box, "These files were not loaded:\n" +
                         QString::fromStdString((meterFolder / "f0999.TXT").string()) +
                         ": would exceed 999 rows");
    } else {
      EXPECT_TRUE(box.isEmpty()) << box.toStdString();
    }

    F()->msgShowLabel->clear();
    fake_->ClearLog();
    F()->MeasureClick();
    EXPECT_EQ(F()->measuredCount, c.measured);
    EXPECT_EQ(F()->measureTable->GetRowCount(), c.measured);
    // The measurement is refused exactly when the load already filled the set.
    const bool refused = c.loaded == kMaxSavedRows;
    EXPECT_EQ(fake_->Log().find("spectrum") == std::string::npos, refused);
    // The %1 in the notice text is replaced by the number of rows held.
    EXPECT_EQ(Notice(), refused ? QStringLiteral("full: 999 measurements") : QString());
    // The next one finds the set full in every case.
    F()->msgShowLabel->clear();
    F()->MeasureClick();
    EXPECT_EQ(F()->measuredCount, kMaxSavedRows);
    EXPECT_EQ(Notice(), QStringLiteral("full: 999 measurements"));
  }
}

TEST_F(Measuring, FailedOrEmptyMeasurementAddsNoRow) {
  struct Case {
    const char* name;
    int code;
    bool zeros;
  };
  // Library code 255 is a failed measurement. A successful call that returns an all-zero spectrum
  // is also refused, and both show the "no answer" notice.
  for (const Case c : {Case{"library code 255", 255, false}, Case{"success with zeros", 0, true}}) {
    SCOPED_TRACE(c.name);
    fake_->SetSpectrumResult(c.code);
    const std::vector<float> zeros(kSpectrumWidth, 0.0f);
    fake_->SetSpectrum(c.zeros ? zeros.data() : LampSpectrum().data());
    // What a pulled-out meter also reports: a flicker frequency under 5 Hz.
    fake_->SetResultSlot(41, 2.0f);
    F()->msgShowLabel->hide();
    const int unscripted = ui::UnscriptedShowings();
    F()->MeasureClick();
    EXPECT_NE(fake_->Log().find("spectrum"), std::string::npos);
    EXPECT_EQ(F()->measuredCount, 0);
    EXPECT_EQ(F()->rowCount, 0);
    EXPECT_EQ(F()->measureTable->GetRowCount(), 0);
    EXPECT_EQ(F()->spectraTable.UsedRows(), 0);
    EXPECT_TRUE(F()->rowFileNames.empty());
    EXPECT_EQ(F()->dataPresent, 0);
    // Flicker under 5 Hz would normally show a warning. With no unscripted dialog, the refused
    // measurement stops before that warning.
    EXPECT_EQ(ui::UnscriptedShowings(), unscripted);
    EXPECT_EQ(Notice(), QStringLiteral("no answer"));
  }
}

TEST_F(Measuring, RowTheTablesRefuseAddsNothing) {
  // A spectra table wider than a spectrum refuses the new row.
  F()->spectraTable.Init(-1, -1, -1, kSpectrumWidth + 1, 0, -1, true);
  // The library call succeeds here; the refusal comes from the spectra table alone.
  fake_->SetSpectrumResult(0);
  fake_->SetSpectrum(LampSpectrum().data());
  F()->MeasureClick();
  EXPECT_NE(fake_->Log().find("spectrum"), std::string::npos);
  // A row the tables refuse is reported with the table-full notice, not "no answer".
  EXPECT_EQ(Notice(), QStringLiteral("table full"));
  EXPECT_EQ(F()->measuredCount, 0);
  EXPECT_EQ(F()->rowCount, 0);
  EXPECT_EQ(F()->measureTable->GetRowCount(), 0);
  EXPECT_EQ(F()->measureTable->GetFileCount(), 0);
  EXPECT_EQ(F()->spectraTable.UsedRows(), 0);
  EXPECT_EQ(F()->paramTable.UsedRows(), 0);
  EXPECT_TRUE(F()->rowFileNames.empty());
  EXPECT_EQ(F()->dataPresent, 0);
}

TEST_F(Measuring, BackgroundModeCapturesOnEveryTurnOn) {
  const QPixmap normal = F()->toolButtons[kBackgroundButton]->Glyph();
  // Four presses turn the mode on, off, on and off. Every turn on logs a fresh capture ("bg 0")
  // and then "usebg 1 0", and every turn off logs "usebg 0 0", so a capture is never reused.
  for (int i = 0; i < 4; ++i) F()->toolCommands[kBackgroundButton]();
  EXPECT_EQ(fake_->Log(), "bg 0\nusebg 1 0\nusebg 0 0\nbg 0\nusebg 1 0\nusebg 0 0\n");
  EXPECT_EQ(F()->backgroundMode, 0);
  // After an even number of presses the button shows its normal glyph again.
  EXPECT_EQ(F()->toolButtons[kBackgroundButton]->Glyph().toImage(), normal.toImage());

  F()->toolCommands[kBackgroundButton]();
  EXPECT_EQ(F()->backgroundMode, 1);
  EXPECT_NE(F()->toolButtons[kBackgroundButton]->Glyph().toImage(), normal.toImage());
  F()->MeasureClick();
  // A measurement taken while the mode is on marks its row "YES" in the with-background column.
  EXPECT_EQ(Entry(*F()->measureTable, kColWithBackground, 0), u"YES");
  // Turns the mode off again, so the failed capture below starts from off.
  F()->toolCommands[kBackgroundButton]();

  // A failed capture leaves the mode off and the library unasked to subtract.
  fake_->SetBackgroundResult(255);
  fake_->ClearLog();
  F()->toolCommands[kBackgroundButton]();
  // Only the capture call appears: after it fails, no "usebg" follows.
  EXPECT_EQ(fake_->Log(), "bg 0\n");
  EXPECT_EQ(F()->backgroundMode, 0);
  EXPECT_EQ(F()->toolButtons[kBackgroundButton]->Glyph().toImage(), normal.toImage());
  EXPECT_EQ(Notice(), QStringLiteral("no answer"));
  F()->MeasureClick();
  // A row measured without background subtraction gets an empty entry.
  EXPECT_EQ(Entry(*F()->measureTable, kColWithBackground, 1), u"");
}

TEST_F(Measuring, PollDropsAGoneUsbMeterAndABleMeterWhoseLinkIsGone) {
  ListMeters();
  // The USB meter.
  L()->DataGridMouseDown(Qt::LeftButton, OnRow(35, 0));
  ASSERT_EQ(F()->microSpec.GetCurrentDevice(), 0);
  EXPECT_EQ(F()->deviceName, "KVZ-U1 SIM00001");
  L()->FormDeactivate();
  EXPECT_TRUE(F()->deviceTimer->Enabled());
  // The presence poll runs every 2500 while a meter is connected.
  EXPECT_EQ(F()->deviceTimer->Interval(), 2500);
  EXPECT_FALSE(F()->toolButtons[kMeasureButton]->isHidden());
  EXPECT_FALSE(F()->toolButtons[kBackgroundButton]->isHidden());
  // Each poll asks the library about the port by name. While the port is reported present the
  // meter is kept; once it is not, the same poll disconnects it.
  fake_->SetPresent(1);
  fake_->ClearLog();
  F()->deviceTimerTimer();
  EXPECT_EQ(fake_->Log(), "loss 'ttyACM0'\n");
  EXPECT_EQ(F()->microSpec.GetCurrentDevice(), 0);
  fake_->SetPresent(0);
  fake_->ClearLog();
  F()->deviceTimerTimer();
  EXPECT_EQ(fake_->Log(), "loss 'ttyACM0'\ndisconnect 0\n");
  ExpectMeterRow(-1);
  // Dropping the meter keeps the last device name.
  EXPECT_EQ(F()->deviceName, "KVZ-U1 SIM00001");

  // The BLE meter has no port to look for: the poll keeps it while the library counts its link,
  // and lets it go once the library no longer does (its dongle was unplugged).
  L()->FormActivate();
  L()->DataGridMouseDown(Qt::LeftButton, OnRow(35, 1));
  ASSERT_EQ(F()->microSpec.GetCurrentDevice(), 1);
  L()->FormDeactivate();
  fake_->ClearLog();
  for (int i = 0; i < 3; ++i) F()->deviceTimerTimer();
  // A BLE meter costs one "count" call per poll and nothing else while its link is counted.
  EXPECT_EQ(fake_->Log(), "count\ncount\ncount\n");
  ExpectMeterRow(1);
  fake_->SetConnectCount(0);
  fake_->ClearLog();
  F()->deviceTimerTimer();
  // A count of 0 makes the next poll disconnect the BLE meter.
  EXPECT_EQ(fake_->Log(), "count\ndisconnect 0\n");
  ExpectMeterRow(-1);
}

TEST_F(Measuring, AFailedCallLetsGoOfAMeterOnlyWhenTheLibraryLostItsLink) {
  struct Case {
    const char* name;
    int button;
    int countAfter;  // the library's connected count after the failed call
  };
  const Case cases[] = {
      {"measurement, link still counted", kMeasureButton, 1},
      {"measurement, link gone", kMeasureButton, 0},
      {"background capture, link still counted", kBackgroundButton, 1},
      {"background capture, link gone", kBackgroundButton, 0},
  };
  // Every library call fails with 255. Whether the meter is then let go depends only on the
  // connected count the library reports afterwards.
  ListMeters();
  fake_->SetSpectrumResult(255);
  fake_->SetBackgroundResult(255);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fake_->SetConnectCount(1);
    // Reconnects row 1 when the previous case let the meter go.
    if (F()->microSpec.GetCurrentDevice() < 0) {
      L()->DataGridMouseDown(Qt::LeftButton, OnRow(35, 1));
      L()->FormDeactivate();
    }
    ASSERT_EQ(F()->microSpec.GetCurrentDevice(), 1);
    ASSERT_FALSE(F()->toolButtons[kMeasureButton]->isHidden());
    F()->msgShowLabel->hide();
    // The count is changed only after connecting, because connecting itself needs a counted link,
    // as ConnectionTheLibraryDoesNotCountIsNone shows.
    fake_->SetConnectCount(c.countAfter);
    F()->toolCommands[static_cast<size_t>(c.button)]();
    EXPECT_EQ(Notice(), QStringLiteral("no answer"));
    ExpectMeterRow(c.countAfter == 0 ? -1 : 1);
    EXPECT_EQ(F()->measuredCount, 0);
    // A failed background capture leaves the mode off.
    EXPECT_EQ(F()->backgroundMode, 0);
  }
}

TEST_F(Measuring, ListClicksByPosition) {
  struct Case {
    int x;
    int row;
    bool connects;
    bool settings;
  };
  // Boundaries: x 30 to 47 connects and x 55 to 72 opens settings, while 29, 48, 50 and 73 do
  // neither. Row 5 holds no meter and x 301 is outside the list, so those clicks do nothing.
  const Case cases[] = {{29, 0, false, false}, {30, 0, true, false},  {47, 0, true, false},
                        {48, 0, false, false}, {50, 0, false, false}, {55, 0, false, true},
                        {72, 0, false, true},  {73, 0, false, false}, {35, 5, false, false},
                        {60, 5, false, false}, {301, 0, false, false}};
  ListMeters();
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "x " << c.x << " row " << c.row);
    // Each case starts with no meter connected. The settings icon at row 0 still opens its dialog,
    // which counts as one unscripted showing.
    if (F()->microSpec.GetCurrentDevice() >= 0) F()->microSpec.DisconnectDevice();
    fake_->ClearLog();
    const int unscripted = ui::UnscriptedShowings();
    L()->DataGridMouseDown(Qt::LeftButton, OnRow(c.x, c.row));
    EXPECT_EQ(F()->microSpec.GetCurrentDevice(), c.connects ? c.row : -1);
    // The log is cleared after the disconnect above, so "disconnect 0" cannot add to this count.
    EXPECT_EQ(Count(fake_->Log(), "connect 0"), c.connects ? 1 : 0);
    EXPECT_EQ(ui::UnscriptedShowings() - unscripted, c.settings ? 1 : 0);
  }
  // Only the left button counts.
  F()->microSpec.DisconnectDevice();
  L()->DataGridMouseDown(Qt::RightButton, OnRow(35, 0));
  EXPECT_EQ(F()->microSpec.GetCurrentDevice(), -1);
}

TEST_F(Measuring, ConnectIconSwitchesAndDisconnects) {
  ListMeters();
  L()->DataGridMouseDown(Qt::LeftButton, OnRow(35, 0));
  EXPECT_EQ(L()->GetCurrentDeviceName(), QStringLiteral("KVZ-U1 SIM00001"));
  fake_->ClearLog();
  L()->DataGridMouseDown(Qt::LeftButton, OnRow(35, 1));
  const std::string log = fake_->Log();
  ASSERT_NE(log.find("disconnect 0"), std::string::npos);
  // Switching meters disconnects the old one before connecting the new one.
  EXPECT_LT(log.find("disconnect 0"), log.find("connect 1"));
  EXPECT_EQ(F()->microSpec.GetCurrentDevice(), 1);
  EXPECT_EQ(F()->deviceName, "KVX-B1 SIM00002");
  // The connected row's icon lets it go.
  L()->DataGridMouseDown(Qt::LeftButton, OnRow(35, 1));
  // A click on the connected row's own icon disconnects it, and the device name stays as it was.
  EXPECT_EQ(F()->microSpec.GetCurrentDevice(), -1);
  EXPECT_EQ(F()->deviceName, "KVX-B1 SIM00002");

  // Activating the list while a meter is connected keeps the list as it is.
  L()->DataGridMouseDown(Qt::LeftButton, OnRow(35, 0));
  // A meter is added after discovery, but activating the list while a meter is connected skips
  // discovery: there is no "discover" in the log, the count stays at 2 and the third row stays
  // empty.
  fake_->Add("KVZ-U2 SIM00003", METERLINK_TYPE_USB);
  fake_->ClearLog();
  L()->FormActivate();
  EXPECT_EQ(fake_->Log().find("discover"), std::string::npos);
  EXPECT_EQ(L()->DeviceCount(), 2);
  EXPECT_EQ(L()->DataGrid->Cell(0, 2), QString());
  // Activating the list stops the poll even though nothing is rediscovered.
  EXPECT_FALSE(F()->deviceTimer->Enabled());
}

TEST_F(Measuring, ListIsPaintedWithItsOutlineIconsAndRowLines) {
  ListMeters();
  L()->DataGridMouseDown(Qt::LeftButton, OnRow(35, 0));
  const QImage image = L()->grab().toImage();
  // The form is 304 by 176 pixels. The outline is sampled in the middle of each side.
  ASSERT_EQ(image.size(), QSize(304, 176));
  auto colour = [&image](int x, int y) { return QColor(image.pixel(x, y)); };
  // The 3-pixel outline.
  for (const QPoint p : {QPoint(1, 80), QPoint(150, 1), QPoint(302, 80), QPoint(150, 174)}) {
    EXPECT_EQ(colour(p.x(), p.y()), QColor(0x97, 0xB6, 0xDB)) << p.x() << "," << p.y();
  }
  // Grid cell origin in the form: the grid stands at (3, 3).
  const int x0 = 3;
  // Row r starts at y = 3 + r * kRowHeight in the form. iconMiddle is the icon's vertical centre,
  // with icons placed 2 pixels below the row top.
  auto rowTop = [](int row) { return 3 + row * TProDeviceListForm::kRowHeight; };
  const int iconMiddle = 2 + TProDeviceListForm::kIconSize / 2;
  // Status dots: green for the connected row, grey for the other.
  EXPECT_GT(colour(x0 + TProDeviceListForm::kStatusIconX + 8, rowTop(0) + iconMiddle).green(),
            0xB0);
  EXPECT_EQ(colour(x0 + TProDeviceListForm::kStatusIconX + 8, rowTop(1) + iconMiddle),
            QColor(0x80, 0x80, 0x80));
  // The settings gear only on the connected row.
  EXPECT_EQ(colour(x0 + TProDeviceListForm::kSettingsIconX + 8, rowTop(0) + 2 + 1),
            QColor(Qt::white));
  EXPECT_EQ(colour(x0 + TProDeviceListForm::kSettingsIconX + 8, rowTop(1) + 2 + 1),
            QColor(0x23, 0x25, 0x26));
  // A line along every row's bottom edge, rows without a meter included.
  for (int row : {0, 1, 5}) {
    EXPECT_EQ(colour(x0 + 100, rowTop(row) + TProDeviceListForm::kRowHeight - 1),
              QColor(0x64, 0x67, 0x6E))
        << row;
    // Ten pixels into each row the background shows, so the line lies only along the row's bottom
    // edge.
    EXPECT_EQ(colour(x0 + 100, rowTop(row) + 10), QColor(0x23, 0x25, 0x26)) << row;
  }
}

TEST_F(Measuring, ConnectionTheLibraryDoesNotCountIsNone) {
  ListMeters();
  F()->deviceName = "earlier";
  // With a count of 0 at connect time the connection is treated as failed: no current device, the
  // earlier name kept, the "no answer" notice shown, and no poll started when the list is put
  // away.
  fake_->SetConnectCount(0);
  L()->DataGridMouseDown(Qt::LeftButton, OnRow(35, 0));
  EXPECT_EQ(F()->microSpec.GetCurrentDevice(), -1);
  EXPECT_EQ(F()->deviceName, "earlier");
  EXPECT_EQ(Notice(), QStringLiteral("no answer"));
  EXPECT_TRUE(F()->toolButtons[kMeasureButton]->isHidden());
  L()->FormDeactivate();
  EXPECT_FALSE(F()->deviceTimer->Enabled());
}

TEST_F(Measuring, DiscoveryFillsTheListAndAFailedOneEmptiesIt) {
  // Ten meters fit; names of 16 characters need no terminator.
  for (int i = 0; i < 12; ++i) {
    // Each name is "KVZ-0123456789" plus two digits, exactly 16 characters. For example, i = 9
    // gives "KVZ-012345678919". Only the first ten of the twelve meters are listed.
    fake_->Add(("KVZ-0123456789" + std::to_string(10 + i)).c_str(), METERLINK_TYPE_USB);
  }
  L()->FormActivate();
  ASSERT_EQ(L()->DeviceCount(), 10);
  EXPECT_EQ(L()->DataGrid->RowCount(), 10);
  EXPECT_EQ(L()->DataGrid->Cell(0, 9), QStringLiteral("KVZ-012345678919"));
  EXPECT_EQ(L()->DeviceName(9).size(), 16);
  // A failed discovery empties both the list and the grid, and a click on row 0 then makes no
  // connect call.
  fake_->SetDiscoverResult(255);
  L()->FormActivate();
  EXPECT_EQ(L()->DeviceCount(), 0);
  for (int r = 0; r < L()->DataGrid->RowCount(); ++r)
    EXPECT_EQ(L()->DataGrid->Cell(0, r), QString());
  fake_->ClearLog();
  L()->DataGridMouseDown(Qt::LeftButton, OnRow(35, 0));
  EXPECT_EQ(fake_->Log().find("connect"), std::string::npos);
}

TEST_F(Measuring, ListIsPutAwayAndHandsOverTheSettings) {
  ListMeters();
  L()->DataGridMouseDown(Qt::LeftButton, OnRow(35, 0));
  // The file is changed before the list is shown. The main window reads it again only when the
  // list is put away, as the checks after Escape show.
  WriteConfig(std::string("\0\x01\0\x14\0\0\0\x01", 8));
  F()->toolCommands[kDeviceListButton]();
  ASSERT_TRUE(L()->isVisible());
  // The list opens at the button's global position plus (10, 74).
  EXPECT_EQ(L()->pos(), F()->toolButtons[kDeviceListButton]->mapToGlobal(QPoint(10, 74)));
  EXPECT_FALSE(F()->deviceTimer->Enabled());
  // Escape puts it away; the main window reads the settings and polls again.
  QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  // Escape hides the list, which restarts the poll and reloads the settings checked below.
  QCoreApplication::sendEvent(L(), &escape);
  EXPECT_FALSE(L()->isVisible());
  EXPECT_TRUE(F()->deviceTimer->Enabled());
  EXPECT_EQ(F()->proSettings.automaticIntegration, 0);
  EXPECT_EQ(F()->proSettings.integrationTime, 20);
  EXPECT_EQ(F()->proSettings.flicker, 1);

  // Tool button 7 shows and puts it away in turn.
  F()->toolCommands[kDeviceListButton]();
  EXPECT_TRUE(L()->isVisible());
  F()->toolCommands[kDeviceListButton]();
  EXPECT_FALSE(L()->isVisible());

  // A click elsewhere puts it away, but not while its settings dialog is open.
  F()->toolCommands[kDeviceListButton]();
  // A WindowDeactivate that arrives while the settings dialog is modal leaves the list up. The
  // same event afterwards puts it away.
  ui::PushModalScript([this](QDialog&) {
    QEvent away(QEvent::WindowDeactivate);
    QCoreApplication::sendEvent(L(), &away);
    EXPECT_TRUE(L()->isVisible());
  });
  L()->DataGridMouseDown(Qt::LeftButton, OnRow(60, 0));
  EXPECT_EQ(ui::PendingScripts(), 0);
  EXPECT_TRUE(L()->isVisible());
  QEvent away(QEvent::WindowDeactivate);
  QCoreApplication::sendEvent(L(), &away);
  EXPECT_FALSE(L()->isVisible());
  // The click that put it away may be the one on tool button 7, which must not bring it back.
  F()->toolCommands[kDeviceListButton]();
  EXPECT_FALSE(L()->isVisible());
}

TEST_F(Measuring, MainWindowReadsTheSettingsFile) {
  struct Case {
    const char* name;
    bool file;
    std::string bytes;
    ProSettings expected;
  };
  // Each case starts from these values, so the cases can show which fields a file replaces and
  // which it leaves as they were.
  const ProSettings before{0, 1, 1, 1, 500};
  // A missing file gives the defaults, while an empty one leaves every field as before. Three
  // bytes change only the first three fields. Byte values other than 0 and 1 still give fields of
  // 0 or 1, and a long file keeps its negative time as read.
  const Case cases[] = {
      {"missing", false, "", {1, 0, 0, 0, 6}},
      {"empty", true, "", before},
      {"three bytes", true, std::string("\x01\0\0", 3), {1, 0, 0, 1, 500}},
      {"bytes other than 0 and 1",
       true,
       std::string("\x02\xff\x00\x14\0\0\0\x7f", 8),
       {1, 1, 0, 1, 20}},
      {"long, negative time",
       true,
       std::string("\0\0\0\xff\xff\xff\xff\0\x01\x01\x01", 11),
       {0, 0, 0, 0, -1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove(folder_ / "ConfigPro.dat");
    if (c.file) WriteConfig(c.bytes);
    F()->proSettings = before;
    F()->LoadProSettings();
    const ProSettings& s = F()->proSettings;
    EXPECT_EQ(s.automaticIntegration, c.expected.automaticIntegration);
    EXPECT_EQ(s.temperatureHumidity, c.expected.temperatureHumidity);
    EXPECT_EQ(s.precision, c.expected.precision);
    EXPECT_EQ(s.flicker, c.expected.flicker);
    EXPECT_EQ(s.integrationTime, c.expected.integrationTime);
  }
}

TEST_F(Measuring, SettingsDialogWritesTheFile) {
  TProSettingForm* d = ProSettingForm;
  // Created without a file: the defaults, manual-time controls hidden.
  EXPECT_EQ(d->Settings().automaticIntegration, 1);
  // The dialog was created with no file, so it shows the defaults and hides the manual-time
  // controls.
  EXPECT_EQ(d->Settings().integrationTime, 6);
  EXPECT_EQ(d->intTime_edit->text(), QStringLiteral("6"));
  EXPECT_TRUE(d->intTime_edit->isHidden());
  // Manual, 20 ms, then automatic again; auxiliary on, precision off, flicker on.
  d->radio_img[1]->Click();
  EXPECT_FALSE(d->intTime_edit->isHidden());
  EXPECT_FALSE(d->msgIntegration_lab->isHidden());
  d->intTime_edit->setText(QStringLiteral("20"));
  d->radio_img[0]->Click();
  EXPECT_TRUE(d->intTime_edit->isHidden());
  d->radio_img[2]->Click();
  d->radio_img[5]->Click();
  d->radio_img[6]->Click();
  // radio_imgList[1] is the image of a chosen option and [0] of one not chosen: flicker on is item
  // 6 and flicker off is item 7.
  EXPECT_EQ(d->radio_img[6]->pixmap().toImage(), d->radio_imgList[1].toImage());
  EXPECT_EQ(d->radio_img[7]->pixmap().toImage(), d->radio_imgList[0].toImage());
  d->ok_lab->Click();
  // Ok writes exactly eight bytes. The time typed while manual was chosen is kept after switching
  // back to automatic.
  EXPECT_EQ(ConfigBytes(), std::string("\x01\x01\x00\x14\x00\x00\x00\x01", 8));

  // The edit takes whole numbers from 6 to 16000 only.
  const QValidator* v = d->intTime_edit->validator();
  // The validator accepts whole numbers from 6 to 16000 only. Signs, decimals, exponents and a
  // leading space are rejected.
  ASSERT_NE(v, nullptr);
  for (const char* text : {"abc", "-5", "1.5", "16001", "99999", "1e3", " 20"}) {
    QString s = QString::fromLatin1(text);
    int pos = 0;
    EXPECT_EQ(v->validate(s, pos), QValidator::Invalid) << text;
  }
  for (const char* text : {"6", "20", "16000"}) {
    QString s = QString::fromLatin1(text);
    int pos = 0;
    EXPECT_EQ(v->validate(s, pos), QValidator::Acceptable) << text;
  }
  // Text out of range or empty leaves Settings() at the last valid time, 20.
  for (const char* text : {"70000", "5", "0", ""}) {
    d->intTime_edit->setText(QString::fromLatin1(text));
    EXPECT_EQ(d->Settings().integrationTime, 20) << text;
  }
  d->intTime_edit->setText(QStringLiteral("16000"));
  EXPECT_EQ(d->Settings().integrationTime, 16000);

  // A new dialog reads the file back.
  TProSettingForm again;
  // A fresh dialog reads the file back: automatic on, with the time of 20 still kept.
  EXPECT_EQ(again.Settings().automaticIntegration, 1);
  EXPECT_EQ(again.Settings().temperatureHumidity, 1);
  EXPECT_EQ(again.Settings().precision, 0);
  EXPECT_EQ(again.Settings().flicker, 1);
  EXPECT_EQ(again.Settings().integrationTime, 20);
  EXPECT_EQ(again.radio_img[2]->pixmap().toImage(), again.radio_imgList[1].toImage());
}

}  // namespace
