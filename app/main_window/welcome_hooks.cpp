/*
 * Provides one function-local static WelcomeHooks, created on first call.
 */
#include "app/main_window/welcome_hooks.h"

WelcomeHooks& Welcome() {
  static WelcomeHooks hooks;
  return hooks;
}
