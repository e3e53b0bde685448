// The toolkit's own dialogs in the interface language: the locale a language file's key names,
// and the toolkit translation that applying a language installs.

#include "language/toolkit_translation.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QListWidget>
#include <filesystem>
#include <string>

#include "app/core/program_paths.h"
#include "app/forms/forms.h"
#include "app/program/startup.h"
#include "foundation/errmsg.h"
#include "foundation/tests/lang_fixture.h"
#include "foundation/tests/recording_member.h"
#include "language/LanguageChoose.h"
#include "language/lang_id.h"
#include "platform/ui/screen.h"

namespace fs = std::filesystem;

namespace {

// A text of the toolkit's file dialog, as the dialog shows it under the installed translation.
QString FileDialogOpen() { return QCoreApplication::translate("QFileDialog", "&Open"); }
// The untranslated text; comparing against it tells whether a translation is in force.
const QString kEnglishOpen = QStringLiteral("&Open");

TEST(ToolkitTranslation, LocaleOfEachKindOfKey) {
  struct Case {
    const char* key;
    const char* locale;  // QLocale::name()
  };
  // Keys in the Language_Country form, with or without a codepage, and bare language names all
  // resolve to a locale. Unknown, empty or separator-only keys give the C locale.
  const Case cases[] = {
      {"Chinese (Traditional)_Taiwan", "zh_TW"},
      {"Chinese (Simplified)_China", "zh_CN"},
      {"English_United States", "en_US"},
      {"English_United States.1252", "en_US"},
      {"german_germany", "de_DE"},
      {"Chinese (Traditional)", "zh_TW"},
      {"Chinese (Simplified)", "zh_CN"},
      {"zh_CN.UTF-8", "zh_CN"},
      {"zh_TW", "zh_TW"},
      {"Klingon_Nowhere", "C"},
      {"", "C"},
      {"_", "C"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    EXPECT_EQ(LocaleOfLanguageKey(QString::fromUtf8(c.key)).name(), QString::fromUtf8(c.locale));
  }
}

TEST(ToolkitTranslation, EachInstallReplacesTheLastOne) {
  ASSERT_TRUE(InstallToolkitTranslation(QStringLiteral("Chinese (Traditional)_Taiwan")));
  const QString traditional = FileDialogOpen();
  EXPECT_NE(traditional, kEnglishOpen);
  ASSERT_TRUE(InstallToolkitTranslation(QStringLiteral("Chinese (Simplified)_China")));
  const QString simplified = FileDialogOpen();
  EXPECT_NE(simplified, kEnglishOpen);
  EXPECT_NE(simplified, traditional);
  // No translation for the key: the toolkit's English texts, not the last language's.
  EXPECT_FALSE(InstallToolkitTranslation(QStringLiteral("Klingon_Nowhere")));
  EXPECT_EQ(FileDialogOpen(), kEnglishOpen);
  // Reinstalling a language gives back the text of its first install, so the failed install in
  // between left nothing behind.
  ASSERT_TRUE(InstallToolkitTranslation(QStringLiteral("Chinese (Traditional)_Taiwan")));
  EXPECT_EQ(FileDialogOpen(), traditional);
  // The result is not asserted; only the text the dialog shows matters here.
  InstallToolkitTranslation(QStringLiteral("English_United States"));
  EXPECT_EQ(FileDialogOpen(), kEnglishOpen);
}

// Each test gets a program folder of its own holding the three shipped language files, a fixed
// screen size and an English user language (1033), so the start-up does not depend on the
// machine's settings.
class ToolkitTranslationOfLanguage : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(fs::path(folder_.path()) / "lang");
    for (const char* file : {"ChineseSimplified.lang", "ChineseTraditional.lang", "English.lang"}) {
      fs::copy_file(fs::path(DOVO_SHIPPED_LANG_DIR) / file,
                    fs::path(folder_.path()) / "lang" / file);
    }
    SetProgramFolderForTest(fs::path(folder_.path()));
    ui::SetScreenSizeOverride(QSize(1366, 768));
    SetUserLangIdSourceForTest([] { return 1033; });
  }
  void TearDown() override {
    // The program is ended only if the test started it, since StartProgram is called inside the
    // test body.
    if (LanguageForm != nullptr) EndProgram();
    // An empty key has no translation, so the toolkit falls back to its English texts for the
    // tests that follow.
    InstallToolkitTranslation(QString());
    ui::ClearScreenSizeOverride();
    SetUserLangIdSourceForTest({});
    SetProgramFolderForTest(std::nullopt);
  }
  lang_test::TempFolder folder_;
};

TEST_F(ToolkitTranslationOfLanguage, ApplyingALanguageTranslatesTheToolkitDialogs) {
  StartProgram();
  ASSERT_EQ(LanguageForm->ListBoxShow->count(), 3);
  // Finds the shown name in ListBoxShow but selects by row in ListBox1, which ApplyLanguage reads,
  // so both lists must hold the languages in the same order.
  auto apply = [](const QString& name) {
    const auto found = LanguageForm->ListBoxShow->findItems(name, Qt::MatchExactly);
    ASSERT_EQ(found.size(), 1);
    LanguageForm->ListBox1->setCurrentRow(LanguageForm->ListBoxShow->row(found.front()));
    LanguageForm->ApplyLanguage();
  };
  // Applying a language through the language form installs the toolkit translation as well, so the
  // file dialog's text changes.
  apply(QStringLiteral("简体中文"));
  const QString simplified = FileDialogOpen();
  EXPECT_NE(simplified, kEnglishOpen);
  // A later language from the options dialog replaces it.
  apply(QStringLiteral("繁體中文"));
  EXPECT_NE(FileDialogOpen(), kEnglishOpen);
  EXPECT_NE(FileDialogOpen(), simplified);
  // English brings back the toolkit's own texts rather than leaving the last Chinese translation
  // installed.
  apply(QStringLiteral("English"));
  EXPECT_EQ(FileDialogOpen(), kEnglishOpen);
}

}  // namespace
