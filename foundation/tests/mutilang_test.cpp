/*
 * Tests for the language-file manager made by CreateMutiLang; each test gets its own temporary
 * folder, and files are written as UTF-16LE. SetLangPath scans a folder for regular files with a
 * lower-case .lang ending and reads each header, a name in parentheses and a key in brackets. It
 * lists those files for EnumLang in name order and loads the one whose key fits the locale name;
 * LoadLangFile replaces the loaded texts, and GetTag and FindTag look them up. The fixture
 * attaches a RecordingMember to the process error center, so tests check exactly which errors were
 * reported. The loads return true when a file does not open or reading stops at a repeated block,
 * and false in the other cases shown.
 */
#include <sys/stat.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "foundation/mutilang.h"
#include "foundation/tests/lang_fixture.h"
#include "foundation/tests/listed_languages.h"
#include "foundation/tests/recording_member.h"

using MUTILANG_Quenmark::CreateMutiLang;
using MUTILANG_Quenmark::GetLang;
using MUTILANG_Quenmark::MutiLangBase;
using SMART_ARRAY_Quenmark::Smart_Array;
using SMART_PTR_Quenmark::Smart_Ptr;
using SMART_STRING_Quenmark::UNICODEstring;

namespace {

using listed_languages::Collect;
using listed_languages::Listed;

// Collect appends into listed while EnumLang runs, so listed has to outlive the call, as it does
// here.
std::vector<Listed> ListOf(const Smart_Ptr<MutiLangBase>& manager) {
  std::vector<Listed> listed;
  manager->EnumLang(Smart_Ptr<GetLang>(new Collect(listed)));
  return listed;
}

Smart_Ptr<MutiLangBase> ManagerIn(const std::string& localeName) {
  // The locale name comes from this function, not from the process locale, so each test decides
  // which header keys fit.
  return CreateMutiLang([localeName] { return localeName; });
}

std::wstring TagOf(const Smart_Ptr<MutiLangBase>& manager, const wchar_t* tag) {
  Smart_Array<wchar_t> text = manager->GetTag(tag);
  // A null result becomes the text (none) so that expectations can compare plain strings.
  return text.get() != nullptr ? text.get() : L"(none)";
}

class MutiLangTest : public testing::Test {
 protected:
  // Attached in SetUp and not detached here; the member's destructor takes it off the center when
  // the fixture ends, as the errmsg tests show for a destroyed member.
  void SetUp() override { ERRMSG_Quenmark::ProcessErrMsgCenter().Attach(&errors_); }

