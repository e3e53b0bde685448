/*
 * Checks that locale names map to Windows language identifiers, with codeset and modifier suffixes
 * ignored, a hyphen accepted and 0 for unknown names. Also checks that the user's identifier comes
 * from a replaceable source.
 */
#include "language/lang_id.h"

#include <gtest/gtest.h>

#include <QLocale>

TEST(LangId, LocaleNamesGiveTheWindowsIdentifiers) {
  const struct {
    const char* name;
    int langId;
  } cases[] = {{"zh_TW", 1028},
               {"zh_CN", 2052},
               {"zh_HK", 3076},
               {"en_US", 1033},
               {"en_GB", 2057},
               {"de_DE", 1031},
               {"zh_TW.UTF-8", 1028},
               {"zh-CN", 2052},
               {"en_US.UTF-8@euro", 1033},
               {"C", 0},
               {"", 0},
               {"xx_YY", 0}};
  for (const auto& c : cases) EXPECT_EQ(LangIdFromLocaleName(c.name), c.langId) << c.name;
}

TEST(LangId, TestsStandInForTheSystemLocale) {
  SetUserLangIdSourceForTest([] { return 2052; });
  EXPECT_EQ(GetUserDefaultLangID(), 2052);
  // Clearing the source makes the system locale the identifier's origin again.
  SetUserLangIdSourceForTest({});
  EXPECT_EQ(GetUserDefaultLangID(), LangIdFromLocaleName(QLocale::system().name()));
}
