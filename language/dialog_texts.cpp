// The texts and colours of the data filter, the folder picker, the options dialog, the lux input
// and the measurement information editor.
#include <QAction>
#include <QLabel>
#include <QListWidget>
#include <QTreeWidget>
#include <algorithm>

#include "app/dialogs/DataFilter.h"
#include "app/dialogs/FolderSel.h"
#include "app/dialogs/InfoEditForm.h"
#include "app/dialogs/InputLuxForm.h"
#include "app/dialogs/Option.h"
#include "app/forms/forms.h"
#include "app/main_window/History.h"
#include "dataset/vocabulary.h"
#include "language/LanguageChoose.h"
#include "language/text_targets.h"
#include "platform/ui/click_label.h"
#include "platform/ui/string_grid.h"
#include "platform/ui/theme_colour.h"

namespace {

constexpr std::uint32_t kDialogColour = 0x343434;
constexpr std::uint32_t kGridFontColour = 0xB0B0B0;
constexpr std::uint32_t kDriveListColour = 0x4B4B4B;

// The main window's entries the data filter copies: the parameter names by ParamId.
constexpr int kParameterNames = kParamCount;

}  // namespace

void TLanguageForm::ApplyDataFilterFormTexts() {
  TDataFilterForm* form = DataFilterForm;
  if (form == nullptr) return;
  form->setWindowTitle(Tag(L"DataFileterForm"));
  // The dialog's two buttons are the picture labels lab_reset and lab_apply.
  texts::SetLabelText(form->lab_reset, Tag(L"Reset"));
  texts::SetLabelText(form->lab_apply, Tag(L"SetCondition"));
  form->upperLabel = Tag(L"UpperLimit");
  form->lowerLabel = Tag(L"LowerLimit");
  if (HistoryForm != nullptr) {
    std::copy_n(HistoryForm->uiTexts.begin(), kParameterNames, form->paramNames.begin());
    ui::TClickLabel* const groups[] = {form->lab_general, form->lab_cri, form->lab_cqs,
                                       form->lab_special};
    for (int i = 0; i < 4; ++i) texts::SetLabelText(groups[i], HistoryForm->tabTexts.value(i));
  }
  texts::SetLabelText(form->lab_reset, Tag(L"Reset"));
  texts::SetLabelText(form->lab_apply, Tag(L"SetCondition"));

  texts::SetBackground(form, kDialogColour);
  if (form->FilterGrid != nullptr) {
    form->FilterGrid->SetColor(kThemeDark);
    texts::SetColours(form->FilterGrid, kThemeDark, kGridFontColour);
  }
}

void TLanguageForm::ApplyFolderSelectTexts() {
  TFolderSelect* form = FolderSelect;
  if (form == nullptr) return;
  form->setWindowTitle(Tag(L"FolderSelectForm"));
  // The select-none text has no control here: the select-all box unticks itself.
  Tag(L"SelectNone");
  const QString selectAll = Tag(L"SelectAll");
  form->enterTitle = Tag(L"Enter");
  form->exitTitle = Tag(L"Exit");
  // The tree shows the desktop folder by its path, so the desktop entry's name is not kept.
  Tag(L"Desktop");
  texts::SetHint(form->Desktop_Btn, Tag(L"Desktop"));
  texts::SetHint(form->MyDocument_Btn, Tag(L"MyDocument"));
  texts::SetAutoSizeText(form->lab_SelectFile, Tag(L"selectFile"));
  texts::SetAutoSizeText(form->lab_SelectFolder, Tag(L"selectFolder"));
  // Prompts of a selection step this dialog does not have; read so a file lacking them is told.
  for (const wchar_t* tag : {L"Select_Label1", L"Select_Label2", L"Select_Default"}) Tag(tag);
  form->nothingTickedText = Tag(L"NothingTicked");

  texts::SetColours(form, kDialogColour, kWhite);
  texts::SetColours(form->lab_selecteddisk, kDialogColour, kWhite);
  texts::SetColours(form->CheckListBox, kThemeDark, kWhite);
  texts::SetAutoSizeText(form->lab_select_allfile, selectAll);
  texts::SetBackground(form->ListBox_Select_Driver, kDriveListColour);
  texts::SetColours(form->DirectoryTreeView, kThemeDark, kWhite);
}