  RecordingMember errors_;
  lang_test::TempFolder folder_;
};

// Only a.lang and x.lang are listed: de.LANG and de.lang.bak fail the lower-case ending, lang has
// no dot, named.lang has no key, unclosed.lang's key never closes, and the y.lang folder is not a
// regular file. a.lang's empty brackets give an empty key and, with no parentheses, an empty name.
// None of the skipped files is reported as an error.
TEST_F(MutiLangTest, ListsOnlyRegularFilesEndingInLowerCaseLang) {
  folder_.Write("x.lang", L"(Ex)[x_key][LangName]=\"x\"");
  folder_.Write("de.LANG", L"(De)[de_key]");
  folder_.Write("de.lang.bak", L"(De)[de_key]");
  folder_.Write("lang", L"[no_dot]");
  folder_.Write("named.lang", L"(Only a name) no key");
  folder_.Write("unclosed.lang", L"(Unclosed)[key");
  folder_.Write("a.lang", L"[]");
  ASSERT_EQ(::mkdir((folder_.path() + "/y.lang").c_str(), 0755), 0);

  // Only the listing is checked here, not what gets loaded.
  Smart_Ptr<MutiLangBase> manager = ManagerIn("nothing matches");
  manager->SetLangPath(folder_.path().c_str());
  EXPECT_EQ(ListOf(manager), (std::vector<Listed>{{folder_.path() + "/a.lang", L"", L""},
                                                  {folder_.path() + "/x.lang", L"x_key", L"Ex"}}));
  EXPECT_EQ(errors_.received(), 0u);
}

TEST_F(MutiLangTest, AnEmptyFolderListsNothingAndLoadsNothing) {
  Smart_Ptr<MutiLangBase> manager = ManagerIn("English_United States.1252");
  // An empty folder returns false and leaves nothing loaded, so each GetTag below reports the tag
  // as not found in the default wording.
  EXPECT_FALSE(manager->SetLangPath(folder_.path().c_str()));
  EXPECT_TRUE(ListOf(manager).empty());
  EXPECT_EQ(manager->GetTag(L"LangName").get(), nullptr);
  EXPECT_EQ(manager->GetTag(L"Enter").get(), nullptr);
  EXPECT_EQ(errors_.wide, (std::vector<std::wstring>{L"Can't find the tag: LangName",
                                                     L"Can't find the tag: Enter"}));
}

struct MatchCase {
  const char* label;
  std::string localeName;
  std::vector<std::pair<std::string, std::wstring>> files;  // name, header key
  std::wstring loaded;  // LangName of the loaded file, or "(none)"
};

void PrintTo(const MatchCase& c, std::ostream* os) { *os << c.label; }

class LocaleMatch : public MutiLangTest, public testing::WithParamInterface<MatchCase> {};

TEST_P(LocaleMatch, LoadsTheFileThatFitsTheLocale) {
  const MatchCase& c = GetParam();
  for (const auto& [name, key] : c.files)
    folder_.Write(name, L"[" + key + L"][LangName]=\"" + key + L"\"");
  Smart_Ptr<MutiLangBase> manager = ManagerIn(c.localeName);
  manager->SetLangPath(folder_.path().c_str());
  // Wide errors from the scan are dropped; only the lookup result is compared.
  errors_.wide.clear();
  EXPECT_EQ(TagOf(manager, L"LangName"), c.loaded);
}

// From the rows: a key found inside the locale name wins; with no match, the later English file by
// name is loaded; an empty key fits every locale, but a later match replaces it; a match beats the
// English fallback whatever the order; and with neither, nothing is loaded. For example, under
// zh_TW.UTF-8 with English_United States, English_United Kingdom and de_DE, b.lang is loaded.
INSTANTIATE_TEST_SUITE_P(
    Scan, LocaleMatch,
    testing::Values(MatchCase{"KeyInsideTheLocaleName",
                              "English_United States.1252",
                              {{"a.lang", L"English_United States"},
                               {"b.lang", L"English_United Kingdom"}},
                              L"English_United States"},
                    MatchCase{"LaterEnglishFileIsTheFallback",
                              "zh_TW.UTF-8",
                              {{"a.lang", L"English_United States"},
                               {"b.lang", L"English_United Kingdom"},
                               {"c.lang", L"de_DE"}},
                              L"English_United Kingdom"},
                    MatchCase{"EmptyKeyMatchesEveryLocale",
                              "de_DE.UTF-8",
                              {{"a.lang", L""}, {"b.lang", L"fr_FR"}},
                              L""},
                    MatchCase{"LaterMatchReplacesTheEmptyKey",
                              "fr_FR.UTF-8",
                              {{"a.lang", L""}, {"b.lang", L"fr_FR"}},
                              L"fr_FR"},
                    MatchCase{"MatchBeatsFallback",
                              "zh_TW.UTF-8",
                              {{"a.lang", L"zh_TW"}, {"b.lang", L"English_United States"}},
                              L"zh_TW"},
                    MatchCase{"NeitherLoadsNothing", "C", {{"a.lang", L"de_DE"}}, L"(none)"}),
    [](const testing::TestParamInfo<MatchCase>& info) { return std::string(info.param.label); });

TEST_F(MutiLangTest, ScanOrderIsByNameWhateverTheFolderOrder) {
  // Written in reverse; both files fit, so the later one by name is loaded.
  folder_.Write("z.lang", L"(Zed)[C][LangName]=\"z\"");
  folder_.Write("m.lang", L"(Em)[C][LangName]=\"m\"");
  folder_.Write("b.lang", L"(Bee)[C][LangName]=\"b\"");
  Smart_Ptr<MutiLangBase> manager = ManagerIn("C");
  manager->SetLangPath(folder_.path().c_str());
  std::vector<std::wstring> names;
  // The listing follows the file names b, m, z, not the order they were written in.
  for (const Listed& l : ListOf(manager)) names.push_back(l.name);
  EXPECT_EQ(names, (std::vector<std::wstring>{L"Bee", L"Em", L"Zed"}));
  EXPECT_EQ(TagOf(manager, L"LangName"), L"z");
}

TEST_F(MutiLangTest, ReturnsTheResultOfTheLoad) {
  folder_.Write("a.lang", L"[C][LangName]=\"a\"");
  Smart_Ptr<MutiLangBase> manager = ManagerIn("C");
  EXPECT_FALSE(manager->SetLangPath(folder_.path().c_str())) << "read to its end";

  lang_test::TempFolder stopped;
  // Reading stops at the second [B] block, before LangName, so the load returns true and the text
  // after the block is never loaded.
  stopped.Write("a.lang", L"[C][B]{}[B]{}[LangName]=\"lost\"");
  EXPECT_TRUE(manager->SetLangPath(stopped.path().c_str())) << "stopped at a repeated block";
  EXPECT_EQ(manager->GetTag(L"LangName").get(), nullptr);
}

TEST_F(MutiLangTest, AFolderThatDoesNotOpenIsReportedAndKeepsTheList) {
  folder_.Write("a.lang", L"(A)[C][LangName]=\"a\"");
  Smart_Ptr<MutiLangBase> manager = ManagerIn("C");
  manager->SetLangPath(folder_.path().c_str());
  // Kept in order to compare against the listing after the failed rescan.
  const std::vector<Listed> before = ListOf(manager);
  ASSERT_EQ(before.size(), 1u);

  const std::string missing = folder_.path() + "/no such folder";
  // A folder that does not open returns false and reports its path in a narrow error, and it
  // leaves both the earlier listing and the loaded texts.
  EXPECT_FALSE(manager->SetLangPath(missing.c_str()));
  EXPECT_EQ(errors_.narrow, (std::vector<std::string>{"Unable to open directory: " + missing}));
  EXPECT_EQ(ListOf(manager), before);
  EXPECT_EQ(TagOf(manager, L"LangName"), L"a") << "the loaded file stays";
}

TEST_F(MutiLangTest, AFileLargerThanOneMebibyteIsSkippedAndNamed) {
  folder_.Write("a.lang", L"(A)[C][LangName]=\"a\"");
  // 2 MiB with no block: the tokenizer would read it all for nothing.
  const std::string large = folder_.path() + "/b.lang";
  // 2u << 20 adds 2 MiB of filler after the header, well above the limit.
  lang_test::WriteBytes(large, lang_test::Utf16le(L"(B)[C]") + std::string(2u << 20, 'x'));
  const std::string limit = folder_.path() + "/c.lang";
  const std::string header = lang_test::Utf16le(L"(C)[C_key][LangName]=\"c\"");
  // Padded to exactly 1 << 20 bytes, header included, so c.lang sits at the limit and is still
  // read: only files above 1 MiB are skipped.
  lang_test::WriteBytes(limit, header + std::string((1u << 20) - header.size(), ' '));

  Smart_Ptr<MutiLangBase> manager = ManagerIn("C");
  manager->SetLangPath(folder_.path().c_str());
  EXPECT_EQ(ListOf(manager), (std::vector<Listed>{{folder_.path() + "/a.lang", L"C", L"A"},
                                                  {limit, L"C_key", L"C"}}));
  EXPECT_EQ(errors_.narrow,
            (std::vector<std::string>{"Skipped a language file larger than 1 MiB: " + large}));
  // a.lang is loaded: c.lang's key C_key is not found in the name C, and b.lang was skipped.
  EXPECT_EQ(TagOf(manager, L"LangName"), L"a");

  // Named directly, it is refused too, and nothing stays loaded.
  EXPECT_FALSE(manager->LoadLangFile(large.c_str()));
  EXPECT_EQ(errors_.narrow.size(), 2u);
  // The refusal still empties the loaded texts, just as when a file does not open.
  EXPECT_EQ(manager->GetTag(L"LangName").get(), nullptr);
}

TEST_F(MutiLangTest, AnUndecodableLocaleNameScansNothing) {
  lang_test::CtypeLocale utf8("C.UTF-8");
  folder_.Write("a.lang", L"[][LangName]=\"a\"");
  // \xff cannot be converted under C.UTF-8, so the scan stops at the locale name, before any file
  // is listed.
  Smart_Ptr<MutiLangBase> manager = ManagerIn("bad \xff name");
  EXPECT_FALSE(manager->SetLangPath(folder_.path().c_str()));
  EXPECT_EQ(errors_.narrow,
            (std::vector<std::string>{"Unable to Convert a multibyte string to an UNICODE array.\n"
                                      "please call setlocal() first.(MutiLang::SetLangPath())"}));
  EXPECT_TRUE(ListOf(manager).empty());
}

TEST_F(MutiLangTest, TheDefaultLocaleNameIsTheProcessCtypeName) {
  lang_test::CtypeLocale utf8("C.UTF-8");
  folder_.Write("a.lang", L"[C.UTF-8][LangName]=\"utf8\"");
  folder_.Write("b.lang", L"[de_DE][LangName]=\"de\"");
  // With no function given, CreateMutiLang takes the process LC_CTYPE name, here C.UTF-8, which
  // matches a.lang's key but not b.lang's.
  Smart_Ptr<MutiLangBase> manager = CreateMutiLang();
  manager->SetLangPath(folder_.path().c_str());
  EXPECT_EQ(TagOf(manager, L"LangName"), L"utf8");
}

TEST_F(MutiLangTest, MissingTagsAreReportedOncePerLookup) {
  const std::string plain =
      folder_.Write("plain.lang", L"[k][Enter]=\"OK\"[Empty]=\"\"[B]{[Inner]=\"x\"}");
  // #ERR_0001 in the loaded file replaces the wording of the not-found error, and the tag name is
  // appended to it.
  const std::string own = folder_.Write("own.lang", L"[k][#ERR_0001]=\"Missing text: \"");
  Smart_Ptr<MutiLangBase> manager = ManagerIn("C");

  EXPECT_FALSE(manager->LoadLangFile(plain.c_str()));
  EXPECT_EQ(TagOf(manager, L"Enter"), L"OK");
  Smart_Array<wchar_t> empty = manager->GetTag(L"Empty");
  ASSERT_NE(empty.get(), nullptr) << "an empty text is found, not missing";
  EXPECT_EQ(std::wstring(empty.get()), L"");
  EXPECT_EQ(manager->GetTag(L"Inner").get(), nullptr) << "pairs inside blocks are not looked up";
  // Each lookup of an absent tag reports again; no result is cached.
  EXPECT_EQ(manager->GetTag(L"Inner").get(), nullptr);
  EXPECT_EQ(errors_.wide, (std::vector<std::wstring>{L"Can't find the tag: Inner",
                                                     L"Can't find the tag: Inner"}));

  errors_.wide.clear();
  EXPECT_FALSE(manager->LoadLangFile(own.c_str()));
  EXPECT_EQ(manager->GetTag(L"Enter").get(), nullptr)
      << "loading replaces the earlier file's texts";
  EXPECT_EQ(errors_.wide, (std::vector<std::wstring>{L"Missing text: Enter"}));
  EXPECT_TRUE(errors_.narrow.empty());
}

// The quiet lookup finds what GetTag finds, and tells of a missing tag only by its empty result.
TEST_F(MutiLangTest, FindTagReportsNothing) {
  const std::string plain =
      folder_.Write("plain.lang", L"[k][Enter]=\"OK\"[Empty]=\"\"[B]{[Inner]=\"x\"}");
  Smart_Ptr<MutiLangBase> manager = ManagerIn("C");
  ASSERT_FALSE(manager->LoadLangFile(plain.c_str()));

  Smart_Array<wchar_t> found = manager->FindTag(L"Enter");
  ASSERT_NE(found.get(), nullptr);
  EXPECT_EQ(std::wstring(found.get()), L"OK");
  Smart_Array<wchar_t> empty = manager->FindTag(L"Empty");
  ASSERT_NE(empty.get(), nullptr) << "an empty text is found, not missing";
  EXPECT_EQ(std::wstring(empty.get()), L"");
  EXPECT_EQ(manager->FindTag(L"Inner").get(), nullptr) << "pairs inside blocks are not looked up";
  EXPECT_EQ(manager->FindTag(L"Missing").get(), nullptr);
  // FindTag reports nothing to the error member, not even for misses.
  EXPECT_EQ(errors_.received(), 0u);
}

TEST_F(MutiLangTest, LoadingAFileThatDoesNotOpenEmptiesTheCatalog) {
  const std::string good = folder_.Write("good.lang", L"[k][Enter]=\"OK\"");
  Smart_Ptr<MutiLangBase> manager = ManagerIn("C");
  manager->LoadLangFile(good.c_str());
  const std::string missing = folder_.path() + "/gone.lang";
  // A file that does not open makes the load return true and drops the texts loaded before.
  EXPECT_TRUE(manager->LoadLangFile(missing.c_str()));
  EXPECT_EQ(errors_.narrow, (std::vector<std::string>{"Cannot open input file: " + missing}));
  EXPECT_EQ(manager->GetTag(L"Enter").get(), nullptr);
}

TEST_F(MutiLangTest, ToMBstringConvertsInTheCurrentLocale) {
  Smart_Ptr<MutiLangBase> manager = ManagerIn("C");
  {
    lang_test::CtypeLocale utf8("C.UTF-8");
    // A null or empty wide string gives a null result and reports no error.
    EXPECT_EQ(manager->ToMBstring(Smart_Array<wchar_t>()).get(), nullptr);
    EXPECT_EQ(manager->ToMBstring(UNICODEstring(L"")).get(), nullptr);
    Smart_Array<char> narrow = manager->ToMBstring(UNICODEstring(L"繁體 λp"));
    ASSERT_NE(narrow.get(), nullptr);
    // The expected bytes are the UTF-8 form that C.UTF-8 produces for this text.
    EXPECT_EQ(std::string(narrow.get()), "\xE7\xB9\x81\xE9\xAB\x94 \xCE\xBBp");
    EXPECT_EQ(errors_.received(), 0u);
  }
  // Under the plain C locale these characters cannot be converted, so the result is null and a
  // wide error is reported.
  lang_test::CtypeLocale ascii("C");
  EXPECT_EQ(manager->ToMBstring(UNICODEstring(L"繁體")).get(), nullptr);
  EXPECT_EQ(errors_.wide, (std::vector<std::wstring>{
                              L"Convert fail. Please specify the correct locale by setlocale()."}));

  errors_.wide.clear();
  // #ERR_0002 in the loaded file replaces the conversion error's wording, and unlike #ERR_0001
  // nothing is appended to it.
  manager->LoadLangFile(folder_.Write("own.lang", L"[k][#ERR_0002]=\"Wrong locale\"").c_str());
  EXPECT_EQ(manager->ToMBstring(UNICODEstring(L"繁體")).get(), nullptr);
  EXPECT_EQ(errors_.wide, (std::vector<std::wstring>{L"Wrong locale"})) << "no tag is appended";
}

// A callback that looks texts up and rescans the folder, as the welcome window
// may do from inside the enumeration.
class Rescan : public GetLang {
 public:
  Rescan(MutiLangBase* manager, std::string folder, std::vector<std::wstring>& seen)
      : manager_(manager), folder_(std::move(folder)), seen_(seen) {}
  void ReceiveLang(Smart_Array<char> path, Smart_Array<wchar_t>, Smart_Array<wchar_t>) override {
    // Loads the reported file, reads its name, then rescans the folder while EnumLang is still
    // running.
    manager_->LoadLangFile(path.get());
    seen_.push_back(manager_->GetTag(L"LangName").get());
    manager_->SetLangPath(folder_.c_str());
  }

 private:
  MutiLangBase* manager_;
  std::string folder_;
  std::vector<std::wstring>& seen_;
};

// The rescan inside the first callback ends the enumeration, so only a.lang's callback runs; the
// listing afterwards still holds both files, and no error is reported.
TEST_F(MutiLangTest, EnumerationStopsWhenACallbackRescansTheFolder) {
  folder_.Write("a.lang", L"[C][LangName]=\"a\"");
  folder_.Write("b.lang", L"[C][LangName]=\"b\"");
  Smart_Ptr<MutiLangBase> manager = ManagerIn("C");
  manager->SetLangPath(folder_.path().c_str());

  std::vector<std::wstring> seen;
  manager->EnumLang(Smart_Ptr<GetLang>(new Rescan(manager.get(), folder_.path(), seen)));
  EXPECT_EQ(seen, (std::vector<std::wstring>{L"a"}));
  EXPECT_EQ(ListOf(manager).size(), 2u);
  EXPECT_EQ(errors_.received(), 0u);
}

}  // namespace
