#include "app/program/startup.h"

#include <QListWidget>

#include "app/forms/forms.h"
#include "app/main_window/History.h"
#include "app/main_window/welcome_hooks.h"
#include "language/LanguageChoose.h"
#include "language/error_box.h"

namespace {
TErrorBoxMember g_errorBox;
}  // namespace

void StartProgram() {
  ERRMSG_Quenmark::ProcessErrMsgCenter().Attach(&g_errorBox);
  CreateForms();
  Welcome().applyLanguage = [](int languageIndex) {
    // A radio of the options dialog may name no installed language; the current one then stays,
    // so the options are still applied and the dialog shows that language again.
    if (languageIndex >= 0 && languageIndex < LanguageForm->ListBox1->count())
      LanguageForm->ListBox1->setCurrentRow(languageIndex);
    LanguageForm->ApplyLanguage();
  };
  // Disabled since its construction; only the welcome window's ApplyLanguage enables it.
  // The welcome window stays on top of it; raised too, for window systems that ignore the
  // stay-on-top hint (or have no window manager to honour it).
  HistoryForm->showMaximized();
  LanguageForm->raise();
  LanguageForm->activateWindow();
}

void EndProgram() {
  Welcome() = WelcomeHooks{};
  DestroyForms();
  ERRMSG_Quenmark::ProcessErrMsgCenter().Detach(&g_errorBox);
}
