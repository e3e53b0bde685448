// Measuring with a connected meter: one live measurement (tool button 8), the background mode
// (tool button 9), the presence poll that drops a meter that went away (an unplugged USB meter,
// a BLE meter whose link the library let go), the device list (tool button 7) and the device
// settings the measurement uses.
#include <QLabel>
#include <QPointer>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <vector>

#include "app/core/pro_config.h"
#include "app/device/ProDeviceList.h"
#include "app/device/ProSetting.h"
#include "app/dialogs/TCustMessageBox.h"
#include "app/forms/forms.h"
#include "app/main_window/History.h"
#include "dataset/limits.h"
#include "dataset/measure_table.h"
#include "dataset/number_text.h"
#include "platform/ui/dialog_runner.h"
#include "platform/ui/speed_button.h"
#include "platform/ui/string_grid.h"
#include "platform/ui/timer.h"

namespace {

// The caller's result buffer; the library fills the first 64 slots.
constexpr int kResultSlots = 128;
constexpr int kSlotTemperature = 37;
constexpr int kSlotHumidity = 38;
constexpr int kSlotFlickerPercent = 39;
constexpr int kSlotFlickerIndex = 40;
constexpr int kSlotFlickerFrequency = 41;
// Below this flicker frequency the meter's flicker values are not reliable.
constexpr float kLowestFlickerHz = 5.0f;

// A reading the data set can judge: a value that is no number at all counts as missing.
float Reading(float value) { return std::isfinite(value) ? value : kMissingValue; }

// Lets go of a connected meter that is gone: the presence poll stops and tool buttons 8 and 9
// hide until a meter is connected again.
void DropMeter(THistoryForm& f) {
  f.microSpec.DisconnectDevice();
  f.deviceTimer->SetEnabled(false);
  f.toolButtons[kMeasureButton]->hide();
  f.toolButtons[kBackgroundButton]->hide();
}

// The notice of a full data set names the rows it holds where its text has a place for them
// ("%1"); a language file's text without one is shown as it is.
QString TableFullNotice(const QString& text, int rows) {
  return text.contains(QLatin1String("%1")) ? text.arg(rows) : text;
}

double SecondsSince1970() {
  using namespace std::chrono;
  return duration<double>(system_clock::now().time_since_epoch()).count();
}

}  // namespace

void THistoryForm::MeasureClick() {
  // A full data set is not measured into: the meter is not even asked.
  if (measuredCount >= kMaxSavedRows) {
    ShowNotice(TableFullNotice(msgTableFullText, measuredCount), kMeasureButton);
    return;
  }

  // Read afresh: the settings dialog may have written them while the device list stayed up.
  LoadProSettings();
  std::array<float, kResultSlots> result;
  result.fill(kMissingValue);
  std::array<float, kSpectrumWidth> spectrum{};
  const int code = microSpec.GetSpectrumPro(IntegrationTimeArgument(proSettings),
                                            proSettings.temperatureHumidity, proSettings.precision,
                                            proSettings.flicker, spectrum.data(), result.data());
  // A meter pulled out during the measurement still reports success, with nothing but zeros.
  const bool noLight =
      std::all_of(spectrum.begin(), spectrum.end(), [](float v) { return v == 0; });
  if (code != 0 || noLight) {
    ShowNotice(msgDeviceNoCtrlText, kMeasureButton);
    // A meter whose link went with its dongle is let go, so that the list offers it again.
    if (microSpec.ConnectionLost()) DropMeter(*this);
    return;
  }

  const int row = measuredCount;
  if (!measureTable->AddDeviceMeasurement(
          row, backgroundMode != 0, SecondsSince1970(), Reading(result[kSlotTemperature]),
          Reading(result[kSlotHumidity]), Reading(result[kSlotFlickerPercent]),
          Reading(result[kSlotFlickerIndex]), Reading(result[kSlotFlickerFrequency]), deviceName)) {
    ShowNotice(TableFullNotice(msgTableFullText, measuredCount), kMeasureButton);
    return;
  }

  std::array<double, kSpectrumWidth> values;
  std::copy(spectrum.begin(), spectrum.end(), values.begin());
  ComputeColorResult(wavelengthsDouble.data(), values.data(), kSpectrumWidth, 0, &colorResult);

  // The parameter row: the evaluated quantity of each column, the flicker values as the data row
  // kept them in the last three.
  const int width = paramTable.Width();
  const int columns = std::clamp(paramCount, 0, width);
  std::vector<float> paramRow(static_cast<size_t>(width), kMissingValue);
  for (int j = 0; j < columns; ++j) {
    const int id = paramIds[static_cast<size_t>(j)];
    paramRow[static_cast<size_t>(j)] =
        id >= 0 && id < kColorResultCount ? static_cast<float>(colorResult[id]) : kMissingValue;
  }
  if (columns >= 3) {
    const int flickerColumns[3] = {kColFlickerPercent, kColFlickerIndex, kColFlickerFrequency};
    for (int k = 0; k < 3; ++k) {
      const CMeasureTable::Column* entries = measureTable->GetColumn(flickerColumns[k]);
      const std::u16string text = entries != nullptr && row < static_cast<int>(entries->size())
                                      ? (*entries)[static_cast<size_t>(row)]
                                      : std::u16string();
      paramRow[static_cast<size_t>(columns - 3 + k)] =
          static_cast<float>(ReadNumberOr(text, measureTable->DecimalSeparator(), kMissingValue));
    }
  }

  // The new row takes the place of the first standard-light row; the lights are computed again
  // after the measured rows below. Both tables refuse the same rows (the parameter row is as wide
  // as its table), so a refused row leaves both as they were and only the data set's new row is
  // taken back.
  if (!spectraTable.PutRow(spectrum, row) || !paramTable.PutRow(paramRow, row)) {
    measureTable->DeleteRow(row);
    ShowNotice(TableFullNotice(msgTableFullText, measuredCount), kMeasureButton);
    return;
  }
  rowSelected[static_cast<size_t>(row)] = 0;

  const float flickerHz = columns > 0 ? paramRow[static_cast<size_t>(columns - 1)] : kMissingValue;
  if (flickerHz > 0 && flickerHz < kLowestFlickerHz && MessageForm != nullptr) {
    MessageForm->SetMessage(flickerOutRangeTitleText, flickerOutRangeMsgText, enterText, QString());
    ui::RunModal(*MessageForm);
  }

  rowFileNames.emplace_back();
  measuredCount = row + 1;
  AddStandardLightRows();

  const bool firstRows = dataPresent == 0;
  dataPresent = 1;
  RefreshRows();
  // Every one-row chart takes the new row: with rows already shown, one left out would stay on an
  // older light than the others.
  ShowRowOnCharts(measuredCount - 1);
  // The new row becomes the grid's current row, so the grid and the charts show the same light.
  SelectGridRow(measuredCount);
  // Only as far as the new row needs: the rows before it stay on view while there is room.
  DataGrid->ScrollToRow(measuredCount);
  if (firstRows) ResetChartBars();
}