void TLanguageForm::ApplyOptionFormTexts() {
  TOptionForm* form = OptionForm;
  if (form == nullptr) return;
  texts::SetAutoSizeText(form->addStdIllumiant_lab, Tag(L"AddStdLight"));
  texts::SetAutoSizeText(form->cieChartSetitng_lab, Tag(L"CIEChartSetting"));
  texts::SetAutoSizeText(form->dataColorSet_lab, Tag(L"ColorSelect"));
  texts::SetAutoSizeText(form->langChoose_lab, Tag(L"LangSelect"));
  texts::SetAutoSizeText(form->FileTitle_lab, Tag(L"FileTitleSelect"));
  texts::SetAutoSizeText(form->defaultPath_lab, Tag(L"strDefaultPath"));

  form->titleModeTexts.fill(QString());
  const wchar_t* const modeTags[] = {L"FileNameMode", L"ProductNameMode", L"ManufactureMode"};
  for (std::size_t i = 0; i < form->titleModeTexts.size(); ++i)
    form->titleModeTexts[i] = Tag(modeTags[i]);

  texts::SetAutoSizeText(form->lab_select_all, Tag(L"SelectAll"));
  // The select-all box of this dialog has no separate select-none caption.
  Tag(L"SelectNone");
  form->setWindowTitle(Tag(L"OptionForm"));
  // The server is driven from the Wi-Fi dialog, which reads these two for itself.
  Tag(L"strConnectServer");
  Tag(L"strDisconnectServer");

  form->buttonTitles.fill(QString());
  const wchar_t* const buttonTags[] = {L"Exit", L"Enter", L"DeleteAll", L"strSelectDir"};
  for (std::size_t i = 0; i < form->buttonTitles.size(); ++i)
    form->buttonTitles[i] = Tag(buttonTags[i]);

  texts::SetBackground(form->lstBox_StdIllumiant, kDialogColour);
  texts::SetBackground(form->lstBox_UseStdIllumiant, kDialogColour);

  form->languageNames.fill(QString());
  const int names = std::min(ListBoxShow->count(), static_cast<int>(form->languageNames.size()));
  for (int i = 0; i < names; ++i) form->languageNames[i] = ListBoxShow->item(i)->text();

  form->saveFailureTexts = SaveFailureTexts();

  // Config.dat is read first, so the row colours the main window takes are the saved ones.
  ApplyOptionsToMainWindow();
  form->SetLanguageIndex(ListBox1->currentRow());
}

SettingsSaveTexts TLanguageForm::SaveFailureTexts() {
  SettingsSaveTexts texts;
  texts.body = Tag(L"SaveSettingsFailed");
  texts.noAccess = Tag(L"SaveReasonNoAccess");
  texts.diskFull = Tag(L"SaveReasonDiskFull");
  texts.folderAtName = Tag(L"SaveReasonFolder");
  return texts;
}

void TLanguageForm::ApplyInputLuxTexts() {
  TInputLux* form = InputLux;
  if (form == nullptr) return;
  form->confirmTitle = Tag(L"Enter");
  form->cancelTitle = Tag(L"Exit");
  texts::SetAutoSizeText(form->TntLabel1, Tag(L"InputLuxMsg"));
}

void TLanguageForm::ApplyInfoEditTexts() {
  TInfoEdit* form = InfoEdit;
  if (form == nullptr) return;
  texts::SetMenuText(form->clearImage, Tag(L"strMenuClear"));
  texts::SetMenuText(form->addImage, Tag(L"strMenuAdd"));
  const struct {
    const wchar_t* tag;
    QLabel* label;
  } captions[] = {{L"productName", form->productName_label},
                  {L"manufacture", form->manufacture_label},
                  {L"time", form->time_label},
                  {L"user", form->user_label},
                  {L"temperature", form->temperature_label},
                  {L"humidity", form->humidity_label},
                  {L"distance", form->distance_label},
                  {L"warmingTime", form->warmingTime_label},
                  {L"withBackground", form->withBackground_label},
                  {L"note", form->note_label},
                  {L"pcMeasure", form->pcMeasure_label},
                  {L"fileName", form->fileName_label}};
  for (const auto& caption : captions) texts::SetAutoSizeText(caption.label, Tag(caption.tag));
  // The save button keeps its size: its text is centred over the button face.
  texts::SetLabelText(form->saveBtn, Tag(L"saveBtn"));
}
