/*
 * Sets the character-type locale from key, falling back to C.UTF-8.
 */
#include "language/ctype_locale.h"

#include <clocale>

void SetCtypeLocale(const char* key) {
  // A null key, or one setlocale refuses, falls through to C.UTF-8.
  if (key != nullptr && std::setlocale(LC_CTYPE, key) != nullptr) return;
  std::setlocale(LC_CTYPE, "C.UTF-8");
}
