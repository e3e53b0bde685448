// The main window's options command, and how the options dialog's choices reach the main window.
#include <algorithm>
#include <array>
#include <cstdint>

#include "app/dialogs/Option.h"
#include "app/forms/forms.h"
#include "app/main_window/History.h"
#include "app/main_window/welcome_hooks.h"
#include "platform/ui/dialog_runner.h"

void ApplyOptionsToMainWindow() {
  if (OptionForm == nullptr) return;
  OptionForm->LoadAndApplyTexts();
  if (HistoryForm == nullptr) return;
  for (int i = 0; i < kRowColourCount; ++i) {
    HistoryForm->rowColors[static_cast<std::size_t>(i)] = OptionForm->GetSeriesColor(i);
  }
}

void THistoryForm::Option_BtClick() {
  ui::RunModal(*OptionForm);
  AddStandardLightRows();
  // The colours chosen apply at once, also when the dialog was left with Exit; the reload below
  // puts the saved ones back into the dialog only.
  const std::array<std::uint32_t, kRowColourCount> chosenColors = OptionForm->seriesColors;
  // The welcome window applies the chosen language to every form, which copies the colours and
  // reloads the dialog; without it (tests of the main window alone) the options apply alone.
  if (Welcome().applyLanguage) {
    Welcome().applyLanguage(OptionForm->GetLanguageIndex());
  } else {
    ApplyOptionsToMainWindow();
  }
  std::copy(chosenColors.begin(), chosenColors.end(), rowColors.begin());
  if (rowCount == 0) return;
  RefreshRows();
  ShowRowOnCharts(0);
  ResetChartBars();
  OneDataTabClick(nullptr);
}
