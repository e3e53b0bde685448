// The main window's texts: caption, the uiTexts table with the tool-button hints, statistics
// titles, tab texts and labels, chart-bar hints and the message texts.
#include <QString>

#include "app/core/layout_metrics.h"
#include "app/forms/forms.h"
#include "app/main_window/History.h"
#include "language/LanguageChoose.h"
#include "language/param_tags.h"
#include "language/text_targets.h"
#include "platform/ui/align_panel.h"
#include "platform/ui/click_label.h"
#include "platform/ui/speed_button.h"

namespace {

// The tool buttons' hint tags, in reading order.
constexpr struct {
  const wchar_t* tag;
  ToolButton button;
} kToolTexts[] = {{L"NewFile", kNewFileButton},
                  {L"OpenFile", kOpenFileButton},
                  {L"SaveFile", kSaveButton},
                  {L"PrintReport", kPrintReportButton},
                  {L"SetParam", kSetParamButton},
                  {L"Export", kExportButton},
                  {L"About_Str", kAboutButton},
                  {L"Option_Str", kOptionButton},
                  {L"Download_Str", kDownloadButton},
                  {L"Wifi_Str", kWifiButton},
                  {L"DeleteRecord", kDeleteButton},
                  {L"DiscoverPro", kDeviceListButton},
                  {L"MeasurePro", kMeasureButton},
                  {L"MeasureBGPro", kBackgroundButton},
                  {L"MeasureContiPro", kContinuousMeasureButton},
                  {L"ReNewPro", kRenewButton},
                  {L"GPS", kMapButton}};

// The name column's header, the two diagram names, the three standards' labels, the spectrum
// name and the web site, after the parameter names.
constexpr struct {
  const wchar_t* tag;
  UiText index;
} kChartTexts[] = {{L"FileName", kNameColumnText},      {L"CIE1931_Str", kCie1931Text},
                   {L"CIE1976_Str", kCie1976Text},      {L"CCTStd_Label", kCctStandardText},
                   {L"CRIStd_Label", kCriStandardText}, {L"CQSStd_Label", kCqsStandardText},
                   {L"Spectrum_Str", kSpectrumText},    {L"website", kWebsiteText}};

}  // namespace

void TLanguageForm::ApplyHistoryFormTexts() {
  THistoryForm* form = HistoryForm;
  if (form == nullptr) return;
  form->setWindowTitle(Tag(L"HistoryForm"));

  for (const auto& entry : kToolTexts)
    form->uiTexts[kFirstToolHintText + static_cast<int>(entry.button)] = Tag(entry.tag);
  for (std::size_t i = 0; i < form->toolButtons.size(); ++i) {
    if (form->toolButtons[i] != nullptr)
      form->toolButtons[i]->SetHint(form->uiTexts[kFirstToolHintText + i]);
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

  // Of these messages only the no-answer text is shown, by the measurement's notice.
  Tag(L"MsgNoDevice");
  form->msgDeviceNoCtrlText = Tag(L"MsgDeviceNoCtrl");
  Tag(L"MsgDataChange");
  Tag(L"MsgSaveFile");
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
  form->SetChartBarHints();

  ui::TClickLabel* const tabLabels[] = {form->lab_general, form->lab_cri,     form->lab_cqs,
                                        form->lab_special, form->lab_onedata, form->lab_multi};
  for (int i = 0; i < 6; ++i) texts::SetLabelText(tabLabels[i], form->tabTexts.value(i));
  // Where the tabs are packed, their rows and font follow the captions.
  form->FitTabLabels();

  form->uiTexts[kEquipment1Text] = Tag(L"Equiment1");
  form->uiTexts[kEquipment2Text] = Tag(L"Equiment2");
  form->versionIsLatestText = Tag(L"versionIsLatestStr");
  form->downloadLatestVersionText = Tag(L"downloadLatestVersionStr");

  // By the layout's own rule, so the width is that which every later resize gives it too.
  if (form->CIEChartPanel != nullptr) {
    ui::SetWidth(form->CIEChartPanel, layout::CieNarrowedWidth(form->CIEChartPanel->height()));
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

  // The measurement's and the update's notices.
  form->msgTableFullText = Tag(L"MsgTableFull");
  form->nothingToSaveText = Tag(L"MsgNothingToSave");
  form->updateVerifyFailStr = Tag(L"updateVerifyFailStr");
  form->updateInstallFailStr = Tag(L"updateInstallFailStr");
}
