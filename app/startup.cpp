#include "app/startup.h"

#include <QListWidget>

#include "app/History.h"
#include "app/forms.h"
#include "app/welcome_hooks.h"
#include "language/LanguageChoose.h"

void StartProgram() {
  CreateForms();
  Welcome().applyLanguage = [](int languageIndex) {
    LanguageForm->ListBox1->setCurrentRow(languageIndex);
    LanguageForm->ApplyLanguage();
  };
  // Disabled since its construction; only the welcome window's ApplyLanguage enables it.
  // The welcome window stays on top of it.
  HistoryForm->showMaximized();
  LanguageForm->activateWindow();
}

void EndProgram() {
  Welcome() = WelcomeHooks{};
  DestroyForms();
}
