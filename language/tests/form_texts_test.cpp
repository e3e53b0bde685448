// The appliers over the whole program: which tags each reads and in which order, where the texts
// land, what a damaged file does, and a second language applied from the options dialog.

#include <gtest/gtest.h>

#include <QAction>
#include <QFontMetrics>
#include <QLabel>
#include <QListWidget>
#include <algorithm>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/core/layout_metrics.h"
#include "app/core/option_config.h"
#include "app/core/program_paths.h"
#include "app/device/ProSetting.h"
#include "app/dialogs/DataFilter.h"
#include "app/dialogs/FolderSel.h"
#include "app/dialogs/InfoEditForm.h"
#include "app/dialogs/InputLuxForm.h"
#include "app/dialogs/Option.h"
#include "app/forms/forms.h"
#include "app/main_window/History.h"
#include "app/main_window/welcome_hooks.h"
#include "app/program/startup.h"
#include "app/reports/PrintSet.h"
#include "app/reports/ReportForm.h"
#include "app/reports/TimeReport.h"
#include "app/tests/scoped_forms.h"
#include "components/TCommonBar.h"
#include "components/TCustBtn.h"
#include "foundation/errmsg.h"
#include "foundation/tests/lang_fixture.h"
#include "foundation/tests/recording_member.h"
#include "language/LanguageChoose.h"
#include "language/lang_id.h"
#include "platform/ui/click_label.h"
#include "platform/ui/dialog_runner.h"
#include "platform/ui/screen.h"
#include "platform/ui/speed_button.h"
#include "platform/ui/string_grid.h"
#include "wifi/Wifi.h"

namespace fs = std::filesystem;
using MUTILANG_Quenmark::CreateMutiLang;
using MUTILANG_Quenmark::GetLang;
using MUTILANG_Quenmark::MutiLangBase;
using SMART_ARRAY_Quenmark::Smart_Array;
using SMART_PTR_Quenmark::Smart_Ptr;

namespace {

using Tags = std::vector<std::wstring>;

// Passes everything to the real manager and keeps the tags asked for.
class RecordingLang : public MutiLangBase {
 public:
  explicit RecordingLang(Smart_Ptr<MutiLangBase> inner) : inner_(inner) {}
  // Every call is forwarded unchanged; only GetTag and FindTag also record.
  bool LoadLangFile(const char* path) override { return inner_->LoadLangFile(path); }
  bool SetLangPath(const char* folder) override { return inner_->SetLangPath(folder); }
  void EnumLang(Smart_Ptr<GetLang> callback) override { inner_->EnumLang(callback); }
  Smart_Array<wchar_t> GetTag(const wchar_t* tag) override {
    // Records before forwarding, so a tag is logged even when the lookup reports it missing or
    // throws.
    read.emplace_back(tag);
    return inner_->GetTag(tag);
  }
  Smart_Array<char> ToMBstring(Smart_Array<wchar_t> text) override {
    return inner_->ToMBstring(text);
  }
  Smart_Array<wchar_t> FindTag(const wchar_t* tag) override {
    // FindTag writes to the same list, so the golden sequences cover lookups made through either
    // call.
    read.emplace_back(tag);
    return inner_->FindTag(tag);
  }
  // Every tag looked up, reported when missing or not.
  Tags read;

