/*
 * Table-driven checks of the pure layout functions in the layout namespace. They cover tool-button
 * rectangles and the toolbar height by screen width, the lower chart row sized from the screen
 * height and width, the upper side panel's width within a row, tab-label slots, and the notice
 * fade level per tick. Each case is named with SCOPED_TRACE, so a failure reports which screen or
 * row it came from. These functions take plain numbers and read no window state, so the tests call
 * them directly.
 */
#include <gtest/gtest.h>

#include <string>

#include "app/core/layout_metrics.h"

namespace layout {
namespace {

// The 1920 and 1366 rows expect identical rectangles, while 1024 expects smaller ones (tag 0
// shrinks from 47 to 35 pixels high). So scaling starts somewhere between 1366 and 1024 and never
// enlarges beyond the design size.
TEST(LayoutMetrics, ToolButtonsScaleBelowTheDesignWidthOnly) {
  struct Case {
    int screen;
    bool small;
    int barHeight;
    // Rectangles for tags 0, 4, 8 and 16, given as x, y, width, height.
    QRect tag0, tag4, tag8, tag16;
    int versionLeft;
  } cases[] = {
      {1920,
       false,
       79,
       {12, 22, 47, 47},
       {228, 22, 47, 46},
       {498, 22, 47, 46},
       {954, 22, 47, 46},
       1144},
      {1366,
       false,
       79,
       {12, 22, 47, 47},
       {228, 22, 47, 46},
       {498, 22, 47, 46},
       {954, 22, 47, 46},
       1144},
      {1024,
       false,
       79,
       {9, 16, 35, 35},
       {171, 16, 35, 34},
       {373, 16, 35, 34},
       {715, 16, 35, 34},
       858},
      {800,
       true,
       48,
       {7, 13, 28, 28},
       {134, 13, 28, 27},
       {292, 13, 28, 27},
       {559, 13, 28, 27},
       670},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.screen);
    EXPECT_EQ(IsSmall(c.screen), c.small);
    EXPECT_EQ(ToolBarHeight(c.screen), c.barHeight);
    EXPECT_EQ(ToolButtonRect(0, c.screen), c.tag0);
    EXPECT_EQ(ToolButtonRect(4, c.screen), c.tag4);
    EXPECT_EQ(ToolButtonRect(8, c.screen), c.tag8);
    EXPECT_EQ(ToolButtonRect(16, c.screen), c.tag16);
    EXPECT_EQ(VersionLabelLeft(c.screen), c.versionLeft);
  }
  // Only 4 and 6..16 are one pixel lower.
  for (int tag = 0; tag < kToolButtonCount; ++tag) {
    // At 1366 no scaling applies, so every tag's height is its design height and its x equals
    // ToolButtonDesignX.
    const bool lower = tag == kDeleteButton || tag >= kSetParamButton;
    EXPECT_EQ(ToolButtonRect(tag, 1366).height(), lower ? 46 : 47) << tag;
    EXPECT_EQ(ToolButtonRect(tag, 1366).x(), ToolButtonDesignX(tag)) << tag;
  }
}

// The CCT panel is always 30 pixels narrower than the lower row is high (497 gives 467, 353 gives
// 323, 276 gives 246). The 1366 and 1024 rows share a height of 768, so they share bot, cct and
// both CIE widths, and differ only in the side panel's width.
TEST(LayoutMetrics, LowerChartRow) {
  struct Case {
    int w, h;
    int bot, cct, side, cieNarrow, cieMax;
  } cases[] = {
      {1920, 1080, 497, 467, 442, 373, 547},
      {1366, 768, 353, 323, 314, 265, 388},
      {1024, 768, 353, 323, 236, 265, 388},
      {800, 600, 276, 246, 184, 207, 304},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.w);
    EXPECT_EQ(BotPanelHeight(c.h), c.bot);
    EXPECT_EQ(CctPanelWidth(c.bot), c.cct);
    EXPECT_EQ(SidePanelMaxWidth(c.w), c.side);
    EXPECT_EQ(CieNarrowedWidth(c.bot), c.cieNarrow);
    EXPECT_EQ(CieMaxWidth(c.bot), c.cieMax);
  }
}

// The TM-30 chart or the map beside the grid keeps its design width where the upper row holds
// it beside the grid's least width, and gives way to the grid where it does not.
TEST(LayoutMetrics, UpperSideGivesWayToTheGrid) {
  // In the TM-30 cases 920 keeps 400 and 919 gives 399, and in the map cases 1020 keeps 500 and
  // 1019 gives 499. Both show the grid keeping 520 pixels. A 400-pixel row gives the map 0, so the
  // width never goes below zero.
  struct Case {
    int design, row, width;
  } cases[] = {
      {kTm30PanelWidth, 1362, 400}, {kTm30PanelWidth, 1020, 400}, {kTm30PanelWidth, 920, 400},
      {kTm30PanelWidth, 919, 399},  {kTm30PanelWidth, 796, 276},  {kMapViewWidth, 1362, 500},
      {kMapViewWidth, 1020, 500},   {kMapViewWidth, 1019, 499},   {kMapViewWidth, 800, 280},
      {kMapViewWidth, 400, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.design) + " in " + std::to_string(c.row));
    EXPECT_EQ(UpperSideWidth(c.design, c.row), c.width);
    // The grid gets its least width exactly when the row is at least that wide.
    EXPECT_EQ(c.row - UpperSideWidth(c.design, c.row) >= kGridPanelLeastWidth,
              c.row >= kGridPanelLeastWidth);
  }
}

// Visible groups take consecutive slots 100 pixels apart from 110, and hidden groups report -1.
// With all three groups hidden, the two data tabs move up to 110 and 210.
TEST(LayoutMetrics, TabPositionsCloseUpOverHiddenGroups) {
  struct Case {
    bool cri, cqs, special;
    TabPositions expected;
  } cases[] = {
      {true, true, true, {110, 210, 310, 410, 510}},
      {false, true, true, {-1, 110, 210, 310, 410}},
      {true, false, true, {110, -1, 210, 310, 410}},
      {false, false, false, {-1, -1, -1, 110, 210}},
  };
  for (const Case& c : cases) {
    const TabPositions t = TabLabelPositions(c.cri, c.cqs, c.special);
    EXPECT_EQ(t.cri, c.expected.cri);
    EXPECT_EQ(t.cqs, c.expected.cqs);
    EXPECT_EQ(t.special, c.expected.special);
    EXPECT_EQ(t.oneData, c.expected.oneData);
    EXPECT_EQ(t.multi, c.expected.multi);
  }
}

TEST(LayoutMetrics, NoticeFadesInOverNineTicksAndOutOverTen) {
  // 27 entries, one for each tick from 0 through 26: up by 25 to 225 at tick 9, held, then down by
  // 25 to 0 at tick 26.
  const int expected[27] = {0,   25,  50,  75,  100, 125, 150, 175, 200, 225, 225, 225, 225, 225,
                            225, 225, 225, 225, 200, 175, 150, 125, 100, 75,  50,  25,  0};
  // Tick 17 is the first of the fade-out, 25 x (26 - 17) = 225 still; 200 at tick 18.
  for (int t = 0; t <= 26; ++t) EXPECT_EQ(NoticeLevel(t), expected[t]) << t;
}

}  // namespace
}  // namespace layout
