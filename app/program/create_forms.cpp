/*
 * Creates the application's forms in a fixed order and, for each one, records its name and a
 * closure that deletes the form and nulls the pointer it was created into. CreateForms must run
 * before DestroyForms. DestroyForms tears the forms down in reverse creation order, so later forms
 * (such as the device list, built with hooks from the main form) go before the forms they were
 * built from. CreatedFormNames gives the names of the forms still alive, in creation order.
 */
#include "app/forms/forms.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "app/device/ProDeviceList.h"
#include "app/device/ProSetting.h"
#include "app/dialogs/About.h"
#include "app/dialogs/DataFilter.h"
#include "app/dialogs/FolderSel.h"
#include "app/dialogs/InfoEditForm.h"
#include "app/dialogs/InputLuxForm.h"
#include "app/dialogs/Option.h"
#include "app/dialogs/TCustMessageBox.h"
#include "app/main_window/History.h"
#include "app/reports/PrintSet.h"
#include "app/reports/ReportForm.h"
#include "app/reports/TimeReport.h"
#include "language/LanguageChoose.h"
#include "wifi/Wifi.h"

namespace {
// Both vectors grow in Create and shrink in DestroyForms together, so index i in each refers to
// the same form.
std::vector<std::function<void()>> g_destroyers;
std::vector<std::string> g_createdNames;

// The destroyer captures the pointer variable named at the call site by reference, so that
// variable must outlive DestroyForms; deleting through it also resets it to null for the rest of
// the program.
template <typename T, typename... Args>
void Create(T*& reference, const char* name, Args&&... args) {
  CreateForm(reference, std::forward<Args>(args)...);
  g_createdNames.emplace_back(name);
  g_destroyers.push_back([&reference] {
    delete reference;
    reference = nullptr;
  });
}
}  // namespace

void CreateForms() {
  // The first form is the main form: closing it ends the program.
  Create(HistoryForm, "HistoryForm");
  Create(LanguageForm, "LanguageForm");
  Create(OptionForm, "OptionForm");
  Create(ReportForm, "ReportForm");
  Create(TimeReportForm, "TimeReportForm");
  Create(FolderSelect, "FolderSelect");
  Create(PrintForm, "PrintForm");
  Create(DataFilterForm, "DataFilterForm");
  Create(AboutForm, "AboutForm");
  Create(InputLux, "InputLux");
  Create(WifiForm, "WifiForm");
  // The device list reaches the main window only through what it is handed here.
  Create(ProDeviceListForm, "ProDeviceListForm", nullptr, HistoryForm->MakeDeviceListHooks());
  Create(ProSettingForm, "ProSettingForm");
  Create(InfoEdit, "InfoEdit");
  Create(MessageForm, "MessageForm");
}

void DestroyForms() {
  // Back to front: the most recently created form is destroyed first, and its name is dropped with
  // it.
  while (!g_destroyers.empty()) {
    g_destroyers.back()();
    g_destroyers.pop_back();
    g_createdNames.pop_back();
  }
}

const std::vector<std::string>& CreatedFormNames() { return g_createdNames; }