 private:
  Smart_Ptr<MutiLangBase> inner_;
};

// Both ends are inclusive: Numbered(L"Title", 1, 12) gives Title1 to Title12, and first > last
// gives an empty list.
Tags Numbered(const std::wstring& stem, int first, int last) {
  Tags tags;
  for (int i = first; i <= last; ++i) tags.push_back(stem + std::to_wstring(i));
  return tags;
}

Tags Join(std::initializer_list<Tags> parts) {
  // Concatenates in argument order, so each golden list reads in the same order as its applier.
  Tags all;
  for (const Tags& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

// CIE_x .. FWHM, as all three name tables read them.
Tags CommonNames() {
  // Mirrors CommonParameterTags: nine named tags, R1 to R14, J15, Q1 to Q15, then four more, which
  // is 43 tags.
  return Join(
      {{L"CIE_x", L"CIE_y", L"CCT", L"Ra", L"Lux", L"FootCandle", L"CIE_up", L"CIE_vp", L"lp"},
       Numbered(L"R", 1, 14),
       {L"J15"},
       Numbered(L"Q", 1, 15),
       {L"CQS", L"ld", L"Pe", L"FWHM"}});
}

// The three flicker tags close every parameter list, so all the goldens share this one list.
const Tags kFlicker = {L"FlickerPercent", L"FlickerIndex", L"FlickerFrequency"};

Tags MainWindowGolden() {
  // ApplyHistoryFormTexts' reads: caption, the 17 tool hints in kToolTexts order, the unused
  // export texts, statistics titles, messages, parameter names, chart texts, tabs, bar hints, then
  // the equipment, version and pop-up texts.
  return Join({
      {L"HistoryForm", L"NewFile", L"OpenFile", L"SaveFile", L"PrintReport", L"SetParam", L"Export",
       L"About_Str", L"Option_Str", L"Download_Str", L"Wifi_Str", L"DeleteRecord", L"DiscoverPro",
       L"MeasurePro", L"MeasureBGPro", L"MeasureContiPro", L"ReNewPro", L"GPS"},
      Numbered(L"ExportASCII_Str", 1, 5),
      Numbered(L"Export_Str", 1, 4),
      {L"MsgNoDevice", L"MsgDeviceNoCtrl", L"MsgDataChange", L"MsgSaveFile", L"MsgNoSelect"},
      CommonNames(),
      {L"PPFD", L"PPFD_380", L"SPratio", L"Duv", L"Re", L"TLCIQa", L"GAI", L"GAIBB8", L"GAIBB15",
       L"rfTM30", L"rgTM30"},
      kFlicker,
      {L"FileName",
       L"CIE1931_Str",
       L"CIE1976_Str",
       L"CCTStd_Label",
       L"CRIStd_Label",
       L"CQSStd_Label",
       L"Spectrum_Str",
       L"website",
       L"GeneralNote",
       L"CRINote",
       L"CQSNote",
       L"Special",
       L"OneData",
       L"MultiData",
       L"strSaveBmp",
       L"strPointer",
       L"strZoomIn",
       L"strZoomOut",
       L"strNormalized",
       L"Equiment1",
       L"Equiment2",
       L"versionIsLatestStr",
       L"downloadLatestVersionStr",
       L"PopDeleteTitle",
       L"PopDeleteMsg",
       L"PopClearAllTitle",
       L"PopClearAllMsg",
       L"PopSaveCSVTitle",
       L"PopSaveCSVMsg",
       L"MsgExportFolder",
       L"Enter",
       L"Cancel",
       L"Select_Default",
       L"FlickerOutRangeTitle",
       L"FlickerOutRangeMsg"},
      // The notices of measuring and of the update, after the series above.
      {L"MsgTableFull", L"MsgNothingToSave", L"updateVerifyFailStr", L"updateInstallFailStr"},
  });
}

// The print setup's header tags, read twice: field titles, then the grid's row names.
const Tags kPrintHeader = {L"Product", L"Manufacturer", L"SampleNo",    L"Tester",
                           L"Date",    L"Reviewed",     L"Temperature", L"RH"};

Tags PrintGolden() {
  // The header tags come twice, around the caption: first for rowNames, then for the grid's
  // column-0 cells, matching ApplyPrintFormTexts.
  return Join(
      {kPrintHeader,
       {L"PrintForm"},
       kPrintHeader,
       {L"ProductPhoto", L"Logo"},
       Numbered(L"Title", 1, 12),
       Numbered(L"RadioLabel", 0, 9),
       {L"ClearPic", L"SelectPic", L"ClearPic", L"SelectPic", L"Exit", L"PrintNow", L"Preview",
        L"ReportOption", L"CIEOption", L"CCTOption", L"CRIOption", L"WordLimitStr"}});
}

// On and Off are read twice, once per radio pair. The flicker labels copy the precision labels and
// add no reads. The four save-failure tags come last, from the SaveFailureTexts call.
const Tags kProSettingGolden = {L"OptionForm",
                                L"IntTimeTitle",
                                L"TempAndHumiTitle",
                                L"PrecisionTitle",
                                L"Auto",
                                L"Manual",
                                L"On",
                                L"Off",
                                L"On",
                                L"Off",
                                L"msgInputIntTime",
                                L"msgTempHumi",
                                L"msgPrecision",
                                L"SaveSettingsFailed",
                                L"SaveReasonNoAccess",
                                L"SaveReasonDiskFull",
                                L"SaveReasonFolder"};

// The data filter reads Reset and SetCondition twice each, before and after the two limit labels.
const Tags kDataFilterGolden = {L"DataFileterForm", L"Reset", L"SetCondition", L"UpperLimit",
                                L"LowerLimit",      L"Reset", L"SetCondition"};
// clang-format off
const Tags kFolderSelectGolden = {
    L"FolderSelectForm", L"SelectNone",    L"SelectAll",     L"Enter",      L"Exit",
    L"Desktop",          L"Desktop",       L"MyDocument",    L"selectFile", L"selectFolder",
    L"Select_Label1",    L"Select_Label2", L"Select_Default", L"NothingTicked"};
// clang-format on
const Tags kHeaderNames = {L"Product",   L"Date",     L"Manufacturer", L"Tester", L"Temperature",
                           L"Equiment1", L"SampleNo", L"Reviewed",     L"RH",     L"Equiment2"};

Tags TimeReportGolden() {
  // MainTitle is read three times: once for TitleSize, once per title label. The statistics are
  // read 1, 2, 4, 3 because the applier fills entry 3 before entry 2.
  return Join({{L"MainTitle", L"MainTitle", L"MainTitle"},
               Numbered(L"Title", 1, 12),
               kHeaderNames,
               CommonNames(),
               {L"PPFD", L"PPFD_380", L"SPratio", L"Duv", L"Re", L"TLCIQa", L"GAI"},
               kFlicker,
               {L"Export_Str1", L"Export_Str2", L"Export_Str4", L"Export_Str3"}});
}

Tags ReportGolden() {
  // MainTitle is read twice, once for the size and once for the label. PPFD is never read, since
  // PPFD_380 names entry 48 in the one-page report.
  return Join({{L"MainTitle", L"MainTitle"},
               Numbered(L"Title", 1, 12),
               kHeaderNames,
               CommonNames(),
               {L"PPFD_380", L"SPratio", L"Duv", L"Re", L"TLCIQa", L"GAI", L"GAIBB8", L"GAIBB15",
                L"rfTM30", L"rgTM30"},
               kFlicker});
}

// clang-format off
const Tags kOptionGolden = {
    L"AddStdLight",      L"CIEChartSetting",     L"ColorSelect",  L"LangSelect",
    L"FileTitleSelect",  L"strDefaultPath",      L"FileNameMode", L"ProductNameMode",
    L"ManufactureMode",  L"SelectAll",           L"SelectNone",   L"OptionForm",
    L"strConnectServer", L"strDisconnectServer", L"Exit",         L"Enter",
    L"DeleteAll",        L"strSelectDir",        L"SaveSettingsFailed",
    L"SaveReasonNoAccess", L"SaveReasonDiskFull", L"SaveReasonFolder"};
// clang-format on
const Tags kInputLuxGolden = {L"Enter", L"Exit", L"InputLuxMsg"};
// clang-format off
const Tags kWifiGolden = {
    L"ChooseIP",         L"ChooseFile",          L"strNote",        L"Exit",
    L"strSavePath",      L"strConnectServer",    L"strDisconnectServer",
    L"strTransferCut",   L"strFileIncomplete",   L"strNotAllStored"};
// clang-format on
const Tags kInfoEditGolden = {L"strMenuClear", L"strMenuAdd",  L"productName",    L"manufacture",
                              L"time",         L"user",        L"temperature",    L"humidity",
                              L"distance",     L"warmingTime", L"withBackground", L"note",
                              L"pcMeasure",    L"fileName",    L"saveBtn"};

// Print setup grid rows 0 to 7 and their tags.
const wchar_t* const kPrintRows[] = {L"Date", L"Manufacturer", L"Tester",   L"Temperature",
                                     L"RH",   L"Product",      L"SampleNo", L"Reviewed"};
// The print setup's button order: clear and choose for the photo, then for the logo, then exit,
// print and preview.
const wchar_t* const kPrintButtons[] = {L"ClearPic", L"SelectPic", L"ClearPic", L"SelectPic",
                                        L"Exit",     L"PrintNow",  L"Preview"};

// Pairs a control with the tag whose text it is expected to show.
struct LabelTag {
  const QLabel* label;
  const wchar_t* tag;
};

std::vector<LabelTag> ProSettingLabels() {
  // Reads the live form, so it may only be called while the program is started.
  const TProSettingForm* f = ProSettingForm;
  return {{f->integrationTime_lab, L"IntTimeTitle"},
          {f->tempHumi_lab, L"TempAndHumiTitle"},
          {f->precisionMode_labl, L"PrecisionTitle"},
          {f->auto_lab, L"Auto"},
          {f->manual_lab, L"Manual"},
          {f->onTemp_lab, L"On"},
          {f->offTemp_lab, L"Off"},
          {f->onPrecision_lab, L"On"},
          {f->offPrecision_lab, L"Off"},
          {f->onFlicker_lab, L"On"},
          {f->offFlicker_lab, L"Off"},
          {f->msgIntegration_lab, L"msgInputIntTime"},
          {f->msgTempHumi_lab, L"msgTempHumi"},
          {f->msgPrecision_lab, L"msgPrecision"}};
}

std::vector<LabelTag> InfoEditLabels() {
  // Also reads the live form; saveBtn is checked like the labels, for text and plain-text format.
  const TInfoEdit* f = InfoEdit;
  return {{f->productName_label, L"productName"},
          {f->manufacture_label, L"manufacture"},
          {f->time_label, L"time"},
          {f->user_label, L"user"},
          {f->temperature_label, L"temperature"},
          {f->humidity_label, L"humidity"},
          {f->distance_label, L"distance"},
          {f->warmingTime_label, L"warmingTime"},
          {f->withBackground_label, L"withBackground"},
          {f->note_label, L"note"},
          {f->pcMeasure_label, L"pcMeasure"},
          {f->fileName_label, L"fileName"},
          {f->saveBtn, L"saveBtn"}};
}

// A label's text is not clipped: a wrapping label is as high as its text at its width, any
// other as wide as its text.
::testing::AssertionResult TextFits(const QLabel* label) {
  // A wrapping label must be at least as tall as its text needs at its current width. Any other
  // label must be at least as wide as its size hint.
  const bool fits = label->wordWrap() ? label->height() >= label->heightForWidth(label->width())
                                      : label->width() >= label->sizeHint().width();
  if (fits) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << label->text().toStdString() << " is clipped at "
                                       << label->width() << " x " << label->height();
}

// uiTexts entry -> tag, for the entries the main window's applier fills.
std::vector<std::pair<int, std::wstring>> MainWindowTable() {
  // uiTexts entries and the tags expected in them. Entries 10 to 23 and 25 to 39 are added below,
  // and entry 61 is left out on purpose, being checked for emptiness on its own.
  std::vector<std::pair<int, std::wstring>> table = {{0, L"CIE_x"},
                                                     {1, L"CIE_y"},
                                                     {2, L"CCT"},
                                                     {3, L"Ra"},
                                                     {4, L"Re"},
                                                     {5, L"Lux"},
                                                     {6, L"FootCandle"},
                                                     {7, L"CIE_up"},
                                                     {8, L"CIE_vp"},
                                                     {9, L"lp"},
                                                     {24, L"J15"},
                                                     {40, L"CQS"},
                                                     {41, L"Duv"},
                                                     {42, L"ld"},
                                                     {43, L"Pe"},
                                                     {44, L"FWHM"},
                                                     {45, L"SPratio"},
                                                     {46, L"TLCIQa"},
                                                     {47, L"GAI"},
                                                     {48, L"PPFD"},
                                                     {49, L"PPFD_380"},
                                                     {50, L"rfTM30"},
                                                     {51, L"rgTM30"},
                                                     {52, L"GAIBB8"},
                                                     {53, L"GAIBB15"},
                                                     {54, L"FlickerPercent"},
                                                     {55, L"FlickerIndex"},
                                                     {56, L"FlickerFrequency"},
                                                     {57, L"FileName"},
                                                     {58, L"CIE1931_Str"},
                                                     {59, L"CIE1976_Str"},
                                                     {60, L"website"},
                                                     {62, L"CCTStd_Label"},
                                                     {63, L"CRIStd_Label"},
                                                     {64, L"CQSStd_Label"},
                                                     {65, L"Spectrum_Str"},
                                                     {66, L"Equiment1"},
                                                     {67, L"Equiment2"},
                                                     {68, L"NewFile"},
                                                     {69, L"OpenFile"},
                                                     {70, L"Export"},
                                                     {71, L"SaveFile"},
                                                     {72, L"DeleteRecord"},
                                                     {73, L"PrintReport"},
                                                     {74, L"SetParam"},
                                                     {75, L"DiscoverPro"},
                                                     {76, L"MeasurePro"},
                                                     {77, L"MeasureBGPro"},
                                                     {78, L"GPS"},
                                                     {79, L"Wifi_Str"},
                                                     {80, L"About_Str"},
                                                     {81, L"Option_Str"},
                                                     {82, L"Download_Str"},
                                                     {83, L"MeasureContiPro"},
                                                     {84, L"ReNewPro"},
                                                     {85, L"MsgNoSelect"}};
  // R1 to R14 land at 10 to 23, which leaves entry 24 for J15.
  for (int i = 0; i < 14; ++i) table.push_back({10 + i, L"R" + std::to_wstring(i + 1)});
  // Q1 to Q15 land at 25 to 39, just before CQS at 40.
  for (int i = 0; i < 15; ++i) table.push_back({25 + i, L"Q" + std::to_wstring(i + 1)});
  return table;
}

// The tags the program reads beyond those of the form texts' table, each with the place its text
// lands: one place per read, so the ones the options dialog and the device settings both read
// stand twice.
struct AddedPlace {
  const wchar_t* tag;
  // A plain function returning a reference into a form. It reads the form's global pointer at each
  // call, so it follows forms remade by a later Start, but it must not be called after EndProgram.
  QString& (*text)();
};

std::vector<AddedPlace> AddedPlaces() {
  // 19 places: the main window's 7, the folder picker's 1, the options dialog's 4, the Wi-Fi
  // dialog's 3, and the device settings' 4, the last of which repeat the options dialog's tags.
  return {
      {L"PopClearAllTitle", []() -> QString& { return HistoryForm->clearAllTitleText; }},
      {L"PopClearAllMsg", []() -> QString& { return HistoryForm->clearAllMsgText; }},
      {L"MsgExportFolder", []() -> QString& { return HistoryForm->exportFolderText; }},
      {L"MsgTableFull", []() -> QString& { return HistoryForm->msgTableFullText; }},
      {L"MsgNothingToSave", []() -> QString& { return HistoryForm->nothingToSaveText; }},
      {L"updateVerifyFailStr", []() -> QString& { return HistoryForm->updateVerifyFailStr; }},
      {L"updateInstallFailStr", []() -> QString& { return HistoryForm->updateInstallFailStr; }},
      {L"NothingTicked", []() -> QString& { return FolderSelect->nothingTickedText; }},
      {L"SaveSettingsFailed", []() -> QString& { return OptionForm->saveFailureTexts.body; }},
      {L"SaveReasonNoAccess", []() -> QString& { return OptionForm->saveFailureTexts.noAccess; }},
      {L"SaveReasonDiskFull", []() -> QString& { return OptionForm->saveFailureTexts.diskFull; }},
      {L"SaveReasonFolder", []() -> QString& { return OptionForm->saveFailureTexts.folderAtName; }},
      {L"strTransferCut", []() -> QString& { return WifiForm->transferCutText; }},
      {L"strFileIncomplete", []() -> QString& { return WifiForm->fileIncompleteText; }},
      {L"strNotAllStored", []() -> QString& { return WifiForm->notAllStoredText; }},
      {L"SaveSettingsFailed", []() -> QString& { return ProSettingForm->saveFailureTexts.body; }},
      {L"SaveReasonNoAccess",
       []() -> QString& { return ProSettingForm->saveFailureTexts.noAccess; }},
      {L"SaveReasonDiskFull",
       []() -> QString& { return ProSettingForm->saveFailureTexts.diskFull; }},
      {L"SaveReasonFolder",
       []() -> QString& { return ProSettingForm->saveFailureTexts.folderAtName; }},
  };
}

// The added tags, each once.
Tags AddedTags() {
  Tags tags;
  for (const AddedPlace& place : AddedPlaces()) {
    // Keeps the first occurrence in order and drops repeats, so the 19 places give 15 tags.
    if (std::find(tags.begin(), tags.end(), place.tag) == tags.end()) tags.emplace_back(place.tag);
  }
  return tags;
}

// The texts of one shipped file, read by a manager of the test's own.
class Reference {
 public:
  // Loads straight from the shipped folder, not from the test's copy. The expected texts therefore
  // come from the whole file even when the copy lacks tags.
  explicit Reference(const std::string& file) : manager_(CreateMutiLang()) {
    manager_->LoadLangFile((fs::path(DOVO_SHIPPED_LANG_DIR) / file).c_str());
  }
  QString operator()(const std::wstring& tag) {
    Smart_Array<wchar_t> text = manager_->GetTag(tag.c_str());
    // A tag the file lacks gives a null array, which compares as an empty QString.
    return text.get() != nullptr ? QString::fromWCharArray(text.get()) : QString();
  }

 private:
  Smart_Ptr<MutiLangBase> manager_;
};

// Three shipped files, so the welcome list, which holds one row per file, has rows 0 to 2.
const char* const kShipped[] = {"ChineseSimplified.lang", "ChineseTraditional.lang",
                                "English.lang"};

class FormTexts : public ::testing::Test {
 protected:
  void SetUp() override {
    // The working folder is restored in TearDown.
    saved_ = fs::current_path();
    // An empty lang folder in a fresh temporary folder, so the program finds only the files each
    // test copies there.
    fs::create_directories(fs::path(folder_.path()) / "lang");
    fs::current_path(folder_.path());
    SetProgramFolderForTest(fs::path(folder_.path()));
    // Attached before anything starts, so reports made while forms are built are counted too.
    ERRMSG_Quenmark::ProcessErrMsgCenter().Attach(&reports_);
    // A fixed screen size makes the layout and fit checks independent of the host's display.
    ui::SetScreenSizeOverride(QSize(1366, 768));
    // 1033 is English, United States, so the welcome window's preselection doesn't follow the host
    // locale.
    SetUserLangIdSourceForTest([] { return 1033; });
  }
  void TearDown() override {
    // A null LanguageForm means the test never started the program, or ended it itself.
    if (LanguageForm != nullptr) EndProgram();
    ui::ClearScreenSizeOverride();
    ERRMSG_Quenmark::ProcessErrMsgCenter().Detach(&reports_);
    SetUserLangIdSourceForTest({});
    SetProgramFolderForTest(std::nullopt);
    fs::current_path(saved_);
  }

  void CopyShipped(const std::string& file) {
    // copy_file with default options throws if the target exists, so each file can be copied once
    // per test.
    fs::copy_file(fs::path(DOVO_SHIPPED_LANG_DIR) / file, fs::path(folder_.path()) / "lang" / file);
  }
  // A shipped file with these tags left out.
  void CopyShippedWithout(const std::string& file, const Tags& tags) {
    // Reads the file as little-endian 16-bit units: bytes 0x41 0x00 give L'A'. A trailing odd byte
    // is dropped, and a leading byte-order mark is kept as a unit and written back.
    std::FILE* in = std::fopen((fs::path(DOVO_SHIPPED_LANG_DIR) / file).c_str(), "rb");
    ASSERT_NE(in, nullptr);
    std::wstring text;
    int low;
    while ((low = std::fgetc(in)) != EOF) {
      const int high = std::fgetc(in);
      if (high == EOF) break;
      text.push_back(static_cast<wchar_t>(low | (high << 8)));
    }
    std::fclose(in);
    for (const std::wstring& tag : tags) {
      // Only the first entry of each tag is removed, from the opening bracket through its closing
      // quote; the line's end stays.
      const std::wstring open = L"[" + tag + L"]=\"";
      const std::size_t at = text.find(open);
      // A tag the shipped file lacks fails the test, so every left-out tag must exist in the
      // source file.
      ASSERT_NE(at, std::wstring::npos) << QString::fromStdWString(tag).toStdString();
      const std::size_t end = text.find(L'"', at + open.size());
      text.erase(at, end + 1 - at);
    }
    folder_.Write("lang/" + file, text);
  }
  // Starts the program and puts a recorder between the welcome window and its manager.
  RecordingLang* Start() {
    // Reads made while starting go to the original manager and are not recorded.
    StartProgram();
    // The program shows reports in its error box; the recorder takes them over.
    ERRMSG_Quenmark::ProcessErrMsgCenter().Detach(&reports_);
    ERRMSG_Quenmark::ProcessErrMsgCenter().Attach(&reports_);
    // The recorder wraps the manager the welcome window already loaded, so the texts stay those of
    // the chosen file.
    auto* recorder = new RecordingLang(LanguageForm->langMan);
    // Every applier that runs after this reads through the recorder.
    LanguageForm->langMan = Smart_Ptr<MutiLangBase>(recorder);
    return recorder;
  }
  // Gives -1 when no item's text equals langName exactly.
  int Row(const QString& langName) const {
    const auto found = LanguageForm->ListBoxShow->findItems(langName, Qt::MatchExactly);
    return found.isEmpty() ? -1 : LanguageForm->ListBoxShow->row(found.front());
  }
  // Counts reports whose text ends with the tag. For narrow reports, the tag is narrowed one
  // character to one byte, which matches only for ASCII tags.
  std::size_t ReportsNaming(const std::wstring& tag) const {
    std::size_t n = 0;
    for (const std::wstring& text : reports_.wide)
      n +=
          text.size() >= tag.size() && text.compare(text.size() - tag.size(), tag.size(), tag) == 0;
    for (const std::string& text : reports_.narrow) {
      const std::string narrow(tag.begin(), tag.end());
      n += text.size() >= narrow.size() &&
           text.compare(text.size() - narrow.size(), narrow.size(), narrow) == 0;
    }
    return n;
  }

  // The temporary folder the program runs in and finds its lang folder and settings in.
  lang_test::TempFolder folder_;
  // Collects every report the error center passes on; tests clear its lists to count one phase
  // alone.
  RecordingMember reports_;
  // The working folder before SetUp, put back in TearDown.
  fs::path saved_;
};

TEST_F(FormTexts, EachShippedFileAppliesWithoutAReport) {
  for (const char* file : kShipped) CopyShipped(file);
  Start();
  // One row per copied file; a different count means the welcome list did not pick up the lang
  // folder as expected.
  ASSERT_EQ(LanguageForm->ListBox1->count(), 3);
  for (int row = 0; row < 3; ++row) {
    // Choosing the row then applying loads that row's file, so each shipped file is checked
    // against every applier.
    LanguageForm->ListBox1->setCurrentRow(row);
    LanguageForm->ApplyLanguage();
    // Any report means the shipped file lacks some tag an applier reads; the first wide report
    // names it.
    EXPECT_EQ(reports_.received(), 0u)
        << "file " << row << ": "
        << (reports_.wide.empty() ? std::string()
                                  : QString::fromStdWString(reports_.wide.front()).toStdString());
  }
}

// Each applier runs alone against its golden list. ApplyLanguage must then read exactly the
// concatenation of those lists, in case order.
TEST_F(FormTexts, EachApplierReadsItsTagsInOrder) {
  CopyShipped("English.lang");
  RecordingLang* recorder = Start();
  struct Case {
    const char* name;
    // A pointer to member, called on LanguageForm for each case.
    void (TLanguageForm::*applier)();
    Tags golden;
  };
  const Case cases[] = {
      {"main window", &TLanguageForm::ApplyHistoryFormTexts, MainWindowGolden()},
      {"print setup", &TLanguageForm::ApplyPrintFormTexts, PrintGolden()},
      {"data filter", &TLanguageForm::ApplyDataFilterFormTexts, kDataFilterGolden},
      {"folder picker", &TLanguageForm::ApplyFolderSelectTexts, kFolderSelectGolden},
      {"multi-measurement report", &TLanguageForm::ApplyTimeReportFormTexts, TimeReportGolden()},
      {"one-page report", &TLanguageForm::ApplyReportFormTexts, ReportGolden()},
      {"options", &TLanguageForm::ApplyOptionFormTexts, kOptionGolden},
      {"lux input", &TLanguageForm::ApplyInputLuxTexts, kInputLuxGolden},
      {"Wi-Fi", &TLanguageForm::ApplyWifiFormTexts, kWifiGolden},
      {"device settings", &TLanguageForm::ApplyProSettingFormTexts, kProSettingGolden},
      {"information editor", &TLanguageForm::ApplyInfoEditTexts, kInfoEditGolden},
  };
  Tags all;
  for (const Case& c : cases) {
    // Cleared per case, so each comparison sees only that applier's reads.
    recorder->read.clear();
    (LanguageForm->*c.applier)();
    EXPECT_EQ(recorder->read, c.golden) << c.name;
    all.insert(all.end(), c.golden.begin(), c.golden.end());
  }
  // ApplyLanguage runs them in this order.
  recorder->read.clear();
  LanguageForm->ApplyLanguage();
  // ApplyLanguage reads nothing beyond the eleven appliers' lists, and in their order.
  EXPECT_EQ(recorder->read, all);
  EXPECT_EQ(reports_.received(), 0u);
}

// The Welcome tag is missing, so the welcome caption keeps only its version part, and the one
// failed read makes the only report.
TEST_F(FormTexts, WithoutWelcomeTheCaptionIsTheVersionAlone) {
  // Only the main window and the welcome window are made, so the caption is built at construction
  // without the appliers running.
  CopyShippedWithout("English.lang", {L"Welcome"});
  app_test::ScopedForms forms;
  forms.Make(HistoryForm);
  forms.Make(LanguageForm);
  EXPECT_EQ(LanguageForm->windowTitle(),
            QStringLiteral("(Version: ") + QStringLiteral(DOVO_VERSION_TEXT) + QStringLiteral(")"));
  EXPECT_EQ(ReportsNaming(L"Welcome"), 1u);
  EXPECT_EQ(reports_.received(), 1u);
}

// J15 is read by the main window and both reports. Each read reports once, and entry 24 stays
// empty in every table.
TEST_F(FormTexts, WithoutJ15TheR15NamesAreEmptyWithOneReportPerRead) {
  CopyShippedWithout("English.lang", {L"J15"});
  RecordingLang* recorder = Start();
  const std::size_t before = reports_.received();
  LanguageForm->ApplyLanguage();
  const auto reads = std::count(recorder->read.begin(), recorder->read.end(), L"J15");
  // The data filter copies the main window's names rather than reading J15 itself.
  EXPECT_EQ(reads, 3);  // main window and both reports
  EXPECT_EQ(reports_.received() - before, static_cast<std::size_t>(reads));
  EXPECT_EQ(ReportsNaming(L"J15"), static_cast<std::size_t>(reads));
  EXPECT_TRUE(HistoryForm->uiTexts[kParamR15].isEmpty());
  // The data filter's entry is empty because it copies the main window's empty name.
  EXPECT_TRUE(DataFilterForm->paramNames[24].isEmpty());
  EXPECT_TRUE(ReportForm->parameterNames[24].isEmpty());
  EXPECT_TRUE(TimeReportForm->parameterNames[24].isEmpty());
  // Its neighbours are untouched.
  EXPECT_EQ(HistoryForm->uiTexts[kParamR14], "R14");
  EXPECT_EQ(ReportForm->parameterNames[25], "Q1");
}

// A file made before the program added its own tags (a user's translation, or one for an earlier
// version) applies without a box, at the welcome window's OK and again from the options dialog;
// every added tag takes its English text, whatever the file's language. A tag of the form texts'
// table that such a file lacks as well is still reported at each of its reads.
TEST_F(FormTexts, AFileWithoutTheAddedTagsAppliesWithoutABox) {
  // Expected texts for the added tags always come from the English file, whichever file a case
  // copies.
  Reference en("English.lang");
  struct Case {
    const char* name;
    const char* file;
    std::wstring tableTag;  // a tag of the table left out too; empty for none
    // How many reports each apply should make: one per read of the left-out table tag.
    std::size_t readsPerApply;
    // Where the left-out table tag's text lands; null where nothing shows it.
    QString (*tableTagShown)();
  };
  const Case cases[] = {
      {"English", "English.lang", L"", 0, nullptr},
      {"Traditional Chinese", "ChineseTraditional.lang", L"", 0, nullptr},
      // Read once, by the main window, which keeps it for the measurement's notice.
      {"English without the no-answer message", "English.lang", L"MsgDeviceNoCtrl", 1,
       [] { return HistoryForm->msgDeviceNoCtrlText; }},
      // Read twice by the device settings, once for each pair of radio pictures.
      {"English without On", "English.lang", L"On", 2,
       [] { return ProSettingForm->onTemp_lab->text(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Every added tag is removed from the copy, along with the case's table tag if it has one.
    Tags leftOut = AddedTags();
    if (!c.tableTag.empty()) leftOut.push_back(c.tableTag);
    CopyShippedWithout(c.file, leftOut);
    Start();
    // Startup reports are dropped, so the counts below cover only the apply done by OK.
    reports_.wide.clear();
    reports_.narrow.clear();

    // OK applies the chosen language and enables the main window, which the next line checks.
    LanguageForm->btn_OK_label->Click();
    ASSERT_TRUE(HistoryForm->isEnabled());
    // The added tags fall back without any report, so the only reports come from the table tag's
    // reads.
    EXPECT_EQ(reports_.received(), c.readsPerApply);
    if (!c.tableTag.empty()) {
      EXPECT_EQ(ReportsNaming(c.tableTag), c.readsPerApply);
      // A missing table tag leaves its target empty rather than using the English text.
      EXPECT_TRUE(c.tableTagShown().isEmpty());
    }
    // Every place of an added tag holds the English shipped text, even after a Traditional Chinese
    // file.
    for (const AddedPlace& place : AddedPlaces()) {
      EXPECT_EQ(place.text(), en(place.tag)) << QString::fromWCharArray(place.tag).toStdString();
    }

    // The options command applies the language again, with the same outcome.
    reports_.wide.clear();
    reports_.narrow.clear();
    // Cleared first, so what stands afterwards is what this apply wrote.
    for (const AddedPlace& place : AddedPlaces()) place.text().clear();
    // The options dialog is rejected as soon as it opens; the language is applied again all the
    // same.
    ui::PushModalScript([](QDialog& dialog) { dialog.reject(); });
    HistoryForm->Option_BtClick();
    // No pending script is left, which shows the options dialog was actually shown modally.
    EXPECT_EQ(ui::PendingScripts(), 0);
    EXPECT_EQ(reports_.received(), c.readsPerApply);
    if (!c.tableTag.empty()) {
      EXPECT_EQ(ReportsNaming(c.tableTag), c.readsPerApply);
    }
    for (const AddedPlace& place : AddedPlaces()) {
      EXPECT_EQ(place.text(), en(place.tag)) << QString::fromWCharArray(place.tag).toStdString();
    }

    // The program is ended and the copy removed, so the next case starts with only its own file in
    // the lang folder.
    EndProgram();
    fs::remove(fs::path(folder_.path()) / "lang" / c.file);
  }
}

TEST_F(FormTexts, EnglishTargets) {
  CopyShipped("English.lang");
  Start();
  // The welcome window's OK is not clicked here; ApplyLanguage alone must fill every target.
  LanguageForm->ApplyLanguage();
  Reference en("English.lang");

  for (const auto& [index, tag] : MainWindowTable())
    EXPECT_EQ(HistoryForm->uiTexts[index], en(tag)) << "entry " << index;
  // No tag fills the spare entry, so it stays empty.
  EXPECT_TRUE(HistoryForm->uiTexts[kSpareText].isEmpty());
  // All 17 tool buttons take their hints from the uiTexts entries starting at kFirstToolHintText,
  // and none is empty.
  for (int i = 0; i < 17; ++i) {
    EXPECT_EQ(HistoryForm->toolButtons[i]->Hint(), HistoryForm->uiTexts[kFirstToolHintText + i])
        << i;
    EXPECT_FALSE(HistoryForm->toolButtons[i]->Hint().isEmpty()) << i;
  }
  const QStringList tabs = {en(L"GeneralNote"), en(L"CRINote"), en(L"CQSNote"),
                            en(L"Special"),     en(L"OneData"), en(L"MultiData")};
  EXPECT_EQ(HistoryForm->tabTexts, tabs);
  const ui::TClickLabel* tabLabels[] = {HistoryForm->lab_general, HistoryForm->lab_cri,
                                        HistoryForm->lab_cqs,     HistoryForm->lab_special,
                                        HistoryForm->lab_onedata, HistoryForm->lab_multi};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(tabLabels[i]->text(), tabs[i]);
  // In the English file Export_Str3 is Range and Export_Str4 is Average, so entry 2 is Range.
  EXPECT_EQ(HistoryForm->statisticsTitles,
            (std::array<QString, 4>{"Maximum", "Minimum", "Range", "Average"}));
  EXPECT_EQ(HistoryForm->barHintTexts[4], en(L"strNormalized"));
  EXPECT_EQ(HistoryForm->windowTitle(), en(L"HistoryForm"));
  EXPECT_EQ(HistoryForm->enterText, "OK");
  EXPECT_EQ(HistoryForm->flickerOutRangeMsgText, en(L"FlickerOutRangeMsg"));
  // The chart panel's width follows the layout rule for its height, as any later resize would set
  // it.
  EXPECT_EQ(HistoryForm->CIEChartPanel->width(),
            layout::CieNarrowedWidth(HistoryForm->CIEChartPanel->height()));
  EXPECT_EQ(HistoryForm->msgDeviceNoCtrlText, en(L"MsgDeviceNoCtrl"));
  EXPECT_EQ(HistoryForm->msgTableFullText, en(L"MsgTableFull"));
  EXPECT_EQ(HistoryForm->exportFolderText, en(L"MsgExportFolder"));
  EXPECT_EQ(HistoryForm->updateVerifyFailStr, en(L"updateVerifyFailStr"));
  EXPECT_EQ(HistoryForm->updateInstallFailStr, en(L"updateInstallFailStr"));

  // The print setup: grid rows Date to Reviewed, named as its field titles are.
  for (int row = 0; row < 8; ++row) {
    // Grid row names and rowNames must agree row for row, since both come from kHeaderRows.
    EXPECT_EQ(PrintForm->PrintGrid->Cells().Cell(0, row), en(kPrintRows[row])) << row;
    EXPECT_EQ(PrintForm->rowNames.value(row), en(kPrintRows[row])) << row;
  }
  EXPECT_EQ(PrintForm->PrintGrid->Cells().Cell(0, 3), "Temperature");
  EXPECT_EQ(PrintForm->PrintGrid->Color(), 0x262523u);
  // ApplyTexts puts column 0 at 170 whatever it held; the failure test relies on this too.
  EXPECT_EQ(PrintForm->PrintGrid->ColWidth(0), 170);
  EXPECT_EQ(PrintForm->windowTitle(), en(L"PrintForm"));
  EXPECT_EQ(PrintForm->lab_ProductPhoto->text(), en(L"ProductPhoto"));
  EXPECT_EQ(PrintForm->lab_Logo->text(), en(L"Logo"));
  for (int i = 0; i < 12; ++i)
    EXPECT_EQ(PrintForm->titles.value(i), en(L"Title" + std::to_wstring(i + 1))) << i;
  for (int p = 0; p < 10; ++p)
    EXPECT_EQ(PrintForm->optionLabels[p]->text(), en(L"RadioLabel" + std::to_wstring(p))) << p;
  for (int i = 0; i < 7; ++i)
    EXPECT_EQ(PrintForm->buttons[i]->titleLabel()->text(), en(kPrintButtons[i])) << i;
  const wchar_t* const groupTags[] = {L"ReportOption", L"CIEOption", L"CCTOption", L"CRIOption"};
  for (int g = 0; g < 4; ++g) {
    EXPECT_EQ(PrintForm->groupLabels[g]->text(), en(groupTags[g])) << g;
    EXPECT_TRUE(TextFits(PrintForm->groupLabels[g]));
  }
  EXPECT_EQ(PrintForm->wordLimitLab->text(), en(L"WordLimitStr"));
  EXPECT_TRUE(TextFits(PrintForm->wordLimitLab));
  // The data filter copies the main window's names and first four tab texts.
  for (int i = 0; i < 57; ++i) EXPECT_EQ(DataFilterForm->paramNames[i], HistoryForm->uiTexts[i]);
  EXPECT_EQ(DataFilterForm->lab_special->text(), tabs[3]);
  EXPECT_EQ(DataFilterForm->upperLabel, en(L"UpperLimit"));
  EXPECT_EQ(DataFilterForm->lab_apply->text(), en(L"SetCondition"));
  EXPECT_EQ(DataFilterForm->windowTitle(), en(L"DataFileterForm"));

  EXPECT_EQ(FolderSelect->lab_select_allfile->text(), en(L"SelectAll"));
  EXPECT_EQ(FolderSelect->Desktop_Btn->toolTip(), en(L"Desktop"));
  EXPECT_EQ(FolderSelect->enterTitle, "OK");

  // The one-page report rewrites four names for its glyph labels; the other report keeps them.
  EXPECT_EQ(ReportForm->headerNames.value(4), "Temperature(   C)");
  EXPECT_EQ(TimeReportForm->headerNames.value(4), "Temperature");
  EXPECT_EQ(ReportForm->parameterNames[9], "  p(nm)");
  EXPECT_EQ(ReportForm->parameterNames[42], "  d(nm)");
  EXPECT_EQ(ReportForm->parameterNames[48], QStringLiteral("PPFD 400-700nm(μmol/m²·s)"));
  // The one-page report clears entry 49 after reading, so the PPFD_380 text appears only as entry
  // 48.
  EXPECT_TRUE(ReportForm->parameterNames[49].isEmpty());
  EXPECT_EQ(TimeReportForm->parameterNames[48], en(L"PPFD"));
  EXPECT_EQ(TimeReportForm->parameterNames[49], en(L"PPFD_380"));
  // The multi-measurement report reads no gamut-area or TM-30 names, so entries 50 to 53 stay
  // empty.
  for (int i = 50; i <= 53; ++i) EXPECT_TRUE(TimeReportForm->parameterNames[i].isEmpty()) << i;
  EXPECT_EQ(ReportForm->parameterNames[50], en(L"rfTM30"));
  EXPECT_EQ(TimeReportForm->statisticsTitles,
            (std::array<QString, 4>{"Maximum", "Minimum", "Range", "Average"}));
  EXPECT_EQ(ReportForm->titles.size(), 12);
  EXPECT_EQ(ReportForm->titles.value(11), en(L"Title12"));
  EXPECT_EQ(TimeReportForm->QRLabel2.text, en(L"MainTitle"));

  EXPECT_EQ(OptionForm->windowTitle(), en(L"OptionForm"));
  EXPECT_EQ(OptionForm->langChoose_lab->text(), en(L"LangSelect"));
  EXPECT_EQ(OptionForm->buttonTitles[3], en(L"strSelectDir"));
  // Only the English file is in the lang folder, so it fills the options dialog's first language
  // slot.
  EXPECT_EQ(OptionForm->languageNames[0], "English");
  EXPECT_EQ(OptionForm->GetLanguageIndex(), LanguageForm->ListBox1->currentRow());

  EXPECT_EQ(InputLux->TntLabel1->text(), en(L"InputLuxMsg"));
  EXPECT_EQ(InputLux->confirmTitle, "OK");
  EXPECT_EQ(WifiForm->ipList_lab->text(), en(L"ChooseIP"));
  EXPECT_EQ(InfoEdit->temperature_label->text(), en(L"temperature"));
  EXPECT_EQ(InfoEdit->clearImage->text(), en(L"strMenuClear"));
  EXPECT_EQ(InfoEdit->addImage->text(), en(L"strMenuAdd"));
  for (const LabelTag& entry : InfoEditLabels()) {
    EXPECT_EQ(entry.label->text(), en(entry.tag))
        << QString::fromWCharArray(entry.tag).toStdString();
    // Plain-text format makes markup in a translation show literally.
    EXPECT_EQ(entry.label->textFormat(), Qt::PlainText);
  }

  // The device settings: the options' caption, every label whole.
  EXPECT_EQ(ProSettingForm->windowTitle(), en(L"OptionForm"));
  for (const LabelTag& entry : ProSettingLabels()) {
    EXPECT_EQ(entry.label->text(), en(entry.tag))
        << QString::fromWCharArray(entry.tag).toStdString();
    EXPECT_EQ(entry.label->textFormat(), Qt::PlainText);
    EXPECT_TRUE(TextFits(entry.label));
  }
}

// The shipped English hints reach the chart bars' buttons they describe, on every bar and in
// both zoom states, as soon as OK applies the language: a new user pointing at the empty charts'
// buttons reads them before any row is loaded.
TEST_F(FormTexts, ChartBarHintsFromTheShippedFileSitOnTheirButtons) {
  // The chart bars get their hints as soon as OK applies the language, before any measurement is
  // loaded.
  CopyShipped("English.lang");
  Start();
  LanguageForm->btn_OK_label->Click();
  ASSERT_TRUE(HistoryForm->isEnabled());
  // No rows are loaded, so the hints cannot have come from a chart being filled.
  ASSERT_EQ(HistoryForm->measuredCount, 0);
  Reference en("English.lang");
  for (int i = 0; i < 4; ++i) {
    TCommonBar* bar = HistoryForm->chartBars[static_cast<std::size_t>(i)];
    EXPECT_EQ(bar->SaveButton()->Hint(), en(L"strSaveBmp")) << i;
    EXPECT_EQ(bar->PointerButton()->Hint(), en(L"strPointer")) << i;
    EXPECT_EQ(bar->ZoomButton()->Hint(), en(L"strZoomIn")) << i;
    EXPECT_EQ(bar->SpecialButton()->Hint(), en(L"strNormalized")) << i;
    // Toggling pointer mode leaves the pointer hint alone; the second click restores the state.
    bar->pointerSeriesClick(bar);
    EXPECT_EQ(bar->PointerButton()->Hint(), en(L"strPointer")) << i;
    bar->pointerSeriesClick(bar);
    // The zoom hint alternates between zoom-in and zoom-out with each click.
    bar->zoomChartClick(bar);
    EXPECT_EQ(bar->ZoomButton()->Hint(), en(L"strZoomOut")) << i;
    bar->zoomChartClick(bar);
    EXPECT_EQ(bar->ZoomButton()->Hint(), en(L"strZoomIn")) << i;
  }
}

// The shipped texts fit the places the print setup and the device settings give them.
TEST_F(FormTexts, ShippedTextsFitTheirPlaces) {
  // Every shipped language must fit the print setup's option and group labels, its note, and every
  // device-settings label.
  for (const char* file : kShipped) CopyShipped(file);
  Start();
  for (int row = 0; row < 3; ++row) {
    LanguageForm->ListBox1->setCurrentRow(row);
    LanguageForm->ApplyLanguage();
    const std::string language = LanguageForm->ListBox1->item(row)->text().toStdString();
    std::vector<const QLabel*> labels(PrintForm->optionLabels.begin(),
                                      PrintForm->optionLabels.end());
    labels.insert(labels.end(), PrintForm->groupLabels.begin(), PrintForm->groupLabels.end());
    labels.push_back(PrintForm->wordLimitLab);
    for (const LabelTag& entry : ProSettingLabels()) labels.push_back(entry.label);
    for (const QLabel* label : labels) {
      EXPECT_TRUE(TextFits(label)) << language;
      // Each label's geometry must also lie inside its parent, not just be big enough for its
      // text.
      EXPECT_TRUE(label->parentWidget()->rect().contains(label->geometry()))
          << language << ": " << label->text().toStdString();
    }
    // The note under the grid stays within the grid's width.
    EXPECT_GE(PrintForm->wordLimitLab->x(), PrintForm->PrintGrid->x()) << language;
    // The welcome window's second check-box text, in the language picked in its list, ends
    // before the OK button beside it.
    LanguageForm->ListBox1Click();
    EXPECT_LT(LanguageForm->DeviceType_label->geometry().right(),
              LanguageForm->btn_OK_label->geometry().left())
        << language << ": " << LanguageForm->DeviceType_label->text().toStdString();
  }
}

// A failure while the print setup's texts are read ends the reading, and the dialog still puts
// what its members hold on its controls.
TEST_F(FormTexts, PrintSetupFailureIsDroppedAndItsTextsStillShow) {
  CopyShipped("English.lang");
  Start();
  LanguageForm->ApplyLanguage();
  // Records RadioLabel3 and then throws instead of forwarding; every other tag goes through the
  // recorder as usual.
  class FailingLang : public RecordingLang {
   public:
    using RecordingLang::RecordingLang;
    Smart_Array<wchar_t> GetTag(const wchar_t* tag) override {
      if (std::wstring(tag) == L"RadioLabel3") {
        read.emplace_back(tag);
        throw std::runtime_error("RadioLabel3");
      }
      return RecordingLang::GetTag(tag);
    }
  };
  auto* failing = new FailingLang(LanguageForm->langMan);
  LanguageForm->langMan = Smart_Ptr<MutiLangBase>(failing);
  // Taken before the failing apply, to show the steps after the throw did not run.
  const QStringList buttonsBefore = PrintForm->buttonTitles;
  // Stale text and a wrong column width show that ApplyTexts runs after the caught failure.
  PrintForm->optionLabels[0]->setText("stale");
  PrintForm->PrintGrid->SetColWidth(0, 5);

  // The exception is caught inside ApplyPrintFormTexts, so it does not reach the caller.
  EXPECT_NO_THROW(LanguageForm->ApplyPrintFormTexts());
  EXPECT_EQ(failing->read.back(), L"RadioLabel3");
  Reference en("English.lang");
  // The list was emptied and had three entries when the failure came.
  EXPECT_EQ(PrintForm->optionTexts.size(), 3);
  // RadioLabel0 to RadioLabel2 were read before the throw, so the first label shows the new text.
  EXPECT_EQ(PrintForm->optionLabels[0]->text(), en(L"RadioLabel0"));
  // optionTexts has no fourth entry, so ApplyTexts leaves label 3 empty.
  EXPECT_TRUE(PrintForm->optionLabels[3]->text().isEmpty());
  EXPECT_EQ(PrintForm->PrintGrid->ColWidth(0), 170);
  // The steps after the failure changed nothing.
  EXPECT_EQ(PrintForm->buttonTitles, buttonsBefore);
  // The titles loop finished before the failure, so all 12 titles are there.
  EXPECT_EQ(PrintForm->titles.size(), 12);
}

// Report titles: two letters o and f together anywhere, in that case, take the smaller size.
TEST_F(FormTexts, MainTitleSize) {
  CopyShipped("English.lang");
  Start();
  const struct {
    const wchar_t* title;
    double size;
  } cases[] = {{L"Report of Tests", 18}, {L"Proofing", 18}, {L"Spectral Test Report", 25},
               {L"Report OF Tests", 25}, {L"o f", 25},      {L"", 25}};
  for (const auto& c : cases) {
    // A one-tag file holding just MainTitle; every other tag the report appliers read is missing
    // and reported.
    folder_.Write("title.lang", L"(T)[T]\n[MainTitle]=\"" + std::wstring(c.title) + L"\"\n");
    // Loading through langMan replaces the texts in the manager every applier reads from.
    LanguageForm->langMan->LoadLangFile((fs::path(folder_.path()) / "title.lang").c_str());
    LanguageForm->ApplyReportFormTexts();
    LanguageForm->ApplyTimeReportFormTexts();
    const QString title = QString::fromWCharArray(c.title);
    EXPECT_EQ(ReportForm->MainTitle_QRLabel.points, c.size) << title.toStdString();
    EXPECT_EQ(TimeReportForm->MainTitle_QRLabel.points, c.size) << title.toStdString();
    EXPECT_EQ(TimeReportForm->QRLabel2.points, c.size) << title.toStdString();
    EXPECT_EQ(ReportForm->MainTitle_QRLabel.text, title);
  }
}

// Texts from a damaged or user-made file show as written: markup is not interpreted, an
// ampersand is not a shortcut mark, and missing tags leave empty texts.
TEST_F(FormTexts, MarkupAndOddTextsShowAsWritten) {
  CopyShipped("English.lang");
  Start();
  // Markup plus a bare ampersand, used where it could be taken as a rich-text tooltip or a
  // shortcut mark.
  const std::wstring markup = L"<b>Bold</b> & <a href='x'>link</a>";
  const std::wstring rtl = L"\u05E9\u05DC\u05D5\u05DD e\u0301";
  std::wstring text = L"(T)[T]\n";
  text += L"[GeneralNote]=\"" + markup + L"\"\n[NewFile]=\"" + markup + L"\"\n";
  text += L"[Desktop]=\"" + markup + L"\"\n[strMenuClear]=\"Clear & add\"\n";
  // A 5000-character button text, to show that the button's width does not grow with its text.
  text += L"[InputLuxMsg]=\"" + rtl + L"\"\n[saveBtn]=\"" + std::wstring(5000, L'W') + L"\"\n";
  folder_.Write("odd.lang", text);
  LanguageForm->langMan->LoadLangFile((fs::path(folder_.path()) / "odd.lang").c_str());
  LanguageForm->ApplyHistoryFormTexts();
  LanguageForm->ApplyFolderSelectTexts();
  LanguageForm->ApplyInputLuxTexts();
  LanguageForm->ApplyInfoEditTexts();
  const QString shown = QString::fromStdWString(markup);
  EXPECT_EQ(HistoryForm->lab_general->text(), shown);
  EXPECT_EQ(HistoryForm->lab_general->textFormat(), Qt::PlainText);
  // The hint keeps the raw text, while the tooltip built from it holds no live markup.
  EXPECT_EQ(HistoryForm->toolButtons[kNewFileButton]->Hint(), shown);
  EXPECT_FALSE(HistoryForm->toolButtons[kNewFileButton]->toolTip().contains("<b>"));
  EXPECT_FALSE(FolderSelect->Desktop_Btn->toolTip().contains("<b>"));
  // The folder picker's tooltip escapes the markup, so it shows as written.
  EXPECT_TRUE(FolderSelect->Desktop_Btn->toolTip().contains("&lt;b&gt;"));
  // The ampersand is doubled in the shown text so it is not a shortcut mark; the icon text keeps
  // it single.
  EXPECT_EQ(InfoEdit->clearImage->text(), "Clear && add");
  EXPECT_EQ(InfoEdit->clearImage->iconText(), "Clear & add");
  EXPECT_EQ(InputLux->TntLabel1->text(), QString::fromStdWString(rtl));
  EXPECT_EQ(InfoEdit->saveBtn->text().size(), 5000);
  // The save button keeps its fixed width of 73 whatever its text's length.
  EXPECT_EQ(InfoEdit->saveBtn->width(), 73);
  // The odd file has no CIE_x, so entry 0 is empty.
  EXPECT_TRUE(HistoryForm->uiTexts[0].isEmpty());
  // Each tag the odd file lacks is reported at each read, which comes to more than 100 reports.
  EXPECT_GT(reports_.received(), 100u);
}

// The options command: another language chosen there is applied to every form, and each list
// holds the new language's entries only.
TEST_F(FormTexts, SecondLanguageFromTheOptionsDialogReplacesEveryText) {
  for (const char* file : kShipped) CopyShipped(file);
  Start();
  // Applying English first means every later check shows a replaced text, not one applied for the
  // first time.
  LanguageForm->ApplyLanguage();
  ASSERT_EQ(HistoryForm->tabTexts.value(0), "General");
  const int traditional = Row(QStringLiteral("繁體中文"));
  ASSERT_GE(traditional, 0);
  // The options dialog reaches the welcome window through this hook, which the test calls
  // directly.
  ASSERT_TRUE(Welcome().applyLanguage);
  Welcome().applyLanguage(traditional);
  // Traditional Chinese is applied to every form without a single report.
  EXPECT_EQ(reports_.received(), 0u);

  Reference zh("ChineseTraditional.lang");
  // Lists are emptied before each apply, so a second language does not append to the first one's
  // entries.
  EXPECT_EQ(ReportForm->titles.size(), 12);
  EXPECT_EQ(TimeReportForm->titles.size(), 12);
  EXPECT_EQ(ReportForm->headerNames.size(), 10);
  EXPECT_EQ(TimeReportForm->headerNames.size(), 10);
  EXPECT_EQ(HistoryForm->tabTexts.size(), 6);
  EXPECT_EQ(WifiForm->titles.size(), 4);
  // Four slots with three files, so the last one stays empty.
  EXPECT_EQ(OptionForm->languageNames,
            (std::array<QString, 4>{"简体中文", "繁體中文", "English", ""}));
  EXPECT_EQ(OptionForm->GetLanguageIndex(), traditional);

  for (const auto& [index, tag] : MainWindowTable())
    EXPECT_EQ(HistoryForm->uiTexts[index], zh(tag)) << "entry " << index;
  for (int i = 0; i < 12; ++i) {
    EXPECT_EQ(ReportForm->titles[i], zh(L"Title" + std::to_wstring(i + 1)));
    EXPECT_EQ(TimeReportForm->titles[i], zh(L"Title" + std::to_wstring(i + 1)));
  }
  for (int i = 0; i < 10; ++i) EXPECT_EQ(TimeReportForm->headerNames[i], zh(kHeaderNames[i]));
  EXPECT_EQ(HistoryForm->tabTexts.value(0), zh(L"GeneralNote"));
  EXPECT_EQ(OptionForm->titleModeTexts[2], zh(L"ManufactureMode"));
  EXPECT_EQ(OptionForm->buttonTitles[1], zh(L"Enter"));
  EXPECT_EQ(WifiForm->titles.value(1), zh(L"strSavePath"));
  EXPECT_EQ(WifiForm->transferCutText, zh(L"strTransferCut"));
  EXPECT_EQ(WifiForm->fileIncompleteText, zh(L"strFileIncomplete"));
  EXPECT_EQ(WifiForm->notAllStoredText, zh(L"strNotAllStored"));
  EXPECT_EQ(InfoEdit->note_label->text(), zh(L"note"));
  EXPECT_EQ(FolderSelect->lab_SelectFolder->text(), zh(L"selectFolder"));
  EXPECT_EQ(DataFilterForm->lowerLabel, zh(L"LowerLimit"));
  EXPECT_EQ(TimeReportForm->statisticsTitles[3], zh(L"Export_Str4"));
  EXPECT_EQ(HistoryForm->msgTableFullText, zh(L"MsgTableFull"));
  EXPECT_EQ(HistoryForm->updateVerifyFailStr, zh(L"updateVerifyFailStr"));

  // The print setup's lists hold exactly their entries, in the new language.
  ASSERT_EQ(PrintForm->titles.size(), 12);
  ASSERT_EQ(PrintForm->optionTexts.size(), 10);
  ASSERT_EQ(PrintForm->buttonTitles.size(), 7);
  ASSERT_EQ(PrintForm->rowNames.size(), 8);
  for (int i = 0; i < 12; ++i)
    EXPECT_EQ(PrintForm->titles[i], zh(L"Title" + std::to_wstring(i + 1)));
  for (int i = 0; i < 10; ++i)
    EXPECT_EQ(PrintForm->optionTexts[i], zh(L"RadioLabel" + std::to_wstring(i)));
  for (int i = 0; i < 7; ++i) EXPECT_EQ(PrintForm->buttonTitles[i], zh(kPrintButtons[i]));
  for (int row = 0; row < 8; ++row)
    EXPECT_EQ(PrintForm->PrintGrid->Cells().Cell(0, row), zh(kPrintRows[row])) << row;
  EXPECT_EQ(PrintForm->windowTitle(), zh(L"PrintForm"));
  EXPECT_EQ(PrintForm->wordLimitLab->text(), zh(L"WordLimitStr"));
  // The print setup remembers the welcome list's current row as its language index.
  EXPECT_EQ(PrintForm->languageIndex, traditional);
  EXPECT_EQ(ProSettingForm->windowTitle(), zh(L"OptionForm"));
  for (const LabelTag& entry : ProSettingLabels()) EXPECT_EQ(entry.label->text(), zh(entry.tag));
}

// Row colours saved in Config.dat hold from the first OK, not only after the options dialog's.
TEST_F(FormTexts, SavedRowColourHoldsFromTheFirstOk) {
  CopyShipped("English.lang");
  // A configuration with default row colours except rows 0 and 1.
  OptionConfig config;
  config.seriesColors = DefaultRowColors();
  config.seriesColors[0] = 0x0000FF;
  config.seriesColors[1] = 0x0000FF;
  {
    // The settings path lies in the temporary program folder set in SetUp, so the program reads
    // this file at start.
    std::FILE* file = std::fopen(SettingsFilePath("Config.dat").c_str(), "wb");
    ASSERT_NE(file, nullptr);
    const std::string bytes = EncodeConfig(config);
    // A short write fails the test before the program starts.
    ASSERT_EQ(std::fwrite(bytes.data(), 1, bytes.size(), file), bytes.size());
    std::fclose(file);
  }
  Start();
  // Row 1's default differs from the saved colour, so it shows where the colours come from.
  ASSERT_NE(DefaultRowColors()[1], 0x0000FFu);
  LanguageForm->btn_OK_label->Click();
  EXPECT_EQ(HistoryForm->rowColors[0], 0x0000FFu);
  EXPECT_EQ(HistoryForm->rowColors[1], 0x0000FFu);
  // Rows not saved differently keep their defaults.
  EXPECT_EQ(HistoryForm->rowColors[2], DefaultRowColors()[2]);
}

// The Chinese texts find their glyphs in the labels' fonts.
TEST_F(FormTexts, ChineseLabelsHaveTheirGlyphs) {
  for (const char* file : kShipped) CopyShipped(file);
  Start();
  // Both Chinese files are applied in turn, each found by the name it shows in the welcome list.
  for (const char* name : {"繁體中文", "简体中文"}) {
    LanguageForm->ListBox1->setCurrentRow(Row(QString::fromUtf8(name)));
    LanguageForm->ApplyLanguage();
    const QLabel* labels[] = {HistoryForm->lab_general,
                              DataFilterForm->lab_reset,
                              FolderSelect->lab_SelectFile,
                              OptionForm->langChoose_lab,
                              InputLux->TntLabel1,
                              WifiForm->ipList_lab,
                              InfoEdit->productName_label,
                              InfoEdit->saveBtn,
                              PrintForm->optionLabels[0],
                              PrintForm->groupLabels[3],
                              PrintForm->buttons[6]->titleLabel(),
                              ProSettingForm->msgTempHumi_lab,
                              ProSettingForm->tempHumi_lab};
    for (const QLabel* label : labels) {
      const QString text = label->text();
      // An empty text would pass the glyph check without testing anything, so it fails instead.
      ASSERT_FALSE(text.isEmpty()) << name;
      const QFontMetrics metrics(label->font());
      // Walking UCS-4 code points treats a character outside the 16-bit range as one character;
      // spaces are skipped, since a font need not draw them.
      for (const uint ucs4 : text.toUcs4()) {
        if (QChar::isSpace(ucs4)) continue;
        EXPECT_TRUE(metrics.inFontUcs4(ucs4))
            << name << ": " << text.toStdString() << " lacks U+" << std::hex << ucs4;
      }
    }
  }
}

}  // namespace
