/*
 * Tests of the main history window built under a forced screen size, and of the global form set.
 * The fixture sets the size override before making HistoryForm, because the layout is computed
 * from that size while the form is built. Tests enable the window before clicking, replace the
 * command callbacks to observe dispatch, and drive the notice timer by hand or through the event
 * loop. Modal dialogs run through pushed scripts that act on the dialog when it opens. The last
 * tests check that CreateForms/DestroyForms build forms in order, free them in reverse and null
 * their pointers.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLabel>
#include <algorithm>
#include <string>
#include <vector>

#include "app/core/layout_metrics.h"
#include "app/device/ProDeviceList.h"
#include "app/device/ProSetting.h"
#include "app/dialogs/About.h"
#include "app/dialogs/DataFilter.h"
#include "app/dialogs/FolderSel.h"
#include "app/dialogs/InfoEditForm.h"
#include "app/dialogs/InputLuxForm.h"
#include "app/dialogs/Option.h"
#include "app/dialogs/TCustMessageBox.h"
#include "app/forms/forms.h"
#include "app/main_window/History.h"
#include "app/reports/PrintSet.h"
#include "app/reports/ReportForm.h"
#include "app/reports/TimeReport.h"
#include "app/tests/scoped_forms.h"
#include "components/TCIE.h"
#include "components/TCustBtn.h"
#include "components/THistogram.h"
#include "components/TMapBar.h"
#include "components/TRadar.h"
#include "components/TSpectrum.h"
#include "language/LanguageChoose.h"
#include "platform/ui/click_label.h"
#include "platform/ui/dialog_runner.h"
#include "platform/ui/screen.h"
#include "platform/ui/speed_button.h"
#include "platform/ui/timer.h"
#include "wifi/Wifi.h"

namespace {

class MainWindow : public ::testing::Test {
 protected:
  // The override must be in place before Make, because the form reads the screen size while it is
  // built.
  void Create(QSize screen) {
    ui::SetScreenSizeOverride(screen);
    forms_.Make(HistoryForm);
  }
  // Forms are freed first, and only then are the override and any unconsumed modal scripts
  // cleared, so neither leaks into the next test.
  void TearDown() override {
    forms_.FreeAll();
    ui::ClearScreenSizeOverride();
    ui::ClearScripts();
  }
  // F returns the global HistoryForm pointer that Make filled in.
  THistoryForm* F() const { return HistoryForm; }

  app_test::ScopedForms forms_;
};

TEST_F(MainWindow, StartsHiddenAndDisabledWithItsInitialState) {
  Create(QSize(1366, 768));
  EXPECT_FALSE(F()->isEnabled());
  EXPECT_TRUE(F()->isHidden());
  EXPECT_EQ(F()->spectrumOverlay, 1);
  EXPECT_EQ(F()->paramCount, 57);
  // paramIds holds ids 0..56 for the 57 parameters and -1 right after them.
  EXPECT_EQ(F()->paramIds[56], 56);
  EXPECT_EQ(F()->paramIds[57], -1);
  EXPECT_EQ(F()->limitFlags[kCriShownFlag], 1);
  EXPECT_EQ(F()->limitFlags[kCqsShownFlag], 1);
  EXPECT_EQ(F()->limitFlags[kLimitMarksFlag], 0);
  EXPECT_EQ(F()->specialShown, 1);
  EXPECT_EQ(F()->statisticsOn, 1);
  // The 401 wavelength points run from 380 to 780, which matches spectraTable's width of 401
  // columns.
  EXPECT_EQ(F()->wavelengths[0], 380.0f);
  EXPECT_EQ(F()->wavelengthsDouble[400], 780.0);
  EXPECT_EQ(F()->spectraTable.Width(), 401);
  EXPECT_EQ(F()->spectraTable.Capacity(), 250);
  EXPECT_EQ(F()->spectraTable.GrowStep(), 250);
  EXPECT_EQ(F()->paramTable.Width(), 57);
  // statsTable keeps four columns for each of the 57 parameters.
  EXPECT_EQ(F()->statsTable.Width(), 4 * 57);
  EXPECT_EQ(F()->microSpec.GetCurrentDevice(), -1);
  // The map bar starts with no parent and is not visible.
  EXPECT_EQ(F()->mapBar->parentWidget(), nullptr);
  EXPECT_FALSE(F()->mapBar->isVisible());
  // A disabled window takes no input: a tool button click does not reach the dispatch.
  EXPECT_FALSE(F()->toolButtons[kNewFileButton]->isEnabled());
}

// Expected sizes for one screen: toolbar height, lower-row height, side-panel width, CIE and TM-30
// widths, and whether the small layout applies.
struct ScreenCase {
  int w, h;
  int toolBar, bot, side, cieWidth, tm30Width;
  bool small;
};

TEST_F(MainWindow, LayoutFollowsTheScreen) {
  const ScreenCase cases[] = {
      {1920, 1080, 79, 497, 442, 373, 400, false},
      {1366, 768, 79, 353, 314, 265, 400, false},
      {1024, 768, 79, 353, 236, 265, 400, false},
      // The TM-30 chart leaves the grid its least width of 520 pixels.
      {800, 600, 48, 276, 184, 207, 280, true},
  };
  for (const ScreenCase& c : cases) {
    SCOPED_TRACE(c.w);
    Create(QSize(c.w, c.h));
    THistoryForm* f = F();
    EXPECT_EQ(f->size(), QSize(c.w, c.h));
    EXPECT_EQ(f->Panel_ToolBar->geometry(), QRect(0, 0, c.w, c.toolBar));
    // The zoom panel fills everything below the toolbar.
    EXPECT_EQ(f->zoomPanel->geometry(), QRect(0, c.toolBar, c.w, c.h - c.toolBar));
    EXPECT_EQ(f->BotPanel->height(), c.bot);
    // bottom() is inclusive, so h - toolBar - 1 is the zoom panel's last row: the lower row sits
    // flush at the bottom.
    EXPECT_EQ(f->BotPanel->geometry().bottom(), c.h - c.toolBar - 1);
    // The splitter ends directly above the lower row, with no gap between them.
    EXPECT_EQ(f->Splitter1->geometry().bottom() + 1, f->BotPanel->y());
    EXPECT_EQ(f->CCTPanel->geometry(), QRect(0, 0, c.side, c.bot));
    EXPECT_EQ(f->CRIPanel->geometry(), QRect(c.side, 0, c.side, c.bot));
    EXPECT_EQ(f->TM30Panel->parentWidget(), f->TopPanel);
    EXPECT_EQ(f->TM30Panel->width(), c.tm30Width);
    // The TM-30 panel is flush with the right edge, and the main panel takes the rest of the
    // width.
    EXPECT_EQ(f->TM30Panel->geometry().right(), c.w - 1);
    EXPECT_EQ(f->MainPanel->width(), c.w - c.tm30Width);
    // The CIE chart stands in the lower row on every screen: in the upper one of a small screen
    // it would leave the grid no room for values.
    EXPECT_EQ(f->CIEChartPanel->parentWidget(), f->BotPanel);
    EXPECT_EQ(f->CIEChartPanel->geometry(), QRect(2 * c.side, 0, c.cieWidth, c.bot));
    EXPECT_EQ(f->SpectrumPanel->x(), 2 * c.side + c.cieWidth);
    EXPECT_EQ(f->SpectrumPanel->geometry().right(), c.w - 1);
    // Charts fill their inner panels below their bars.
    const int barHeight =
        static_cast<int>(64 * std::min(1.0f, static_cast<float>(c.w * 0.0007320644216691069)));
    EXPECT_EQ(f->chartBars[3]->height(), barHeight);
    EXPECT_EQ(f->chartBars[3]->parentWidget(), f->SpectrumPanelInside);
    EXPECT_EQ(f->spectrumChart->geometry(),
              QRect(0, barHeight, f->SpectrumPanelInside->width(), c.bot - barHeight));
    EXPECT_TRUE(ui::IsShownFlag(f->histogram));
    EXPECT_FALSE(ui::IsShownFlag(f->radar));
    // Tool buttons.
    for (int tag = 0; tag < layout::kToolButtonCount; ++tag) {
      EXPECT_EQ(f->toolButtons[static_cast<size_t>(tag)]->geometry(),
                layout::ToolButtonRect(tag, c.w))
          << tag;
    }
    // The small flag picks the glyph list. Comparing cacheKey checks that the button holds that
    // very pixmap, not just an equal-looking one.
    const auto& glyphs = c.small ? f->mainToolBtnS_imgList : f->mainToolBtn_imgList;
    EXPECT_EQ(f->toolButtons[kRenewButton]->Glyph().cacheKey(), glyphs[kRenewButton].cacheKey());
    EXPECT_EQ(glyphs[kRenewButton].width(), c.small ? 29 : 48);
    // Small screens take the small chart-bar pictures, except for the TM-30 bar.
    EXPECT_EQ(f->chartBars[0]->ButtonPicture(2).cacheKey(),
              (c.small ? f->barPicturesS : f->barPictures)[1].cacheKey());
    EXPECT_EQ(f->chartBars[4]->ButtonPicture(2).cacheKey(), f->barPictures[1].cacheKey());
    // Once on screen the window and its frame keep to the screen (the platform's frame makes
    // the window smaller than the screen); the TM-30 chart still leaves the grid its least width.
    f->show();
    // Processing events lets the platform place the shown window and its frame before the frame
    // geometry is checked.
    QCoreApplication::processEvents();
    EXPECT_TRUE(ui::AvailableScreenArea().contains(f->frameGeometry()));
    // The main panel gets at least the lesser of what remains beside the TM-30 design width and
    // the grid's least width.
    EXPECT_GE(f->MainPanel->width(), std::min(f->TopPanel->width() - layout::kTm30PanelWidth,
                                              layout::kGridPanelLeastWidth));
    // Each case is freed inside the loop, so the next Create builds a fresh form under the new
    // override.
    forms_.FreeAll();
  }
}

// groups is the sum of the counts of button groups 1 and 2. Only bar 3 shows the special button,
// and bar 2 hides its pointer button.
TEST_F(MainWindow, ChartBarsShowTheirButtonsAndTitles) {
  Create(QSize(1366, 768));
  struct Case {
    int bar;
    bool save, zoom, pointer, special;
    int groups;
  } cases[] = {{0, true, true, true, false, 2},
               {1, true, true, true, false, 2},
               {2, true, true, false, false, 4},
               {3, true, true, true, true, 0},
               {4, true, true, true, false, 2}};
  for (const Case& c : cases) {
    TCommonBar* bar = F()->chartBars[static_cast<size_t>(c.bar)];
    SCOPED_TRACE(c.bar);
    EXPECT_EQ(bar->Tag(), c.bar);
    EXPECT_EQ(ui::IsShownFlag(bar->SaveButton()), c.save);
    EXPECT_EQ(ui::IsShownFlag(bar->ZoomButton()), c.zoom);
    EXPECT_EQ(ui::IsShownFlag(bar->PointerButton()), c.pointer);
    EXPECT_EQ(ui::IsShownFlag(bar->SpecialButton()), c.special);
    EXPECT_EQ(bar->GroupCount(1) + bar->GroupCount(2), c.groups);
    // The save button sits 40 pixels left of each bar's right edge.
    EXPECT_EQ(bar->SaveButton()->x(), bar->width() - 40);
  }
  EXPECT_EQ(F()->chartBars[4]->TitleLabel()->text(), "TM30-18");
  EXPECT_EQ(F()->chartBars[0]->ViewButton(0)->width(), 69);
  EXPECT_EQ(F()->chartBars[2]->ViewButton(2)->width(), 39);
  // View buttons go to the chart pages' commands.
  F()->setEnabled(true);
  int command = -1;
  // Each view command is replaced with a lambda that records its index. Button 3 of bar 2 runs
  // command 7, and button 1 of bar 4 runs command 9.
  for (size_t i = 0; i < F()->viewCommands.size(); ++i)
    F()->viewCommands[i] = [&, i] { command = static_cast<int>(i); };
  F()->chartBars[2]->ViewButton(3)->click();
  EXPECT_EQ(command, 7);
  F()->chartBars[4]->ViewButton(1)->click();
  EXPECT_EQ(command, 9);
}

TEST_F(MainWindow, ToolButtonsDispatchByTagWithTheFocusedGlyphDuringTheCommand) {
  for (QSize screen : {QSize(1366, 768), QSize(800, 600)}) {
    SCOPED_TRACE(screen.width());
    Create(screen);
    THistoryForm* f = F();
    // 800 counts as small and 1366 does not, the same split the layout tables use.
    const bool small = screen.width() < 900;
    f->setEnabled(true);
    for (int tag = 0; tag < layout::kToolButtonCount; ++tag) {
      int ran = -1;
      qint64 glyphDuring = 0;
      f->toolCommands[static_cast<size_t>(tag)] = [&, tag] {
        ran = tag;
        glyphDuring = f->toolButtons[static_cast<size_t>(tag)]->Glyph().cacheKey();
      };
      f->toolButtons[static_cast<size_t>(tag)]->setEnabled(true);
      f->toolButtons[static_cast<size_t>(tag)]->click();
      EXPECT_EQ(ran, tag);
      const qint64 focused = (small ? f->mainToolBtnSFocus_imgList
                                    : f->mainToolBtnFocus_imgList)[static_cast<size_t>(tag)]
                                 .cacheKey();
      const qint64 normal =
          (small ? f->mainToolBtnS_imgList : f->mainToolBtn_imgList)[static_cast<size_t>(tag)]
              .cacheKey();
      // The background button keeps its glyph to itself.
      EXPECT_EQ(glyphDuring, tag == kBackgroundButton ? normal : focused) << tag;
      EXPECT_EQ(f->toolButtons[static_cast<size_t>(tag)]->Glyph().cacheKey(), normal) << tag;
    }
    forms_.FreeAll();
  }
}

TEST_F(MainWindow, MeasureButtonsStayHiddenWithoutAMeterAfterEveryResize) {
  Create(QSize(1366, 768));
  F()->show();
  // The largest size is the screen's less the frame the platform puts around the window.
  for (QSize size : {QSize(1000, 700), QSize(1200, 760), ui::ClientRoom(*F())}) {
    // A height set with the splitter gives way to the screen's share at every resize, taken of
    // the window's height where the window is lower than the screen.
    ui::SetHeight(F()->BotPanel, 200);
    F()->resize(size);
    // With no meter attached, the measure, background and continuous-measure buttons stay hidden
    // while the device-list button stays shown.
    EXPECT_FALSE(ui::IsShownFlag(F()->toolButtons[kMeasureButton]));
    EXPECT_FALSE(ui::IsShownFlag(F()->toolButtons[kBackgroundButton]));
    EXPECT_FALSE(ui::IsShownFlag(F()->toolButtons[kContinuousMeasureButton]));
    EXPECT_TRUE(ui::IsShownFlag(F()->toolButtons[kDeviceListButton]));
    EXPECT_EQ(F()->BotPanel->height(), layout::BotPanelHeight(size.height()));
  }
  // Sizes below 800 x 600 are refused.
  F()->resize(640, 480);
  // A resize to 640 × 480 leaves the window at no less than 800 × 600.
  EXPECT_GE(F()->width(), 800);
  EXPECT_GE(F()->height(), 600);
}

// Reads the label's text colour, which is how the fade shows.
QColor NoticeColour(const THistoryForm* f) {
  return f->msgShowLabel->palette().color(QPalette::WindowText);
}

TEST_F(MainWindow, NoticeFadesInHoldsAndFadesOutOverTwentySixTicks) {
  Create(QSize(1366, 768));
  THistoryForm* f = F();
  f->ShowNotice("Please select a row", kDeleteButton);
  EXPECT_EQ(f->msgShowLabel->text(), "Please select a row");
  // The notice sits over the given tool button's x, 2 pixels from the top.
  EXPECT_EQ(f->msgShowLabel->pos(), QPoint(f->toolButtons[kDeleteButton]->x(), 2));
  EXPECT_TRUE(ui::IsShownFlag(f->msgShowLabel));
  EXPECT_TRUE(f->msgTimer->Enabled());
  EXPECT_EQ(f->msgTimer->Interval(), 120);
  // Each tick advances noticeTicks by one and sets the text to (level, level, 0). Tick 26 hides
  // the label and stops the timer.
  for (int t = 1; t <= 26; ++t) {
    f->msgTimerTimer();
    EXPECT_EQ(f->noticeTicks, t);
    const int level = layout::NoticeLevel(t);
    EXPECT_EQ(NoticeColour(f), QColor(level, level, 0)) << t;
    EXPECT_EQ(ui::IsShownFlag(f->msgShowLabel), t < 26) << t;
    EXPECT_EQ(f->msgTimer->Enabled(), t < 26) << t;
  }
  EXPECT_EQ(NoticeColour(f), QColor(0, 0, 0));
}

TEST_F(MainWindow, ASecondNoticeRestartsTheCountFromTheReachedColour) {
  Create(QSize(1366, 768));
  THistoryForm* f = F();
  f->ShowNotice("first", kExportButton);
  // After 12 ticks the fade is in its hold at 225. The second notice resets the count to 0 but
  // keeps that colour rather than starting again from black.
  for (int t = 1; t <= 12; ++t) f->msgTimerTimer();
  f->ShowNotice("second", kDeleteButton);
  EXPECT_EQ(f->noticeTicks, 0);
  EXPECT_EQ(NoticeColour(f), QColor(225, 225, 0));
  EXPECT_EQ(f->msgShowLabel->x(), f->toolButtons[kDeleteButton]->x());
  // A restarted notice still needs all 26 ticks: it is shown after 25 and hidden on the 26th.
  for (int t = 1; t < 26; ++t) f->msgTimerTimer();
  EXPECT_TRUE(ui::IsShownFlag(f->msgShowLabel));
  f->msgTimerTimer();
  EXPECT_FALSE(ui::IsShownFlag(f->msgShowLabel));
}

TEST_F(MainWindow, NoticeTimerRunsOnItsOwn) {
  Create(QSize(1366, 768));
  THistoryForm* f = F();
  // A 1 ms interval lets the real timer reach all 26 ticks quickly. The 5-second clock only bounds
  // the wait.
  f->msgTimer->SetInterval(1);
  f->ShowNotice("x", kNewFileButton);
  QElapsedTimer clock;
  clock.start();
  while (f->msgTimer->Enabled() && clock.elapsed() < 5000) {
    // Each pass waits at most 20 ms for events.
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
  }
  EXPECT_EQ(f->noticeTicks, 26);
  EXPECT_FALSE(ui::IsShownFlag(f->msgShowLabel));
}

// Clicking a page tab scrolls the grid to that group's first column and colours that tab 0xF29F4D
// while the others turn white. The special tab's column is 46 with CQS shown and 30 without.
TEST_F(MainWindow, PageTabsRecolourAndScrollTheGridEvenWithoutRows) {
  Create(QSize(1366, 768));
  THistoryForm* f = F();
  struct Case {
    ui::TClickLabel* label;
    bool cqsShown;
    int column;
  } cases[] = {{f->lab_cri, true, 15},
               {f->lab_cqs, true, 30},
               {f->lab_special, true, 46},
               {f->lab_special, false, 30},
               {f->lab_general, true, 5}};
  for (const Case& c : cases) {
    // The flag is set before the click, because the special tab's column depends on it.
    f->limitFlags[kCqsShownFlag] = c.cqsShown ? 1 : 0;
    c.label->Click();
    EXPECT_EQ(f->gridLeftColumn, c.column);
    for (ui::TClickLabel* l : {f->lab_general, f->lab_cri, f->lab_cqs, f->lab_special}) {
      EXPECT_EQ(l->FontColor(), l == c.label ? 0xF29F4Du : 0xFFFFFFu);
    }
  }
  // Without rows the data tabs change nothing.
  f->lab_multi->Click();
  EXPECT_EQ(f->multiDataMode, 0);
  EXPECT_EQ(f->lab_multi->FontColor(), 0xFFFFFFu);
  f->multiDataMode = 1;
  f->lab_onedata->Click();
  EXPECT_EQ(f->multiDataMode, 1);
}

TEST_F(MainWindow, DataTabsSwitchModesWhenRowsArePresent) {
  Create(QSize(1366, 768));
  THistoryForm* f = F();
  // Rows are marked present; gridRow 2 is taken as the last of the two rows.
  f->dataPresent = 1;
  f->rowCount = 2;
  f->gridRow = 2;
  f->chartBars[3]->specialFunctionClick(nullptr);  // special mode off
  f->lab_multi->Click();
  EXPECT_EQ(f->multiDataMode, 1);
  EXPECT_EQ(f->lab_multi->FontColor(), 0xF29F4Du);
  EXPECT_EQ(f->chartBars[3]->GetSpecialMode(), 1);
  f->gridRow = 3;  // beyond the rows: nothing happens
  f->lab_onedata->Click();
  EXPECT_EQ(f->multiDataMode, 1);
  f->gridRow = 2;  // the last row
  f->lab_onedata->Click();
  EXPECT_EQ(f->multiDataMode, 0);
  EXPECT_EQ(f->lab_onedata->FontColor(), 0xF29F4Du);
  EXPECT_EQ(f->lab_multi->FontColor(), 0xFFFFFFu);
}

TEST_F(MainWindow, TabLabelsCloseUpOverHiddenGroups) {
  Create(QSize(1366, 768));
  THistoryForm* f = F();
  // Each group tab goes with its separator: CRI with title_spilter5, CQS with title_spilter6,
  // special with title_spilter4.
  struct Case {
    bool cri, cqs, special;
    // Expected x positions for the CQS, special and one-data tabs. With CRI hidden, CQS moves up
    // to 110.
    int cqsX, specialX, oneDataX;
  } cases[] = {{false, true, true, 110, 210, 310},
               {true, false, true, -1, 210, 310},
               {true, true, false, 210, -1, 310},
               {true, true, true, 210, 310, 410}};
  for (const Case& c : cases) {
    f->limitFlags[kCriShownFlag] = c.cri ? 1 : 0;
    f->limitFlags[kCqsShownFlag] = c.cqs ? 1 : 0;
    f->specialShown = c.special ? 1 : 0;
    f->LayoutTabLabels();
    EXPECT_EQ(ui::IsShownFlag(f->lab_cri), c.cri);
    EXPECT_EQ(ui::IsShownFlag(f->title_spilter[4]), c.cri);
    EXPECT_EQ(ui::IsShownFlag(f->lab_cqs), c.cqs);
    EXPECT_EQ(ui::IsShownFlag(f->title_spilter[5]), c.cqs);
    EXPECT_EQ(ui::IsShownFlag(f->lab_special), c.special);
    EXPECT_EQ(ui::IsShownFlag(f->title_spilter[3]), c.special);
    // Hidden labels keep whatever x they had, so their positions are checked only when shown.
    if (c.cqs) {
      EXPECT_EQ(f->lab_cqs->x(), c.cqsX);
    }
    if (c.special) {
      EXPECT_EQ(f->lab_special->x(), c.specialX);
    }
    EXPECT_EQ(f->lab_onedata->x(), c.oneDataX);
    EXPECT_EQ(f->lab_multi->x(), c.oneDataX + 100);
    // Separators 0 to 2 stay shown whatever groups are hidden.
    for (int i = 0; i < 3; ++i)
      EXPECT_TRUE(ui::IsShownFlag(f->title_spilter[static_cast<size_t>(i)]));
  }
}

TEST_F(MainWindow, DarkThemeColours) {
  Create(QSize(1366, 768));
  EXPECT_EQ(F()->DataGrid->Color(), std::optional<std::uint32_t>(0x262523u));
  EXPECT_EQ(F()->Panel_ToolBar->Color(), std::optional<std::uint32_t>(0x3C3C3Cu));
  EXPECT_EQ(F()->Panel5->Color(), std::optional<std::uint32_t>(0x3C3C3Cu));
  EXPECT_TRUE(F()->cieChart->HasBackImage());
  EXPECT_EQ(F()->cieChart->BackImage(), F()->Img1931B);
  EXPECT_EQ(F()->histogram->BackImage(), F()->img_cri_bg);
  // The CIE background follows the diagram the chart shows.
  F()->cieMode = 1;
  F()->ApplyTheme(0);
  EXPECT_EQ(F()->cieChart->BackImage(), F()->Img1976B);
  EXPECT_NE(F()->Img1976B, F()->Img1931B);
}

TEST_F(MainWindow, AboutShowsTheProductAndVersion) {
  Create(QSize(1366, 768));
  forms_.Make(AboutForm);
  QString line1, line2;
  // The pushed script runs when the dialog opens modally. It reads the texts and clicks OK, after
  // which the dialog must be hidden. PendingScripts returning 0 shows the script was consumed.
  ui::PushModalScript([&](QDialog& d) {
    EXPECT_EQ(&d, AboutForm);
    line1 = AboutForm->lab_about1->text();
    line2 = AboutForm->lab_about2->text();
    AboutForm->lab_ok->Click();
    EXPECT_FALSE(d.isVisible());
  });
  F()->setEnabled(true);
  F()->toolButtons[kAboutButton]->click();
  EXPECT_EQ(line1, "Orvilux Adv");
  EXPECT_EQ(line2, "Version " DOVO_VERSION_TEXT);
  EXPECT_EQ(ui::PendingScripts(), 0);
}

TEST_F(MainWindow, WifiButtonShowsTheWifiDialogWithItsTitles) {
  Create(QSize(1366, 768));
  forms_.Make(WifiForm);
  // Titles are set before the click; the script collects each button's title label text.
  WifiForm->titles = QStringList{"Exit", "Browse", "Start", "Stop"};
  QStringList shown;
  ui::PushModalScript([&](QDialog& d) {
    EXPECT_EQ(&d, WifiForm);
    for (TCustBtn* button : WifiForm->buttons) shown.append(button->titleLabel()->text());
  });
  F()->setEnabled(true);
  F()->toolButtons[kWifiButton]->click();
  EXPECT_EQ(shown, WifiForm->titles);
  EXPECT_EQ(ui::PendingScripts(), 0);
}

TEST(Forms, CreatedInOrderEachThroughItsPointerAndFreedLastFirst) {
  ui::SetScreenSizeOverride(QSize(1366, 768));
  // CreateForms builds the 15 forms in the listed order and records their names. Destroyed-signal
  // handlers then log the order in which they are freed.
  CreateForms();
  // clang-format off
  const std::vector<std::string> order = {
      "HistoryForm",    "LanguageForm", "OptionForm", "ReportForm", "TimeReportForm",
      "FolderSelect",   "PrintForm", "DataFilterForm", "AboutForm", "InputLux",  "WifiForm",
      "ProDeviceListForm", "ProSettingForm", "InfoEdit", "MessageForm"};
  // clang-format on
  EXPECT_EQ(CreatedFormNames(), order);
  // clang-format off
  const std::vector<QObject*> forms = {HistoryForm,  LanguageForm,   OptionForm, ReportForm,
                                       TimeReportForm, FolderSelect, PrintForm, DataFilterForm,
                                       AboutForm,    InputLux,       WifiForm,   ProDeviceListForm,
                                       ProSettingForm, InfoEdit,     MessageForm};
  // clang-format on
  std::vector<std::string> freed;
  for (size_t i = 0; i < forms.size(); ++i) {
    ASSERT_NE(forms[i], nullptr) << order[i];
    // The name is captured by value, so each handler holds its own copy after order goes out of
    // scope.
    QObject::connect(forms[i], &QObject::destroyed,
                     [&freed, name = order[i]] { freed.push_back(name); });
  }
  // The main window used its pointer while it was built: it disabled itself through it.
  EXPECT_FALSE(HistoryForm->isEnabled());
  DestroyForms();
  // DestroyForms frees the forms in reverse order, clears the record and nulls the pointers
  // checked below.
  EXPECT_EQ(freed, std::vector<std::string>(order.rbegin(), order.rend()));
  EXPECT_TRUE(CreatedFormNames().empty());
  for (QObject* pointer :
       {static_cast<QObject*>(HistoryForm), static_cast<QObject*>(LanguageForm),
        static_cast<QObject*>(WifiForm), static_cast<QObject*>(DataFilterForm),
        static_cast<QObject*>(AboutForm), static_cast<QObject*>(InputLux),
        static_cast<QObject*>(InfoEdit), static_cast<QObject*>(MessageForm),
        static_cast<QObject*>(OptionForm), static_cast<QObject*>(FolderSelect),
        static_cast<QObject*>(ReportForm), static_cast<QObject*>(TimeReportForm)}) {
    EXPECT_EQ(pointer, nullptr);
  }
  // A plain TEST has no TearDown, so the override is cleared here.
  ui::ClearScreenSizeOverride();
}

struct Throwing {
  // The constructor always throws.
  Throwing() { throw std::runtime_error("no"); }
};
Throwing* g_throwing = nullptr;

TEST(Forms, AFormWhoseConstructorThrowsLeavesItsPointerEmpty) {
  // CreateForm lets the exception through and leaves the pointer null.
  EXPECT_THROW(CreateForm(g_throwing), std::runtime_error);
  EXPECT_EQ(g_throwing, nullptr);
}

}  // namespace
