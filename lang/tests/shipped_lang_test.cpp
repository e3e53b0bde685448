/*
 * Checks the language files that ship with the program. The manager must list them in name order
 * with their headers, pick each one by locale name, and find every interface tag with a nonempty
 * value and no error report. InterfaceTags is the one list of expected tags. A catalogue walk plus
 * a raw quote count check that each file holds exactly those tags once, and the Chinese files are
 * scanned as raw UTF-16 units for characters of the wrong script. The parameterised tests run once
 * for each entry of ShippedFiles.
 */
#include <cstdio>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "foundation/catalog.h"
#include "foundation/mutilang.h"
#include "foundation/tests/listed_languages.h"
#include "foundation/tests/recording_member.h"

using CATALOG_Quenmark::Text;
using CATALOG_Quenmark::UNICODE_Catalog_Ptr;
using MUTILANG_Quenmark::CreateMutiLang;
using MUTILANG_Quenmark::GetLang;
using MUTILANG_Quenmark::MutiLangBase;
using SMART_ARRAY_Quenmark::Smart_Array;
using SMART_PTR_Quenmark::Smart_Ptr;
using SMART_STRING_Quenmark::UNICODEstring;

namespace {

// Every tag the welcome window and the form appliers read, in the order the
// interface-text tables list them, plus the manager's two error texts.
const std::vector<std::wstring>& InterfaceTags() {
  // Built once by the lambda on first call and kept for the whole run; TagListHasNoRepeats
  // compares its size with a set of its contents, so pushing a tag twice anywhere here fails that
  // test.
  static const std::vector<std::wstring> tags = [] {
    // clang-format off
    std::vector<std::wstring> t = {
        // welcome window
        L"LangName", L"Language", L"Enter", L"LincenseAdv", L"AcceptLic", L"DeviceType",
        L"checkingVersionStr", L"versionIsLatestStr", L"downloadLatestVersionStr",
        L"checkVersionStr", L"downloadStr", L"internetCheckStr", L"Welcome",
        // update failures, told by the main window
        L"updateVerifyFailStr", L"updateInstallFailStr",
        // main window
        L"HistoryForm", L"NewFile", L"OpenFile", L"SaveFile", L"PrintReport", L"SetParam",
        L"Export", L"About_Str", L"Option_Str", L"Download_Str", L"Wifi_Str", L"DeleteRecord",
        L"DiscoverPro", L"MeasurePro", L"MeasureBGPro", L"MeasureContiPro", L"ReNewPro", L"GPS",
        L"ExportASCII_Str1", L"ExportASCII_Str2", L"ExportASCII_Str3", L"ExportASCII_Str4",
        L"ExportASCII_Str5", L"Export_Str1", L"Export_Str2", L"Export_Str3", L"Export_Str4",
        L"MsgNoDevice", L"MsgDeviceNoCtrl", L"MsgDataChange", L"MsgSaveFile", L"MsgNoSelect",
        L"MsgTableFull", L"MsgNothingToSave",
        L"CIE_x", L"CIE_y", L"CCT", L"Ra", L"Lux", L"FootCandle", L"CIE_up", L"CIE_vp", L"lp"};
    // clang-format on
    for (int i = 1; i <= 14; ++i) t.push_back(L"R" + std::to_wstring(i));
    t.push_back(L"J15");  // the name of R15
    for (int i = 1; i <= 15; ++i) t.push_back(L"Q" + std::to_wstring(i));
    for (const wchar_t* tag :
         {L"CQS", L"ld", L"Pe", L"FWHM", L"PPFD", L"PPFD_380", L"SPratio", L"Duv", L"Re", L"TLCIQa",
          L"GAI", L"GAIBB8", L"GAIBB15", L"rfTM30", L"rgTM30", L"FlickerPercent", L"FlickerIndex",
          L"FlickerFrequency", L"FileName", L"CIE1931_Str", L"CIE1976_Str", L"CCTStd_Label",
          L"CRIStd_Label", L"CQSStd_Label", L"Spectrum_Str", L"website", L"GeneralNote", L"CRINote",
          L"CQSNote", L"Special", L"OneData", L"MultiData", L"strSaveBmp", L"strPointer",
          L"strZoomIn", L"strZoomOut", L"strNormalized", L"Equiment1", L"Equiment2",
          L"PopDeleteTitle", L"PopDeleteMsg", L"PopClearAllTitle", L"PopClearAllMsg",
          L"PopSaveCSVTitle", L"PopSaveCSVMsg", L"MsgExportFolder", L"Cancel", L"Select_Default",
          L"FlickerOutRangeTitle", L"FlickerOutRangeMsg",
          // print setup
          L"Product", L"Manufacturer", L"SampleNo", L"Tester", L"Date", L"Reviewed", L"Temperature",
          L"RH", L"PrintForm", L"ProductPhoto", L"Logo"})
      t.push_back(tag);
    // Title1 to Title12 and RadioLabel0 to RadioLabel9: the titles count from 1, the radio labels
    // from 0.
    for (int i = 1; i <= 12; ++i) t.push_back(L"Title" + std::to_wstring(i));
    for (int i = 0; i <= 9; ++i) t.push_back(L"RadioLabel" + std::to_wstring(i));
    for (const wchar_t* tag :
         {L"ClearPic", L"SelectPic", L"Exit", L"PrintNow", L"Preview", L"ReportOption",
          L"CIEOption", L"CCTOption", L"CRIOption", L"WordLimitStr",
          // data filter
          L"DataFileterForm", L"Reset", L"SetCondition", L"UpperLimit", L"LowerLimit",
          // folder picker
          L"FolderSelectForm", L"SelectNone", L"SelectAll", L"Desktop", L"MyDocument",
          L"selectFile", L"selectFolder", L"Select_Label1", L"Select_Label2", L"NothingTicked",
          // reports
          L"MainTitle",
          // options
          L"AddStdLight", L"CIEChartSetting", L"ColorSelect", L"LangSelect", L"FileTitleSelect",
          L"strDefaultPath", L"FileNameMode", L"ProductNameMode", L"ManufactureMode", L"OptionForm",
          L"strConnectServer", L"strDisconnectServer", L"DeleteAll", L"strSelectDir",
          // a settings file that could not be saved
          L"SaveSettingsFailed", L"SaveReasonNoAccess", L"SaveReasonDiskFull", L"SaveReasonFolder",
          // lux input
          L"InputLuxMsg",
          // Wi-Fi dialog
          L"ChooseIP", L"ChooseFile", L"strNote", L"strSavePath", L"strTransferCut",
          L"strFileIncomplete", L"strNotAllStored",
          // device settings
          L"IntTimeTitle", L"TempAndHumiTitle", L"PrecisionTitle", L"Auto", L"Manual", L"On",
          L"Off", L"msgInputIntTime", L"msgTempHumi", L"msgPrecision",
          // measurement information editor
          L"strMenuClear", L"strMenuAdd", L"productName", L"manufacture", L"time", L"user",
          L"temperature", L"humidity", L"distance", L"warmingTime", L"withBackground", L"note",
          L"pcMeasure", L"fileName", L"saveBtn",
          // the manager's own texts
          L"#ERR_0001", L"#ERR_0002"})
      t.push_back(tag);
    return t;
  }();
  return tags;
}

// One shipped file: its name in the shipped folder, the display name and key its header carries,
// and the text its LangName tag must hold.
struct Shipped {
  std::string file;
  std::wstring displayName;
  std::wstring key;
  std::wstring langName;
};

// AreListedWithTheirHeaders compares the listing with this vector by index, so its order must
// match the order in which EnumLang reports the files.
const std::vector<Shipped>& ShippedFiles() {
  // In list order: the manager lists a folder sorted by name.
  static const std::vector<Shipped> files = {
      {"ChineseSimplified.lang", L"简体中文", L"Chinese (Simplified)_China", L"简体中文"},
      {"ChineseTraditional.lang", L"繁體中文", L"Chinese (Traditional)_Taiwan", L"繁體中文"},
      {"English.lang", L"English", L"English_United States", L"English"},
  };
  return files;
}

// DOVO_SHIPPED_LANG_DIR is a string-literal macro not defined in this file; the listing test
// compares the manager's paths with this exact text, separator included.
std::string ShippedPath(const std::string& file) {
  return std::string(DOVO_SHIPPED_LANG_DIR) + "/" + file;
}

// Reads the file as 16-bit units, low byte first. A trailing odd byte is dropped, and a file that
// cannot be opened gives an empty string, which each caller turns into a failed assertion or a
// mismatch.
std::u16string ReadUnits(const std::string& path) {
  std::u16string units;
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) return units;
  int low;
  while ((low = std::fgetc(file)) != EOF) {
    int high = std::fgetc(file);
    if (high == EOF) break;
    // For the bytes 0x41 then 0x00, low is 0x41 and high is 0, giving the unit 0x0041.
    units.push_back(static_cast<char16_t>(low | (high << 8)));
  }
  std::fclose(file);
  return units;
}

