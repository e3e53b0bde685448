// The Wi-Fi dialog's texts.
#include <QLabel>

#include "app/forms/forms.h"
#include "language/LanguageChoose.h"
#include "language/text_targets.h"
#include "wifi/Wifi.h"

// Nothing happens while the Wi-Fi form does not exist, so the texts must be applied again once it
// is created.
void TLanguageForm::ApplyWifiFormTexts() {
  if (WifiForm == nullptr) return;
  texts::SetLabelText(WifiForm->ipList_lab, Tag(L"ChooseIP"));
  texts::SetLabelText(WifiForm->filePath_lab, Tag(L"ChooseFile"));
  texts::SetLabelText(WifiForm->lab_Note, Tag(L"strNote"));
  // Cleared first so that repeated calls replace the four titles instead of adding a second set;
  // the order of the tags here is the order the form receives them.
  WifiForm->titles.clear();
  for (const wchar_t* tag : {L"Exit", L"strSavePath", L"strConnectServer", L"strDisconnectServer"})
    WifiForm->titles.append(Tag(tag));
  WifiForm->transferCutText = Tag(L"strTransferCut");
  WifiForm->fileIncompleteText = Tag(L"strFileIncomplete");
  WifiForm->notAllStoredText = Tag(L"strNotAllStored");
}
