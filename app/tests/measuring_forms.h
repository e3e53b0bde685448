// The forms a measurement runs through, for the measuring tests: the main window, the device
// list, its settings dialog and the message box, made in the program's order and freed last first.
#pragma once

#include <QSize>

#include "app/History.h"
#include "app/ProDeviceList.h"
#include "app/ProSetting.h"
#include "app/TCustMessageBox.h"
#include "app/forms.h"
#include "platform/ui/screen.h"

// On a 1366 x 768 screen.
inline void CreateMeasuringForms() {
  ui::SetScreenSizeOverride(QSize(1366, 768));
  CreateForm(HistoryForm);
  CreateForm(ProDeviceListForm, nullptr, HistoryForm->MakeDeviceListHooks());
  CreateForm(ProSettingForm);
  CreateForm(MessageForm);
}

// Leaves the screen size override to the caller, which may still need it.
inline void DestroyMeasuringForms() {
  delete MessageForm;
  MessageForm = nullptr;
  delete ProSettingForm;
  ProSettingForm = nullptr;
  delete ProDeviceListForm;
  ProDeviceListForm = nullptr;
  delete HistoryForm;
  HistoryForm = nullptr;
}
