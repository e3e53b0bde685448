// The main window's texts: caption, the uiTexts table with the tool-button hints, statistics
// titles, tab texts and labels, chart-bar hints and the message texts.
#include <QString>

#include "app/History.h"
#include "app/forms.h"
#include "language/LanguageChoose.h"
#include "language/param_tags.h"
#include "language/text_targets.h"
#include "platform/ui/align_panel.h"
#include "platform/ui/click_label.h"
#include "platform/ui/speed_button.h"

namespace {

// uiTexts entries of the tool-button tags, in reading order; entry 68 + i is button i's hint.
constexpr struct {
  const wchar_t* tag;
  int index;
} kToolTexts[] = {{L"NewFile", 68},     {L"OpenFile", 69},     {L"SaveFile", 71},
                  {L"PrintReport", 73}, {L"SetParam", 74},     {L"Export", 70},
                  {L"About_Str", 80},   {L"Option_Str", 81},   {L"Download_Str", 82},
                  {L"Wifi_Str", 79},    {L"DeleteRecord", 72}, {L"DiscoverPro", 75},
                  {L"MeasurePro", 76},  {L"MeasureBGPro", 77}, {L"MeasureContiPro", 83},
                  {L"ReNewPro", 84},    {L"GPS", 78}};
constexpr int kFirstToolHint = 68;
constexpr int kNoSelectionText = 85;
constexpr int kEquipment1Text = 66;
constexpr int kEquipment2Text = 67;

// The name column's header, the two diagram names, the three standards' labels, the spectrum
// name and the web site, after the parameter names.
constexpr struct {
  const wchar_t* tag;
  int index;
} kChartTexts[] = {{L"FileName", 57},     {L"CIE1931_Str", 58},  {L"CIE1976_Str", 59},
                   {L"CCTStd_Label", 62}, {L"CRIStd_Label", 63}, {L"CQSStd_Label", 64},
                   {L"Spectrum_Str", 65}, {L"website", 60}};

// The CIE diagram is drawn in a panel three quarters as wide as it is high.
constexpr double kCiePanelAspect = 0.75;

}  // namespace

void TLanguageForm::ApplyHistoryFormTexts() {
  THistoryForm* form = HistoryForm;
  if (form == nullptr) return;
  form->setWindowTitle(Tag(L"HistoryForm"));

  for (const auto& entry : kToolTexts) form->uiTexts[entry.index] = Tag(entry.tag);
  for (std::size_t i = 0; i < form->toolButtons.size(); ++i) {
    if (form->toolButtons[i] != nullptr)
      form->toolButtons[i]->SetHint(form->uiTexts[kFirstToolHint + i]);
  }

  // No control shows these texts; they are read all the same, so a file that lacks one is
  // reported as for any other tag.
  for (const wchar_t* tag : {L"ExportASCII_Str1", L"ExportASCII_Str2", L"ExportASCII_Str3",
                             L"ExportASCII_Str4", L"ExportASCII_Str5"})
    Tag(tag);
  const wchar_t* const statisticsTags[] = {L"Export_Str1", L"Export_Str2", L"Export_Str3",
                                           L"Export_Str4"};
  for (std::size_t i = 0; i < form->statisticsTitles.size(); ++i)
    form->statisticsTitles[i] = Tag(statisticsTags[i]);

  for (const wchar_t* tag : {L"MsgNoDevice", L"MsgDeviceNoCtrl", L"MsgDataChange", L"MsgSaveFile"})
    Tag(tag);
  form->uiTexts[kNoSelectionText] = Tag(L"MsgNoSelect");

  for (const texts::IndexedTag& entry : texts::MainWindowParameterTags())
    form->uiTexts[entry.index] = Tag(entry.tag.c_str());
  for (const auto& entry : kChartTexts) form->uiTexts[entry.index] = Tag(entry.tag);

  form->tabTexts.clear();
  for (const wchar_t* tag :
       {L"GeneralNote", L"CRINote", L"CQSNote", L"Special", L"OneData", L"MultiData"})
    form->tabTexts.append(Tag(tag));

  form->barHintTexts[THistoryForm::kSaveHint] = Tag(L"strSaveBmp");
  form->barHintTexts[THistoryForm::kPointerHint] = Tag(L"strPointer");
  form->barHintTexts[THistoryForm::kZoomInHint] = Tag(L"strZoomIn");
  form->barHintTexts[THistoryForm::kZoomOutHint] = Tag(L"strZoomOut");
  form->barHintTexts[THistoryForm::kNormalizedHint] = Tag(L"strNormalized");

  ui::TClickLabel* const tabLabels[] = {form->lab_general, form->lab_cri,     form->lab_cqs,
                                        form->lab_special, form->lab_onedata, form->lab_multi};
  for (int i = 0; i < 6; ++i) texts::SetLabelText(tabLabels[i], form->tabTexts.value(i));

  form->uiTexts[kEquipment1Text] = Tag(L"Equiment1");
  form->uiTexts[kEquipment2Text] = Tag(L"Equiment2");
  form->versionIsLatestText = Tag(L"versionIsLatestStr");
  form->downloadLatestVersionText = Tag(L"downloadLatestVersionStr");

  if (form->CIEChartPanel != nullptr) {
    ui::SetWidth(form->CIEChartPanel,
                 static_cast<int>(form->CIEChartPanel->height() * kCiePanelAspect));
  }

  form->deleteTitleText = Tag(L"PopDeleteTitle");
  form->deleteMsgText = Tag(L"PopDeleteMsg");
  form->clearAllTitleText = Tag(L"PopClearAllTitle");
  form->clearAllMsgText = Tag(L"PopClearAllMsg");
  form->saveCsvTitleText = Tag(L"PopSaveCSVTitle");
  form->saveCsvMsgText = Tag(L"PopSaveCSVMsg");
  form->exportFolderText = Tag(L"MsgExportFolder");
  form->enterText = Tag(L"Enter");
  form->cancelText = Tag(L"Cancel");
  Tag(L"Select_Default");
  form->flickerOutRangeTitleText = Tag(L"FlickerOutRangeTitle");
  form->flickerOutRangeMsgText = Tag(L"FlickerOutRangeMsg");

  // The measurement's and the update's notices. The no-answer text was read above with the
  // unused messages; it is read again here for the notice that shows it.
  form->msgDeviceNoCtrlText = Tag(L"MsgDeviceNoCtrl");
  form->msgTableFullText = Tag(L"MsgTableFull");
  form->nothingToSaveText = Tag(L"MsgNothingToSave");
  form->updateVerifyFailStr = Tag(L"updateVerifyFailStr");
  form->updateInstallFailStr = Tag(L"updateInstallFailStr");
}
