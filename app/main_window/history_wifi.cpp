// The main window's Wi-Fi command.
#include "app/forms/forms.h"
#include "app/main_window/History.h"
#include "platform/ui/dialog_runner.h"
#include "wifi/Wifi.h"

void THistoryForm::WifiSharing_BtClick() {
  WifiForm->SetButtonTitles();
  ui::RunModal(*WifiForm);
}
