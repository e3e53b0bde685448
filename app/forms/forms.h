// The program's forms: each is created once at start-up, in a fixed order, and reached through
// its global pointer, which already holds the form while its constructor runs.
#pragma once

#include <new>
#include <string>
#include <utility>
#include <vector>

class THistoryForm;
class TAboutForm;
class TDataFilterForm;
class TInputLux;
class TOptionForm;
class TFolderSelect;
class TInfoEdit;
class TMessageForm;
class TReportForm;
class TTimeReportForm;
class TPrintForm;
class TLanguageForm;
class TWifiForm;
class TProDeviceListForm;
class TProSettingForm;

// Defined in the program's library (form_pointers.cpp), so the libraries that use them link
// without the start-up.
extern THistoryForm* HistoryForm;
extern TDataFilterForm* DataFilterForm;
extern TAboutForm* AboutForm;
extern TInputLux* InputLux;
extern TOptionForm* OptionForm;
extern TFolderSelect* FolderSelect;
extern TInfoEdit* InfoEdit;
extern TMessageForm* MessageForm;
extern TReportForm* ReportForm;
extern TTimeReportForm* TimeReportForm;
extern TPrintForm* PrintForm;
extern TLanguageForm* LanguageForm;
extern TWifiForm* WifiForm;
extern TProDeviceListForm* ProDeviceListForm;
extern TProSettingForm* ProSettingForm;

// Creates the form into its global pointer; the pointer is set before the constructor runs and
// cleared again when the constructor throws.
template <typename T, typename... Args>
T* CreateForm(T*& reference, Args&&... args) {
  void* memory = ::operator new(sizeof(T));
  reference = static_cast<T*>(memory);
  try {
    return ::new (memory) T(std::forward<Args>(args)...);
  } catch (...) {
    reference = nullptr;
    ::operator delete(memory);
    throw;
  }
}

// Every form of the program in creation order; DestroyForms frees them last first. These belong
// to the start-up (dovo_program), not to the program's library.
void CreateForms();
void DestroyForms();
// The global names of the forms CreateForms made and DestroyForms has not freed yet, in the
// order they were made.
const std::vector<std::string>& CreatedFormNames();
