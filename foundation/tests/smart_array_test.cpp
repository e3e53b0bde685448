/*
 * Tests for narrow and wide smart strings and the shared array they hold. An empty or default
 * string owns an array holding only the terminator, while a null source owns no array at all.
 * Construction copies the text, so later changes to the source do not show. Copies of a
 * Smart_Array share one array, and that array stays alive after the string that made it is gone.
 */
#include <cstring>
#include <cwchar>

#include <gtest/gtest.h>

#include "foundation/smart_array.h"

using SMART_ARRAY_Quenmark::Smart_Array;
using SMART_STRING_Quenmark::MBstring;
using SMART_STRING_Quenmark::UNICODEstring;

TEST(SmartString, EmptyStringHoldsOnlyTheTerminatorAndNullHoldsNoArray) {
  MBstring fromEmpty("");
  ASSERT_NE(fromEmpty.get(), nullptr);
  EXPECT_EQ(fromEmpty.get()[0], '\0');

  MBstring fromNull(nullptr);
  EXPECT_EQ(fromNull.get(), nullptr);

  MBstring byDefault;
  ASSERT_NE(byDefault.get(), nullptr);
  EXPECT_EQ(byDefault.get()[0], '\0');

  UNICODEstring wideDefault;
  ASSERT_NE(wideDefault.get(), nullptr);
  EXPECT_EQ(wideDefault.get()[0], L'\0');
  EXPECT_EQ(UNICODEstring(nullptr).get(), nullptr);
}

TEST(SmartString, CopiesTheTextWithItsTerminator) {
  char source[] = "Quenmark";
  MBstring narrow(source);
  source[0] = 'X';
  EXPECT_STREQ(narrow.get(), "Quenmark");
  EXPECT_NE(narrow.get(), source);

  wchar_t wideSource[] = L"\u00e9t\u00e9";
  UNICODEstring wide(wideSource);
  wideSource[1] = L'x';
  EXPECT_EQ(std::wcscmp(wide.get(), L"\u00e9t\u00e9"), 0);
}

TEST(SmartArray, CopiesShareOneArrayThatOutlivesTheOriginal) {
  Smart_Array<char> copy;
  EXPECT_EQ(copy.get(), nullptr);
  const char* shared = nullptr;
  {
    MBstring original("shared");
    shared = original.get();
    Smart_Array<char> second = original;
    EXPECT_EQ(second.get(), shared);
    copy = second;
    // Assigning a handle to itself through a reference must keep the array; the checks after the
    // block show that it survived.
    Smart_Array<char>& alias = copy;
    copy = alias;
  }
  EXPECT_EQ(copy.get(), shared);
  EXPECT_STREQ(copy.get(), "shared");
}
