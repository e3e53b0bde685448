// The device settings dialog's texts.
#include <QLabel>

#include "app/device/ProSetting.h"
#include "app/forms/forms.h"
#include "language/LanguageChoose.h"
#include "language/text_targets.h"

void TLanguageForm::ApplyProSettingFormTexts() {
  TProSettingForm* form = ProSettingForm;
  if (form == nullptr) return;
  // The options dialog's caption names this dialog too.
  form->setWindowTitle(Tag(L"OptionForm"));
  // On and Off are read once per pair of radio pictures they name.
  const struct {
    const wchar_t* tag;
    QLabel* label;
  } labels[] = {{L"IntTimeTitle", form->integrationTime_lab},
                {L"TempAndHumiTitle", form->tempHumi_lab},
                {L"PrecisionTitle", form->precisionMode_labl},
                {L"Auto", form->auto_lab},
                {L"Manual", form->manual_lab},
                {L"On", form->onTemp_lab},
                {L"Off", form->offTemp_lab},
                {L"On", form->onPrecision_lab},
                {L"Off", form->offPrecision_lab},
                {L"msgInputIntTime", form->msgIntegration_lab},
                {L"msgTempHumi", form->msgTempHumi_lab},
                {L"msgPrecision", form->msgPrecision_lab}};
  for (const auto& entry : labels) texts::SetAutoSizeText(entry.label, Tag(entry.tag));
  // The flicker pair has no tags of its own; it takes the precision pair's words.
  texts::SetAutoSizeText(form->onFlicker_lab, form->onPrecision_lab->text());
  texts::SetAutoSizeText(form->offFlicker_lab, form->offPrecision_lab->text());
  form->saveFailureTexts = SaveFailureTexts();
}
