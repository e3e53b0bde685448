/*
 * Turns the screen's width and height into the main window's pixel sizes. Tool buttons and the
 * version label keep design positions for a 1366-pixel screen, scaled down by ToolBarScale. The
 * chart row takes a fixed share of the screen height, and the other chart widths follow from that
 * height or from the row width. No function keeps state, so they may be called in any order.
 */
#include "app/core/layout_metrics.h"

#include <algorithm>
#include <cmath>

namespace layout {
namespace {

// Each button's left edge at the design width, indexed by tag; ToolButtonDesignX gives 0 for a tag
// outside 0..16.
constexpr int kDesignX[kToolButtonCount] = {12,  66,  120, 174, 228, 282, 336, 424, 498,
                                            552, 606, 660, 714, 768, 822, 900, 954};

// std::lround rounds halves away from zero, so 16.5 gives 17.
int Round(double v) { return static_cast<int>(std::lround(v)); }

}  // namespace

// A 1024-pixel screen gives 0.7496; any screen of 1366 or wider gives 1.
float ToolBarScale(int screenWidth) {
  return std::min(static_cast<float>(screenWidth) / static_cast<float>(kDesignScreenWidth), 1.0f);
}

bool IsSmall(int screenWidth) { return screenWidth < 900; }

int ToolBarHeight(int screenWidth) { return IsSmall(screenWidth) ? 48 : 79; }

int ToolButtonDesignX(int tag) { return tag >= 0 && tag < kToolButtonCount ? kDesignX[tag] : 0; }

QRect ToolButtonRect(int tag, int screenWidth) {
  const float s = ToolBarScale(screenWidth);
  // At scale 0.7496: 47 * 0.7496 = 35.2, so the side is 35, and the shorter buttons are 34 high.
  const int side = Round(47.0f * s);
  // The form file gives these buttons one pixel less height.
  const int height = (tag == kDeleteButton || tag >= kSetParamButton) ? side - 1 : side;
  // Tag 8 at scale 0.7496: x = 498 * 0.7496 = 373.3, so 373; y = 22 * 0.7496 = 16.49, so 16.
  return QRect(Round(static_cast<float>(ToolButtonDesignX(tag)) * s), Round(22.0f * s), side,
               height);
}

int VersionLabelLeft(int screenWidth) { return Round(1144.0f * ToolBarScale(screenWidth)); }

int BotPanelHeight(int screenHeight) { return Round(static_cast<float>(screenHeight) * 0.46f); }

int CctPanelWidth(int botHeight) { return botHeight - 30; }

int CieNarrowedWidth(int height) { return Round(height * 0.75); }

int SidePanelMaxWidth(int botWidth) { return Round(static_cast<float>(botWidth) * 0.23f); }

int CieMaxWidth(int botHeight) { return Round(botHeight * 1.1); }

// Design 400 and row 900 give 380; a row of 500 would give -20, so the chart gets 0.
int UpperSideWidth(int designWidth, int rowWidth) {
  return std::clamp(rowWidth - kGridPanelLeastWidth, 0, designWidth);
}

// Tabs sit 100 pixels apart from x = 110. With CRI and the special tab shown and CQS hidden: cri
// 110, special 210, oneData 310, multi 410; with no group shown, oneData is 110.
TabPositions TabLabelPositions(bool criShown, bool cqsShown, bool specialShown) {
  TabPositions t;
  int n = 1;
  if (criShown) {
    t.cri = 110;
    n = 2;
  }
  if (cqsShown) t.cqs = n++ * 100 + 10;
  if (specialShown) t.special = n++ * 100 + 10;
  t.oneData = n * 100 + 10;
  t.multi = n * 100 + 110;
  return t;
}

// Rises by 25 a tick to 225 at tick 9, holds there through tick 16, then falls by 25 a tick to 0
// at 26; tick 20 gives 150.
int NoticeLevel(int tick) {
  if (tick < 1) return 0;
  if (tick <= 9) return 25 * tick;
  if (tick <= 16) return 225;
  if (tick <= 26) return 25 * (26 - tick);
  return 0;
}

}  // namespace layout