using listed_languages::Collect;
using listed_languages::Listed;

TEST(ShippedLanguageFiles, TagListHasNoRepeats) {
  // The set drops duplicates, so equal sizes mean no tag is listed twice.
  const std::set<std::wstring> distinct(InterfaceTags().begin(), InterfaceTags().end());
  EXPECT_EQ(distinct.size(), InterfaceTags().size());
}

TEST(ShippedLanguageFiles, AreListedWithTheirHeaders) {
  RecordingMember errors;
  // Reports sent through the process-wide centre during the test reach this member, so the end of
  // the test can require that none arrived.
  ERRMSG_Quenmark::ProcessErrMsgCenter().Attach(&errors);
  // This overload takes a callable that returns the locale name the manager matches keys against;
  // the other tests use the overload without one.
  Smart_Ptr<MutiLangBase> manager = CreateMutiLang([] { return std::string("C.UTF-8"); });
  // No key occurs in this locale name, so the English file is loaded as the fallback.
  EXPECT_FALSE(manager->SetLangPath(DOVO_SHIPPED_LANG_DIR));
  std::vector<Listed> listed;
  manager->EnumLang(Smart_Ptr<GetLang>(new Collect(listed)));

  // Comparing element by element with the name-sorted ShippedFiles checks the order of the listing
  // as well as its contents.
  ASSERT_EQ(listed.size(), ShippedFiles().size());
  for (std::size_t i = 0; i < listed.size(); ++i) {
    EXPECT_EQ(listed[i].path, ShippedPath(ShippedFiles()[i].file));
    EXPECT_EQ(listed[i].key, ShippedFiles()[i].key);
    EXPECT_EQ(listed[i].name, ShippedFiles()[i].displayName);
  }
  // With no key matched, the English file is the one loaded, so its LangName is what GetTag
  // returns here.
  Smart_Array<wchar_t> langName = manager->GetTag(L"LangName");
  ASSERT_NE(langName.get(), nullptr);
  EXPECT_EQ(std::wstring(langName.get()), L"English");
  EXPECT_EQ(errors.received(), 0u);
}

