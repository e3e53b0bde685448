// The main window's layout arithmetic, from the screen size W x H (not the window's).
#pragma once

#include <QRect>

#include "app/core/history_slots.h"

namespace layout {

inline constexpr int kToolButtonCount = kToolButtonEnd;
inline constexpr int kDesignScreenWidth = 1366;
// The smallest window the layout is made for, where the screen's free area holds it.
inline constexpr int kSmallestWindowWidth = 800;
inline constexpr int kSmallestWindowHeight = 600;

// Tool bar and chart bars shrink with screens narrower than the design width, never grow.
float ToolBarScale(int screenWidth);
bool IsSmall(int screenWidth);
int ToolBarHeight(int screenWidth);
int ToolButtonDesignX(int tag);
QRect ToolButtonRect(int tag, int screenWidth);
int VersionLabelLeft(int screenWidth);

// Lower chart row.
int BotPanelHeight(int screenHeight);
int CctPanelWidth(int botHeight);
int CieTopWidth(int screenHeight, int botHeight);
int CieNarrowedWidth(int height);
int SidePanelMaxWidth(int botWidth);
int CieMaxWidth(int screenWidth, int screenHeight, int botHeight);

// Page tabs: x of each visible group tab and of the one-data and multi-data tabs.
struct TabPositions {
  int cri = -1, cqs = -1, special = -1;  // -1: hidden
  int oneData = 0, multi = 0;
};
TabPositions TabLabelPositions(bool criShown, bool cqsShown, bool specialShown);

// Notice colour at tick t (1..26): red = green, blue 0. Ticks 10..16 keep the colour of 9.
int NoticeLevel(int tick);

}  // namespace layout
