// The forms a measurement runs through, for the measuring tests: the main window, the device
// list, its settings dialog and the message box, made in the program's order and freed last first.
#pragma once

#include <QSize>

#include "app/device/ProDeviceList.h"
#include "app/device/ProSetting.h"
#include "app/dialogs/TCustMessageBox.h"
#include "app/forms/forms.h"
#include "app/main_window/History.h"
#include "app/tests/scoped_forms.h"
#include "platform/ui/screen.h"

// On a 1366 x 768 screen; `forms` frees them again, and leaves the screen size override to the
// caller, which may still need it.
inline void CreateMeasuringForms(app_test::ScopedForms& forms) {
  ui::SetScreenSizeOverride(QSize(1366, 768));
  forms.Make(HistoryForm);
  forms.Make(ProDeviceListForm, nullptr, HistoryForm->MakeDeviceListHooks());
  forms.Make(ProSettingForm);
  forms.Make(MessageForm);
}