// Google Test uses this to print a Shipped parameter in failure messages, so only the file name
// appears instead of the struct's raw bytes.
void PrintTo(const Shipped& s, std::ostream* os) { *os << s.file; }

TEST(ShippedLanguageFiles, EachIsChosenByItsLocaleName) {
  // Each locale name is a shipped key followed by a code-page suffix, except the last, in which no
  // key occurs.
  const std::vector<std::pair<std::string, std::wstring>> cases = {
      {"Chinese (Traditional)_Taiwan.950", L"繁體中文"},
      {"Chinese (Simplified)_China.936", L"简体中文"},
      {"English_United States.1252", L"English"},
      {"English_United Kingdom.1252", L"English"},  // no match: the English fallback
  };
  RecordingMember errors;
  ERRMSG_Quenmark::ProcessErrMsgCenter().Attach(&errors);
  for (const auto& [localeName, langName] : cases) {
    // The name is captured by value because the structured binding goes out of scope at the end of
    // each iteration, while the manager may call the lambda after that.
    Smart_Ptr<MutiLangBase> manager = CreateMutiLang([name = localeName] { return name; });
    manager->SetLangPath(DOVO_SHIPPED_LANG_DIR);
    Smart_Array<wchar_t> text = manager->GetTag(L"LangName");
    ASSERT_NE(text.get(), nullptr) << localeName;
    EXPECT_EQ(std::wstring(text.get()), langName) << localeName;
  }
  EXPECT_EQ(errors.received(), 0u);
}

