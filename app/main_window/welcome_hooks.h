// What the main window asks of the welcome window. The welcome window builds on the main window,
// so the main window cannot call it directly: the program's entry installs these at start-up.
#pragma once

#include <functional>

struct WelcomeHooks {
  // Selects the language of this index in the welcome window's list and applies it to every
  // form (the options command, after the user chose a language there).
  std::function<void(int languageIndex)> applyLanguage;
};

WelcomeHooks& Welcome();
