// The Wi-Fi dialog's texts.
#include <QLabel>

#include "app/forms.h"
#include "language/LanguageChoose.h"
#include "wifi/Wifi.h"

void TLanguageForm::ApplyWifiFormTexts() {
  if (WifiForm == nullptr) return;
  WifiForm->ipList_lab->setText(Tag(L"ChooseIP"));
  WifiForm->filePath_lab->setText(Tag(L"ChooseFile"));
  WifiForm->lab_Note->setText(Tag(L"strNote"));
  WifiForm->titles.clear();
  for (const wchar_t* tag : {L"Exit", L"strSavePath", L"strConnectServer", L"strDisconnectServer"})
    WifiForm->titles.append(Tag(tag));
}
