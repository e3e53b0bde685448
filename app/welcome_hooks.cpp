/*
 * Gives every caller the same WelcomeHooks, made on first call.
 */
#include "app/welcome_hooks.h"

WelcomeHooks& Welcome() {
  static WelcomeHooks hooks;
  return hooks;
}
