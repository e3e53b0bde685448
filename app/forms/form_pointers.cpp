// The global form pointers, at the bottom of the program's library: the main window, the dialogs
// and the welcome window reach each other through them, while only the program's start-up
// (forms.cpp) fills them.
#include "app/forms/forms.h"

THistoryForm* HistoryForm = nullptr;
TDataFilterForm* DataFilterForm = nullptr;
TAboutForm* AboutForm = nullptr;
TInputLux* InputLux = nullptr;
TOptionForm* OptionForm = nullptr;
TFolderSelect* FolderSelect = nullptr;
TInfoEdit* InfoEdit = nullptr;
TMessageForm* MessageForm = nullptr;
TReportForm* ReportForm = nullptr;
TTimeReportForm* TimeReportForm = nullptr;
TPrintForm* PrintForm = nullptr;
TLanguageForm* LanguageForm = nullptr;
TWifiForm* WifiForm = nullptr;
TProDeviceListForm* ProDeviceListForm = nullptr;
TProSettingForm* ProSettingForm = nullptr;