void THistoryForm::measureBG_btnClick() {
  if (backgroundMode == 0) {
    // The mode is on only with a captured background, so no row claims one that was not taken.
    if (microSpec.GetBGSpectrumPro(0) != 0) {
      ShowNotice(msgDeviceNoCtrlText, kBackgroundButton);
      if (microSpec.ConnectionLost()) DropMeter(*this);
      return;
    }
    backgroundMode = 1;
    microSpec.SetUseBGSpectrum(1, 0);
    SetToolButtonGlyph(kBackgroundButton, true);
  } else {
    backgroundMode = 0;
    SetToolButtonGlyph(kBackgroundButton, false);
    microSpec.SetUseBGSpectrum(0, 0);
  }
}

void THistoryForm::deviceTimerTimer() {
  if (microSpec.GetCurrentDevice() < 0) return;
  // A USB meter has a port to look for. A BLE meter's link is held by the dongle: it is gone
  // when the library let the dongle's port go, which it does once the port failed or hung up.
  const bool present =
      microSpec.ComPath().empty() ? !microSpec.ConnectionLost() : microSpec.IsDevicePresent() != 0;
  if (!present) DropMeter(*this);
}

DeviceListHooks THistoryForm::MakeDeviceListHooks() {
  // The list may outlive this window while the program ends: a call then does nothing.
  const QPointer<THistoryForm> window(this);
  DeviceListHooks hooks;
  hooks.meter = &microSpec;
  hooks.mainWindow = this;
  hooks.setPresencePoll = [window](bool on) {
    if (window) window->deviceTimer->SetEnabled(on);
  };
  hooks.reloadDeviceSettings = [window] {
    if (window) window->LoadProSettings();
  };
  hooks.meterConnected = [window](const std::string& name) {
    if (window) window->deviceName = name;
  };
  hooks.connectionChanged = [window] {
    if (window) window->TntFormResize();
  };
  hooks.showNoConnectionNotice = [window] {
    // The notice points at the tool button that opens the list.
    if (window) window->ShowNotice(window->msgDeviceNoCtrlText, kDeviceListButton);
  };
  return hooks;
}

void THistoryForm::ProListClick() {
  if (ProDeviceListForm == nullptr) return;
  ProDeviceListForm->Toggle(toolButtons[kDeviceListButton]->mapToGlobal(QPoint(10, 74)));
}

void THistoryForm::LoadProSettings() {
  if (ProSettingForm != nullptr && ProSettingForm->HasUnsavedSettings()) {
    proSettings = ProSettingForm->Settings();
    return;
  }
  if (!ReadProConfig(ProConfigPath(), &proSettings)) proSettings = DefaultProSettings();
}