// Each tool button's hint names what the button does.
TEST(ShippedLanguageFiles, EnglishToolHintsNameTheirCommands) {
  // Each pair is a tag and a word that must occur somewhere in its English text; the rest of the
  // text is free.
  const std::vector<std::pair<std::wstring, std::wstring>> hints = {
      {L"NewFile", L"Load"},       {L"OpenFile", L"Open"},       {L"Export", L"Export"},
      {L"SaveFile", L"Save"},      {L"DeleteRecord", L"Delete"}, {L"PrintReport", L"Print"},
      {L"MeasurePro", L"Measure"}, {L"ReNewPro", L"Clear"},      {L"GPS", L"Map"},
  };
  RecordingMember errors;
  ERRMSG_Quenmark::ProcessErrMsgCenter().Attach(&errors);
  Smart_Ptr<MutiLangBase> manager = CreateMutiLang();
  // The load result is not checked here; a tag that did not load shows up as a null text in the
  // loop below.
  manager->LoadLangFile(ShippedPath("English.lang").c_str());
  for (const auto& [tag, verb] : hints) {
    Smart_Array<wchar_t> text = manager->GetTag(tag.c_str());
    ASSERT_NE(text.get(), nullptr) << testing::PrintToString(tag);
    EXPECT_NE(std::wstring(text.get()).find(verb), std::wstring::npos)
        << testing::PrintToString(tag) << ": " << testing::PrintToString(std::wstring(text.get()));
  }
  EXPECT_EQ(errors.received(), 0u);
}

// Characters written differently in the two Chinese scripts (Traditional form
// first). Forms that also occur in the other script with another meaning are
// left out, so any hit is a character of the wrong script.
const std::u16string kTraditionalForms =
    u"語檔資設開關測選顏報數據與儀溫濕標長圖時間預覽傳輸載錄軟體頻閃網請為將無單條讀電腦協議權專變"
    u"連線檢驗質純寬歡確離務發個樣實際處過這環員審僅參轉換產錯誤態計顯圓橢積動紀區級號";
const std::u16string kSimplifiedForms =
    u"语档资设开关测选颜报数据与仪温湿标长图时间预览传输载录软体频闪网请为将无单条读电脑协议权专变"
    u"连线检验质纯宽欢确离务发个样实际处过这环员审仅参转换产错误态计显圆椭积动纪区级号";

TEST(ShippedLanguageFiles, ChineseFilesKeepToTheirScripts) {
  // The tables are read in pairs by position, so both must have the same length for f.other[i] to
  // exist for every i.
  ASSERT_EQ(kTraditionalForms.size(), kSimplifiedForms.size());
  // Each entry names a file, the forms it should use and the forms it must never contain; the
  // references bind to the namespace-scope tables, which outlive this array.
  const struct {
    const char* file;
    const std::u16string& own;
    const std::u16string& other;
  } files[] = {
      {"ChineseTraditional.lang", kTraditionalForms, kSimplifiedForms},
      {"ChineseSimplified.lang", kSimplifiedForms, kTraditionalForms},
  };
  for (const auto& f : files) {
    const std::u16string units = ReadUnits(ShippedPath(f.file));
    ASSERT_FALSE(units.empty()) << f.file;
    std::size_t ownSeen = 0;
    for (std::size_t i = 0; i < f.own.size(); ++i) {
      // The bool comparison adds 0 or 1, counting how many of the file's own forms occur at least
      // once.
      ownSeen += units.find(f.own[i]) != std::u16string::npos;
      EXPECT_EQ(units.find(f.other[i]), std::u16string::npos)
          << f.file << " holds a character of the other script at table position " << i;
    }
    // A file written in neither script would pass the absence check alone, so more than a quarter
    // of its own forms, by integer division of the table size, must actually occur.
    EXPECT_GT(ownSeen, f.own.size() / 4) << f.file;
  }
}

