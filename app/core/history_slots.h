// Names for the main window's numbered slots: the tool buttons, the entries of uiTexts and the
// flags that follow the parameter columns in limitFlags. The numbers are the tags and places the
// form and its language file have always used, so they stay as they are.
#pragma once

#include "colour/color_result.h"

// The tool bar's buttons; a button's tag is its place in toolButtons and toolCommands.
enum ToolButton : int {
  kNewFileButton = 0,
  kOpenFileButton = 1,
  kExportButton = 2,
  kSaveButton = 3,
  kDeleteButton = 4,
  kPrintReportButton = 5,
  kSetParamButton = 6,
  kDeviceListButton = 7,
  kMeasureButton = 8,
  kBackgroundButton = 9,
  kMapButton = 10,
  kWifiButton = 11,
  kAboutButton = 12,
  kOptionButton = 13,
  kDownloadButton = 14,
  kContinuousMeasureButton = 15,  // has a hint and a picture but is never shown
  kRenewButton = 16,
  kToolButtonEnd = 17,
};

// The entries of uiTexts.
enum UiText : int {
  kParameterNameText = 0,         // the parameter names, by ParamId
  kNameColumnText = kParamCount,  // the grid's name column header
  kCie1931Text = 58,
  kCie1976Text = 59,
  kWebsiteText = 60,
  kSpareText = 61,  // nothing fills it
  kCctStandardText = 62,
  kCriStandardText = 63,
  kCqsStandardText = 64,
  kSpectrumText = 65,
  kEquipment1Text = 66,
  kEquipment2Text = 67,
  kFirstToolHintText = 68,  // tool button i's hint is entry kFirstToolHintText + i
  kNoSelectionText = kFirstToolHintText + kToolButtonEnd,
  kUiTextEnd,
};
// The fixed entries follow the parameter names and the name column header without a gap.
static_assert(kCie1931Text == kParamCount + 1, "kCie1931Text follows kNameColumnText");

// limitFlags: one flag per parameter, by ParamId, then these.
enum LimitFlag : int {
  kAnyLimitFlag = kParamCount,  // some column has a limit set
  kLimitMarksFlag = 58,         // out-of-limit cells are marked
  kCriShownFlag = 59,           // the CRI group and panel are shown
  kCqsShownFlag = 60,           // the CQS group is shown
  kLimitFlagEnd,
};
static_assert(kLimitMarksFlag == kParamCount + 1, "kLimitMarksFlag follows kAnyLimitFlag");
