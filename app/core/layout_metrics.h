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

// Lower chart row: the CCT, rendering, CIE and spectrum charts on every screen.
int BotPanelHeight(int screenHeight);
int CctPanelWidth(int botHeight);
int CieNarrowedWidth(int height);
int SidePanelMaxWidth(int botWidth);
int CieMaxWidth(int botHeight);

// Upper row: the grid's panel, and on its right the TM-30 chart or the map view in its place.
inline constexpr int kTm30PanelWidth = 400;
inline constexpr int kMapViewWidth = 500;
// The grid's panel keeps this much of the upper row: its fixed columns (255 pixels), the widest
// first three value columns of a page (237 pixels, the special page's in Chinese), the vertical
// scroll bar and a little room for fonts wider than ours.
inline constexpr int kGridPanelLeastWidth = 520;
// The width of the chart or map beside the grid in an upper row of rowWidth: its design width,
// less what the grid's panel would lack of its least width.
int UpperSideWidth(int designWidth, int rowWidth);

// Page tabs: x of each visible group tab and of the one-data and multi-data tabs.
struct TabPositions {
  int cri = -1, cqs = -1, special = -1;  // -1: hidden
  int oneData = 0, multi = 0;
};
TabPositions TabLabelPositions(bool criShown, bool cqsShown, bool specialShown);

// Notice colour at tick t (1..26): red = green, blue 0. Ticks 10..16 keep the colour of 9.
int NoticeLevel(int tick);

}  // namespace layout