// Parameterised by Shipped, so each TEST_P below runs once for every shipped file.
class ShippedFile : public testing::TestWithParam<Shipped> {};

TEST_P(ShippedFile, DefinesEveryInterfaceTagWithoutAReport) {
  RecordingMember errors;
  ERRMSG_Quenmark::ProcessErrMsgCenter().Attach(&errors);
  Smart_Ptr<MutiLangBase> manager = CreateMutiLang();
  // A false return from LoadLangFile is taken as a complete read of the file.
  EXPECT_FALSE(manager->LoadLangFile(ShippedPath(GetParam().file).c_str())) << "read to its end";

  for (const std::wstring& tag : InterfaceTags()) {
    Smart_Array<wchar_t> text = manager->GetTag(tag.c_str());
    ASSERT_NE(text.get(), nullptr) << testing::PrintToString(tag);
    // A present but empty value also fails: a first character of 0 means the text has no
    // characters.
    EXPECT_NE(text.get()[0], 0) << "empty text for " << testing::PrintToString(tag);
  }
  EXPECT_EQ(errors.received(), 0u);
  // No null check is needed here because LangName is in InterfaceTags and the loop above already
  // asserted a non-null text for it.
  EXPECT_EQ(std::wstring(manager->GetTag(L"LangName").get()), GetParam().langName);
}

TEST_P(ShippedFile, HoldsOnlyKnownTagsOnceEachAndNoQuoteInsideAValue) {
  const std::string path = ShippedPath(GetParam().file);
  // The file is loaded into a catalogue of its own, not through the manager, so its stored entries
  // can be walked one at a time.
  UNICODE_Catalog_Ptr catalog(UNICODEstring(L"Quenmark"));
  EXPECT_FALSE(catalog->Load(path.c_str()));

  const std::set<std::wstring> known(InterfaceTags().begin(), InterfaceTags().end());
  std::size_t pairs = 0;
  auto walk = catalog->entries->iterator();
  // The walk ends at the first step whose kind is not kElement; every element must be a name-value
  // pair, because shipped files hold no blocks.
  for (auto step = (*walk)++; step.kind == CONTAINER::kElement; step = (*walk)++) {
    EXPECT_EQ(step.element->kind, CATALOG_Quenmark::kPairEntry) << "no blocks in a shipped file";
    EXPECT_TRUE(known.count(step.element->name.get()))
        << "unknown tag " << testing::PrintToString(std::wstring(step.element->name.get()));
    ++pairs;
  }
  // Each stored pair has a known tag, and a repeated tag is not stored twice, so a count equal to
  // the known set means every known tag is present.
  EXPECT_EQ(pairs, known.size());

  // Each stored pair takes exactly two quotes; a quote inside a value, or a tag
  // given twice (its second pair is dropped), leaves quotes over.
  const std::u16string units = ReadUnits(path);
  std::size_t quotes = 0;
  // Every quote unit in the raw file is counted, wherever it sits.
  for (char16_t u : units) quotes += u == u'"';
  // With 3 stored pairs the file must hold exactly 6 quotes; a value that contains one extra quote
  // would make 7.
  EXPECT_EQ(quotes, 2 * pairs);
}

