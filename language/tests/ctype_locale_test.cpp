#include "language/ctype_locale.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <cwchar>
#include <string>

namespace {

std::string Current() { return std::setlocale(LC_CTYPE, nullptr); }

// A Chinese text converts to narrow text and back unchanged.
bool RoundTrips(const wchar_t* text) {
  char narrow[64] = {};
  if (std::wcstombs(narrow, text, sizeof narrow) == static_cast<std::size_t>(-1)) return false;
  wchar_t wide[32] = {};
  if (std::mbstowcs(wide, narrow, 32) == static_cast<std::size_t>(-1)) return false;
  return std::wcscmp(wide, text) == 0;
}

TEST(CtypeLocale, RefusedKeysFallBackToUtf8) {
  const std::string saved = Current();
  for (const char* key : {"English_United States", "Chinese (Traditional)_Taiwan", "[]", ""}) {
    std::setlocale(LC_CTYPE, "C");
    SetCtypeLocale(key);
    if (std::string(key).empty() && Current() != "C.UTF-8") continue;  // the user's locale took
    EXPECT_EQ(Current(), "C.UTF-8") << key;
    EXPECT_TRUE(RoundTrips(L"繁體中文")) << key;
  }
  SetCtypeLocale(nullptr);
  EXPECT_EQ(Current(), "C.UTF-8");
  SetCtypeLocale("C");
  EXPECT_EQ(Current(), "C");  // a key the C run time knows is taken as it is
  std::setlocale(LC_CTYPE, saved.c_str());
}

}  // namespace