TEST_P(ShippedFile, StartsWithItsHeaderAndNoByteOrderMark) {
  const std::u16string units = ReadUnits(ShippedPath(GetParam().file));
  // Built as "(" display name ")[" key "]". Each wchar_t is narrowed to a single UTF-16 unit, so
  // this assumes no character of the names needs two units.
  std::u16string header = u"(";
  for (wchar_t c : GetParam().displayName) header.push_back(static_cast<char16_t>(c));
  header += u")[";
  for (wchar_t c : GetParam().key) header.push_back(static_cast<char16_t>(c));
  header += u"]";
  ASSERT_GE(units.size(), header.size());
  // Comparing from the very first unit also rules out a leading byte-order mark, which would stand
  // before the "(".
  EXPECT_EQ(units.substr(0, header.size()), header);
}

// The message box shows its first text as the message and its second as the
// window caption, and the main window passes the ...Title tag first: the Title
// tags carry the sentence, the Msg tags the short caption. Delete, clear all and export ask
// before they act, so their message is a question.
TEST_P(ShippedFile, MessageBoxTextsFitWhereTheBoxShowsThem) {
  // messageTag is the text the box shows as its message, captionTag the one in its caption; asks
  // marks a box whose command waits for an answer.
  struct Box {
    const wchar_t* messageTag;
    const wchar_t* captionTag;
    bool asks;
  };
  const Box boxes[] = {
      {L"PopDeleteTitle", L"PopDeleteMsg", true},
      {L"PopClearAllTitle", L"PopClearAllMsg", true},
      {L"PopSaveCSVTitle", L"PopSaveCSVMsg", true},
      {L"FlickerOutRangeTitle", L"FlickerOutRangeMsg", false},
  };
  RecordingMember errors;
  ERRMSG_Quenmark::ProcessErrMsgCenter().Attach(&errors);
  Smart_Ptr<MutiLangBase> manager = CreateMutiLang();
  manager->LoadLangFile(ShippedPath(GetParam().file).c_str());
  for (const Box& box : boxes) {
    Smart_Array<wchar_t> message = manager->GetTag(box.messageTag);
    Smart_Array<wchar_t> caption = manager->GetTag(box.captionTag);
    ASSERT_NE(message.get(), nullptr);
    ASSERT_NE(caption.get(), nullptr);
    const std::wstring text = message.get();
    // The caption must be shorter than the message, which catches a file whose sentence and short
    // caption are swapped.
    EXPECT_LT(std::wstring(caption.get()).size(), text.size())
        << testing::PrintToString(std::wstring(box.captionTag))
        << " is the caption, not the message";
    if (box.asks) {
      ASSERT_FALSE(text.empty());
      // A question may end with either the ASCII question mark or the full-width one used in
      // Chinese text.
      EXPECT_TRUE(text.back() == L'?' || text.back() == L'\uFF1F')
          << testing::PrintToString(std::wstring(box.messageTag))
          << " should ask before the command acts";
    }
  }
  EXPECT_EQ(errors.received(), 0u);
}

// The note under the print setup's grid tells what the grid does with a long field: it shows
// the first 20 characters, and the reports print the whole text. No length is enforced.
TEST_P(ShippedFile, WordLimitNoteTellsWhatThePrintSetupDoes) {
  // No error member is attached here, so this test does not check for reports from the load.
  Smart_Ptr<MutiLangBase> manager = CreateMutiLang();
  manager->LoadLangFile(ShippedPath(GetParam().file).c_str());
  Smart_Array<wchar_t> note = manager->GetTag(L"WordLimitStr");
  ASSERT_NE(note.get(), nullptr);
  const std::wstring text = note.get();
  EXPECT_NE(text.find(L"20"), std::wstring::npos) << testing::PrintToString(text);
  EXPECT_EQ(text.find(L"30"), std::wstring::npos) << testing::PrintToString(text);
}

// The test-name suffix is the file name up to its first dot, for example "English.lang" gives
// "English", because Google Test does not allow dots in parameter names.
INSTANTIATE_TEST_SUITE_P(Each, ShippedFile, testing::ValuesIn(ShippedFiles()),
                         [](const testing::TestParamInfo<Shipped>& info) {
                           std::string name = info.param.file;
                           return name.substr(0, name.find('.'));
                         });

}  // namespace
