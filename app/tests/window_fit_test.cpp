// Every control of the tool bar and of the five chart bars stays on the main window, for
// screens from 1920 pixels wide down to the smallest size the window allows, and for a window
// made smaller than its screen; the window with its frame stays on the screen's free area, and
// the limit dialog opened from it can be used. The main window is started as the program starts
// it, in the shipped languages.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <algorithm>
#include <array>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "app/core/layout_metrics.h"
#include "app/device/ProSetting.h"
#include "app/dialogs/About.h"
#include "app/dialogs/DataFilter.h"
#include "app/dialogs/FolderSel.h"
#include "app/dialogs/InfoEditForm.h"
#include "app/dialogs/Option.h"
#include "app/dialogs/TCustMessageBox.h"
#include "app/forms/forms.h"
#include "app/main_window/History.h"
#include "app/reports/PrintSet.h"
#include "app/tests/scoped_forms.h"
#include "app/tests/started_program.h"
#include "components/TCommonBar.h"
#include "components/TCustBtn.h"
#include "dataset/limits.h"
#include "dataset/tests/meter_file_writer.h"
#include "language/LanguageChoose.h"
#include "platform/ui/click_label.h"
#include "platform/ui/dialog_runner.h"
#include "platform/ui/screen.h"
#include "platform/ui/speed_button.h"
#include "platform/ui/string_grid.h"
#include "wifi/Wifi.h"

namespace {

namespace fs = std::filesystem;

using app_test::kEnglish;
using app_test::kSimplifiedChinese;
using app_test::kTraditionalChinese;
using app_test::StartedProgram;

struct FitCase {
  QSize screen;
  QSize window;  // empty: the window keeps the size the program and the window manager give it
  const char* language = kEnglish;
};

std::string Name(const QWidget* w) {
  return w->objectName().isEmpty() ? std::string(w->metaObject()->className())
                                   : w->objectName().toStdString();
}

// r, in the window's coordinates, lies inside the window.
void ExpectOnWindow(const QWidget* w, const std::string& what) {
  const QRect r(w->mapTo(HistoryForm, QPoint(0, 0)), w->size());
  EXPECT_TRUE(HistoryForm->rect().contains(r))
      << what << " at " << r.x() << "," << r.y() << " " << r.width() << "x" << r.height()
      << " outside the window of " << HistoryForm->width() << "x" << HistoryForm->height();
}

class WindowFit : public app_test::StartedProgramTest<FitCase> {};

TEST_P(WindowFit, ToolButtonsStayOnTheWindowWithoutOverlapping) {
  std::vector<QRect> taken;
  for (int tag = 0; tag < layout::kToolButtonCount; ++tag) {
    const ui::TSpeedButton* button = HistoryForm->toolButtons[static_cast<size_t>(tag)];
    if (button->isHidden()) continue;
    SCOPED_TRACE(tag);
    ExpectOnWindow(button, "tool button " + std::to_string(tag));
    for (const QRect& other : taken) EXPECT_FALSE(other.intersects(button->geometry()));
    taken.push_back(button->geometry());
  }
  // The update button (tag 14) and the clear button (tag 16) are the rightmost.
  EXPECT_FALSE(HistoryForm->toolButtons[kDownloadButton]->isHidden());
  EXPECT_FALSE(HistoryForm->toolButtons[kRenewButton]->isHidden());
  ExpectOnWindow(HistoryForm->versionCheck_lab, "versionCheck_lab");
}

// With every group tab shown, each page tab lies on the tab panel, apart from the others and
// from the separators, with its whole caption in a font of at least 9 pixels; where the panel
// is wide enough they keep their design places.
TEST_P(WindowFit, PageTabsStayOnTheirPanelApartAndWhole) {
  THistoryForm* f = HistoryForm;
  f->limitFlags[kCriShownFlag] = 1;
  f->limitFlags[kCqsShownFlag] = 1;
  f->specialShown = 1;
  f->LayoutTabLabels();
  const std::vector<const ui::TClickLabel*> tabs = {f->lab_general, f->lab_cri,     f->lab_cqs,
                                                    f->lab_special, f->lab_onedata, f->lab_multi};
  const QRect panel = f->Panel2->rect();
  const bool designFits = panel.width() >= 600;
  std::vector<QRect> taken;
  for (std::size_t k = 0; k < tabs.size(); ++k) {
    const ui::TClickLabel* tab = tabs[k];
    SCOPED_TRACE(tab->text().toStdString());
    ASSERT_TRUE(tab->isVisibleTo(f->Panel2));
    ExpectOnWindow(tab, "tab");
    EXPECT_TRUE(panel.contains(tab->geometry())) << "panel " << panel.width();
    EXPECT_GE(tab->font().pixelSize(), 9);
    EXPECT_LE(QFontMetrics(tab->font()).horizontalAdvance(tab->text()), tab->width());
    if (designFits) {
      EXPECT_EQ(tab->geometry(), QRect(10 + 100 * static_cast<int>(k), 0, 90, 48));
      EXPECT_EQ(tab->font().pixelSize(), 16);
    }
    for (const QRect& other : taken) EXPECT_FALSE(other.intersects(tab->geometry()));
    taken.push_back(tab->geometry());
  }
  for (const QWidget* separator : f->title_spilter) {
    if (!separator->isVisibleTo(f->Panel2)) continue;
    EXPECT_TRUE(panel.contains(separator->geometry()));
    for (const QRect& tab : taken) EXPECT_FALSE(tab.intersects(separator->geometry()));
  }
}

// Every bar shows its buttons whole on itself and apart: each bar's save, zoom and pointer
// buttons (the rendering bar has no pointer, the spectrum bar a special button too) and its view
// buttons.
void ExpectEveryChartBarButtonOnItsBar() {
  for (int index = 0; index < 5; ++index) {
    SCOPED_TRACE("chart bar " + std::to_string(index));
    const TCommonBar* bar = HistoryForm->chartBars[static_cast<size_t>(index)];
    ASSERT_TRUE(bar->isVisibleTo(HistoryForm));
    ExpectOnWindow(bar, "chart bar " + std::to_string(index));
    struct Tool {
      const ui::TSpeedButton* button;
      bool shown;
    };
    const Tool tools[] = {{bar->SaveButton(), true},
                          {bar->ZoomButton(), true},
                          {bar->PointerButton(), index != 2},
                          {bar->SpecialButton(), index == 3}};
    std::vector<const ui::TSpeedButton*> buttons;
    for (const Tool& tool : tools) {
      EXPECT_EQ(tool.button->isVisibleTo(bar), tool.shown) << Name(tool.button);
      if (tool.shown) buttons.push_back(tool.button);
    }
    const int views = bar->GroupCount(1) + bar->GroupCount(2);
    // CIE 1931/1976, ANSI/IEC, CRI/CQS with histogram/radar, none, hue bins/CES.
    const int expectedViews[5] = {2, 2, 4, 0, 2};
    EXPECT_EQ(views, expectedViews[index]);
    for (int k = 0; k < views; ++k) {
      EXPECT_TRUE(bar->ViewButton(k)->isVisibleTo(bar)) << "view button " << k;
      buttons.push_back(bar->ViewButton(k));
    }
    std::vector<QRect> taken;
    for (const ui::TSpeedButton* button : buttons) {
      const std::string what = Name(button) + " at x " + std::to_string(button->x());
      EXPECT_TRUE(bar->rect().contains(button->geometry())) << what << ", bar " << bar->width();
      EXPECT_GT(button->width(), 0) << what;
      ExpectOnWindow(button, what);
      for (const QRect& other : taken) EXPECT_FALSE(other.intersects(button->geometry())) << what;
      taken.push_back(button->geometry());
    }
  }
}

TEST_P(WindowFit, EveryChartBarButtonStaysOnItsBarWithoutOverlapping) {
  ExpectEveryChartBarButtonOnItsBar();
}

// The bars follow the window as the user makes it as small as it goes and large again.
TEST_P(WindowFit, ChartBarButtonsFollowTheWindowDownToItsSmallestAndBack) {
  const QSize start = HistoryForm->size();
  HistoryForm->showNormal();
  for (const QSize size : {HistoryForm->minimumSize(), start}) {
    SCOPED_TRACE(std::to_string(size.width()) + "x" + std::to_string(size.height()));
    HistoryForm->resize(size);
    QCoreApplication::processEvents();
    ASSERT_EQ(HistoryForm->size(), size);
    ExpectEveryChartBarButtonOnItsBar();
  }
}

// With its frame the main window lies on the screen's free area, and it may be made as small as
// the layout is made for wherever that area holds it.
TEST_P(WindowFit, TheWindowWithItsFrameLiesOnTheScreensFreeArea) {
  const QRect free = ui::AvailableScreenArea();
  EXPECT_TRUE(free.contains(HistoryForm->frameGeometry()))
      << "frame at " << HistoryForm->frameGeometry().x() << "," << HistoryForm->frameGeometry().y()
      << " " << HistoryForm->frameGeometry().width() << "x" << HistoryForm->frameGeometry().height()
      << " on " << free.width() << "x" << free.height();
  const QSize frame = HistoryForm->frameGeometry().size() - HistoryForm->size();
  const QSize smallest(layout::kSmallestWindowWidth, layout::kSmallestWindowHeight);
  EXPECT_EQ(HistoryForm->minimumSize(), smallest.boundedTo(free.size() - frame));
}

// The rows and columns of a glyph that carry ink, above the underline of the on picture.
struct Ink {
  int top = -1, bottom = -1, left = -1, right = -1;
  int Height() const { return top < 0 ? 0 : bottom - top + 1; }
};

Ink InkOf(const QPixmap& glyph) {
  // The on picture's underline lies in the bottom four rows; full-strength ink only, so that
  // antialiased edges do not count as height.
  constexpr int kUnderlineRows = 4;
  constexpr int kInkAlpha = 128;
  const QImage image = glyph.toImage().convertToFormat(QImage::Format_ARGB32);
  Ink ink;
  for (int y = 0; y < image.height() - kUnderlineRows; ++y) {
    for (int x = 0; x < image.width(); ++x) {
      if (qAlpha(image.pixel(x, y)) < kInkAlpha) continue;
      if (ink.top < 0) ink.top = y;
      ink.bottom = y;
      ink.left = ink.left < 0 ? x : std::min(ink.left, x);
      ink.right = std::max(ink.right, x);
    }
  }
  return ink;
}

// The captions of the text view buttons (CIE 1931/1976, ANSI/IEC, CRI/CQS, hue bins/CES) are
// drawn at the size their button has, whole, and with capitals at least six pixels high, which
// a 9-pixel font gives; on the smallest screens they used to be shrunk to about five pixels.
TEST_P(WindowFit, ViewButtonCaptionsAreDrawnForTheirButtonAndStayReadable) {
  constexpr int kSmallestCapitalPixels = 6;
  HistoryForm->ResetChartBars();  // the first of each pair on, in its bold face
  for (const int index : {0, 1, 2, 4}) {
    const TCommonBar* bar = HistoryForm->chartBars[static_cast<size_t>(index)];
    for (int k = 0; k < 2; ++k) {
      const ui::TSpeedButton* button = bar->ViewButton(k);
      SCOPED_TRACE("bar " + std::to_string(index) + " view button " + std::to_string(k));
      const QSize glyph = button->Glyph().deviceIndependentSize().toSize();
      EXPECT_LE(glyph.width(), button->width());
      EXPECT_LE(glyph.height(), button->height());
      const Ink ink = InkOf(button->Glyph());
      ASSERT_GE(ink.top, 0) << "no caption";
      EXPECT_GT(ink.left, 0) << "caption cut on the left";
      EXPECT_LT(ink.right, glyph.width() - 1) << "caption cut on the right";
      EXPECT_GE(ink.Height(), kSmallestCapitalPixels);
    }
  }
}

// The limit dialog as tool button 6 opens it from the main window the program laid out.
struct LimitDialogCase {
  QSize screen;
  const char* language;
};

class LimitDialog : public ::testing::TestWithParam<LimitDialogCase> {
 protected:
  void SetUp() override {
    program_.emplace(GetParam().screen, GetParam().language);
    ASSERT_TRUE(program_->LanguageChosen()) << GetParam().language;
  }
  void TearDown() override { program_.reset(); }

  static void Press(int tag) { StartedProgram::Press(tag); }
  void LoadRows() const { program_->LoadRows(2); }

  std::optional<StartedProgram> program_;
};

TEST_P(LimitDialog, WithoutRowsTheButtonSaysWhyInsteadOfOpeningNothing) {
  const int before = ui::UnscriptedShowings();
  Press(kSetParamButton);
  EXPECT_EQ(ui::UnscriptedShowings(), before);
  EXPECT_FALSE(DataFilterForm->isVisible());
  const QString& why = HistoryForm->uiTexts[kNoSelectionText];
  EXPECT_FALSE(why.isEmpty());
  EXPECT_TRUE(HistoryForm->msgShowLabel->isVisibleTo(HistoryForm));
  EXPECT_EQ(HistoryForm->msgShowLabel->text(), why);
  EXPECT_EQ(HistoryForm->limitFlags[kLimitMarksFlag], 0);
}

// The dialog fits the screen and shows its group labels, the label column with the first
// parameter columns and both buttons; the other columns scroll sideways, and what is typed is
// applied.
TEST_P(LimitDialog, ShowsItsGroupsFirstColumnsAndBothButtonsOnTheScreen) {
  LoadRows();
  ASSERT_GT(HistoryForm->rowCount, 0);
  constexpr int kCctColumn = 3;  // ParamId 2 behind the label column
  constexpr int kFirstSpecialColumn = 42;
  bool shown = false;
  ui::PushModalScript([&](QDialog& dialog) {
    shown = true;
    TDataFilterForm& d = *DataFilterForm;
    ASSERT_EQ(&dialog, &d);
    QCoreApplication::processEvents();
    const QRect free = ui::AvailableScreenArea();
    EXPECT_LE(d.frameGeometry().width(), free.width());
    EXPECT_LE(d.frameGeometry().height(), free.height());
    const QRect inside = d.rect();
    for (const ui::TClickLabel* group : {d.lab_general, d.lab_cri, d.lab_cqs, d.lab_special}) {
      EXPECT_TRUE(group->isVisibleTo(&d)) << group->text().toStdString();
      EXPECT_TRUE(inside.contains(group->geometry())) << group->text().toStdString();
    }
    for (const ui::TClickLabel* button : {d.lab_reset, d.lab_apply}) {
      EXPECT_TRUE(button->isVisibleTo(&d)) << button->text().toStdString();
      EXPECT_TRUE(inside.contains(button->geometry()))
          << button->text().toStdString() << " at x " << button->x() << " in " << d.width();
    }
    EXPECT_FALSE(d.lab_reset->geometry().intersects(d.lab_apply->geometry()));
    EXPECT_TRUE(inside.contains(d.FilterGrid->geometry()));
    const QRect view = d.FilterGrid->viewport()->rect();
    for (int col : {0, 1, 2, kCctColumn}) {
      const QRect cell = d.FilterGrid->CellRect(col, 1);
      EXPECT_FALSE(cell.isEmpty()) << "column " << col;
      EXPECT_TRUE(view.contains(cell)) << "column " << col;
    }
    d.lab_special->Click();
    EXPECT_EQ(d.FilterGrid->LeftCol(), kFirstSpecialColumn);
    EXPECT_TRUE(view.contains(d.FilterGrid->CellRect(kFirstSpecialColumn, 1)));
    d.FilterGrid->SetCell(kCctColumn, 1, QStringLiteral("6500"));
    d.FilterGrid->SetCell(kCctColumn, 2, QStringLiteral("2700"));
    d.lab_apply->Click();
  });
  Press(kSetParamButton);
  EXPECT_TRUE(shown);
  EXPECT_EQ(ui::PendingScripts(), 0);
  EXPECT_EQ(HistoryForm->limitFlags[kCctColumn - 1], 1);
  EXPECT_EQ(HistoryForm->upperLimits[kCctColumn - 1], 6500.0f);
  EXPECT_EQ(HistoryForm->lowerLimits[kCctColumn - 1], 2700.0f);
}

// Over a main window that fills the screen (a window manager draws no side borders on it) the
// dialog still gets a frame of its own: it is made as wide as the free area leaves beside that
// frame, with nothing to scroll, and its frame lies on the screen.
TEST_P(LimitDialog, KeepsItsFrameOnTheScreenOverAWindowThatFillsIt) {
  HistoryForm->showFullScreen();
  QCoreApplication::processEvents();
  LoadRows();
  ASSERT_GT(HistoryForm->rowCount, 0);
  bool shown = false;
  ui::PushModalScript([&](QDialog& dialog) {
    shown = true;
    QCoreApplication::processEvents();
    const QRect free = ui::AvailableScreenArea();
    const QRect frame = dialog.frameGeometry();
    EXPECT_TRUE(free.contains(frame))
        << "frame at " << frame.x() << " " << frame.width() << " wide on " << free.width();
    EXPECT_EQ(dialog.findChild<QScrollArea*>(), nullptr);
    TDataFilterForm& d = *DataFilterForm;
    EXPECT_EQ(d.FilterGrid->parentWidget(), &d);
    for (const ui::TClickLabel* button : {d.lab_reset, d.lab_apply}) {
      EXPECT_TRUE(d.rect().contains(button->geometry()))
          << button->text().toStdString() << " at x " << button->x() << " in " << d.width();
    }
    EXPECT_EQ(d.FilterGrid->width(), d.width() - 10);
    dialog.reject();
  });
  Press(kSetParamButton);
  EXPECT_TRUE(shown);
}

INSTANTIATE_TEST_SUITE_P(ScreensAndLanguages, LimitDialog,
                         ::testing::Values(LimitDialogCase{QSize(800, 600), kEnglish},
                                           LimitDialogCase{QSize(800, 600), kTraditionalChinese},
                                           LimitDialogCase{QSize(800, 600), kSimplifiedChinese},
                                           LimitDialogCase{QSize(1024, 768), kEnglish},
                                           LimitDialogCase{QSize(1366, 768), kEnglish}),
                         [](const ::testing::TestParamInfo<LimitDialogCase>& info) {
                           return std::to_string(info.param.screen.width()) + "x" +
                                  std::to_string(info.param.screen.height()) + "_" +
                                  app_test::LanguageTestName(info.param.language);
                         });

// The dialog is as wide as the width it is given (the data grid's less 25 pixels), but no
// narrower than its design and no wider than the screen; its buttons keep their design places
// where the design width fits and their distance from the right edge where the screen is
// narrower.
TEST(LimitDialogWidth, FollowsTheGridWithinTheDesignAndTheScreen) {
  struct Case {
    QSize screen;
    int given;
    int width;
    int applyX;  // the reset button stays 98 pixels left of it
  } const cases[] = {
      {QSize(1366, 768), 1200, 1175, 685}, {QSize(1366, 768), 826, 801, 685},
      {QSize(1366, 768), 196, 801, 685},   {QSize(1366, 768), 5000, 1366, 685},
      {QSize(800, 600), 196, 800, 684},    {QSize(800, 600), 1200, 800, 684},
      {QSize(640, 480), 196, 640, 524},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.screen.width()) + " given " + std::to_string(c.given));
    ui::SetScreenSizeOverride(c.screen);
    const app_test::ProgramForms forms;
    TDataFilterForm& d = *DataFilterForm;
    std::vector<std::int32_t> ids(kParamCount);
    for (int i = 0; i < kParamCount; ++i) ids[static_cast<size_t>(i)] = i;
    const std::vector<int> widths(ids.size(), 60);
    d.SetShownColumns(std::vector<std::uint8_t>(ids.size(), 1).data());
    d.BuildGrid(ids.data(), widths.data(), c.given);
    EXPECT_EQ(d.width(), c.width);
    EXPECT_EQ(d.FilterGrid->width(), c.width - 10);
    EXPECT_EQ(d.lab_apply->geometry(), QRect(c.applyX, 261, 100, 32));
    EXPECT_EQ(d.lab_reset->geometry(), QRect(c.applyX - 98, 261, 73, 32));
  }
  ui::ClearScreenSizeOverride();
}

// The device settings dialog in the room a screen leaves it: as designed where that holds it;
// narrower, its four panels close up, in order and apart, and its Ok button keeps its distance
// from the right edge.
TEST(DeviceSettingsWidth, ClosesUpItsPanelsAndKeepsOkAtTheRightEdge) {
  constexpr int kDesignWidth = 855;
  constexpr int kOkRightMargin = 20;
  constexpr std::array<int, 4> kDesignLefts = {16, 224, 432, 640};
  for (const QSize screen : {QSize(1366, 768), QSize(800, 600)}) {
    SCOPED_TRACE(screen.width());
    ui::SetScreenSizeOverride(screen);
    const app_test::ProgramForms forms;
    TProSettingForm& d = *ProSettingForm;
    d.show();
    QCoreApplication::processEvents();
    const int room = ui::ClientRoom(d).width();
    EXPECT_EQ(d.width(), std::min(kDesignWidth, room));
    EXPECT_EQ(d.findChild<QScrollArea*>(), nullptr);
    EXPECT_EQ(d.width() - (d.ok_lab->geometry().right() + 1), kOkRightMargin);
    const std::array<const QWidget*, 4> panels = {
        d.integrationTime_lab->parentWidget(), d.tempHumi_lab->parentWidget(),
        d.precisionMode_labl->parentWidget(), d.flicker_lab->parentWidget()};
    for (std::size_t i = 0; i < panels.size(); ++i) {
      if (d.width() == kDesignWidth) {
        EXPECT_EQ(panels[i]->x(), kDesignLefts[i]);
      }
      if (i + 1 < panels.size()) {
        EXPECT_LT(panels[i]->geometry().right(), panels[i + 1]->x());
      }
    }
    EXPECT_LT(panels.back()->geometry().right(), d.width());
    d.hide();
  }
  ui::ClearScreenSizeOverride();
}

// A window that cannot grow offers no maximise button.
TEST(FixedSizeWindows, OfferNoMaximiseButton) {
  ui::SetScreenSizeOverride(QSize(1366, 768));
  {
    const app_test::ProgramForms forms;
    int fixed = 0;
    for (const QWidget* window : QApplication::topLevelWidgets()) {
      if (window->minimumSize() != window->maximumSize()) continue;
      if (window->windowFlags().testFlag(Qt::FramelessWindowHint)) continue;
      ++fixed;
      SCOPED_TRACE(window->metaObject()->className());
      EXPECT_TRUE(window->windowFlags().testFlag(Qt::CustomizeWindowHint));
      EXPECT_TRUE(window->windowFlags().testFlag(Qt::WindowTitleHint));
      EXPECT_FALSE(window->windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
    }
    // Welcome, options, print setup, data filter, folder picker, about, message box, Wi-Fi,
    // device settings and information editor at least.
    EXPECT_GE(fixed, 10);
  }
  ui::ClearScreenSizeOverride();
}

// The fixed-size windows of the program on a screen of each size: on the smallest allowed every
// control can be brought onto the window, and the window lies on the screen; where the screen
// holds a window, it keeps its size and every control its place.
struct FixedWindow {
  const char* name;
  std::function<QWidget*()> window;
  // Narrower than its design where the screen is, rather than scrolled: the limit grid scrolls
  // sideways in it, the device settings' panels close up, and the buttons of both keep their
  // distance from the right edge.
  bool followsTheRoomsWidth = false;
};

const FixedWindow kFixedWindows[] = {
    {"options", [] { return static_cast<QWidget*>(OptionForm); }},
    {"device_settings", [] { return static_cast<QWidget*>(ProSettingForm); }, true},
    {"print_setup", [] { return static_cast<QWidget*>(PrintForm); }},
    {"data_filter", [] { return static_cast<QWidget*>(DataFilterForm); }, true},
    {"folder_picker", [] { return static_cast<QWidget*>(FolderSelect); }},
    {"info_editor", [] { return static_cast<QWidget*>(InfoEdit); }},
    {"about", [] { return static_cast<QWidget*>(AboutForm); }},
    {"wifi", [] { return static_cast<QWidget*>(WifiForm); }},
    {"message_box", [] { return static_cast<QWidget*>(MessageForm); }},
    {"welcome", [] { return static_cast<QWidget*>(LanguageForm); }},
};

struct DialogFitCase {
  QSize screen;
  std::size_t window;  // index into kFixedWindows
};

bool IsControl(const QWidget* w) {
  return qobject_cast<const QAbstractButton*>(w) != nullptr ||
         qobject_cast<const QLabel*>(w) != nullptr ||
         qobject_cast<const QLineEdit*>(w) != nullptr ||
         qobject_cast<const QPlainTextEdit*>(w) != nullptr ||
         qobject_cast<const QAbstractItemView*>(w) != nullptr;
}

class DialogFit : public ::testing::TestWithParam<DialogFitCase> {
 protected:
  void SetUp() override {
    ui::SetScreenSizeOverride(GetParam().screen);
    programForms_.emplace();
    window_ = kFixedWindows[GetParam().window].window();
    ASSERT_NE(window_, nullptr);
    design_ = window_->size();
    window_->show();
    QCoreApplication::processEvents();
  }
  void TearDown() override {
    programForms_.reset();
    ui::ClearScreenSizeOverride();
  }
  QRect OnWindow(const QWidget* w) const { return {w->mapTo(window_, QPoint(0, 0)), w->size()}; }
  QScrollArea* Area() const {
    return window_->findChild<QScrollArea*>(QString(), Qt::FindDirectChildrenOnly);
  }
  std::vector<QWidget*> ShownControls() const {
    std::vector<QWidget*> shown;
    for (QWidget* w : window_->findChildren<QWidget*>()) {
      if (w->window() == window_ && IsControl(w) && w->isVisibleTo(window_)) shown.push_back(w);
    }
    return shown;
  }

  std::optional<app_test::ProgramForms> programForms_;
  QWidget* window_ = nullptr;
  QSize design_;
};

TEST_P(DialogFit, EveryControlCanBeBroughtOntoTheWindowOnTheScreen) {
  const QRect screen(QPoint(0, 0), GetParam().screen);
  QScrollArea* area = Area();
  EXPECT_LE(window_->width(), screen.width());
  EXPECT_LE(window_->height(), screen.height());
  // A dialog that fits is placed by the platform on the real screen; one fitted here is placed
  // on the screen it was fitted to.
  if (area != nullptr) {
    EXPECT_TRUE(screen.contains(window_->frameGeometry()))
        << window_->x() << "," << window_->y() << " " << window_->width() << "x"
        << window_->height();
  }
  const std::vector<QWidget*> controls = ShownControls();
  EXPECT_FALSE(controls.empty());
  for (QWidget* control : controls) {
    const std::string what = Name(control) + " " + control->objectName().toStdString();
    if (area == nullptr) {
      EXPECT_TRUE(window_->rect().contains(OnWindow(control)))
          << what << " at " << OnWindow(control).x() << "," << OnWindow(control).y();
      continue;
    }
    area->ensureWidgetVisible(control, 0, 0);
    const QWidget* viewport = area->viewport();
    const QRect needed(control->mapTo(viewport, QPoint(0, 0)),
                       control->size().boundedTo(viewport->size()));
    EXPECT_TRUE(viewport->rect().contains(needed))
        << what << " at " << needed.x() << "," << needed.y() << " in the scrolled view of "
        << viewport->width() << "x" << viewport->height();
    EXPECT_TRUE(
        window_->rect().contains(QRect(viewport->mapTo(window_, QPoint()), viewport->size())));
  }
}

// The controls' places in the design, as shown on a screen that holds every fixed window.
std::map<std::string, QRect> PlacesOnALargeScreen(std::size_t window) {
  ui::SetScreenSizeOverride(QSize(1920, 1080));
  const app_test::ProgramForms forms;
  QWidget* shown = kFixedWindows[window].window();
  shown->show();
  QCoreApplication::processEvents();
  std::map<std::string, QRect> places;
  for (QWidget* w : shown->findChildren<QWidget*>()) {
    if (w->window() == shown && IsControl(w)) {
      places[w->objectName().toStdString() + "@" + std::to_string(w->x()) + "," +
             std::to_string(w->y())] = QRect(w->mapTo(shown, QPoint(0, 0)), w->size());
    }
  }
  return places;
}

TEST_P(DialogFit, KeepsItsDesignWhereItFitsAndIsNarrowedOrScrolledWhereNot) {
  // Shown on this screen: as constructed where it fits; otherwise narrowed, or its content page
  // as constructed in a scroll area.
  QScrollArea* area = Area();
  const QSize screen = GetParam().screen;
  const bool fits = design_.width() <= screen.width() && design_.height() <= screen.height();
  if (!fits && kFixedWindows[GetParam().window].followsTheRoomsWidth) {
    EXPECT_EQ(area, nullptr);
    EXPECT_EQ(window_->width(), ui::ClientRoom(*window_).width());
    EXPECT_EQ(window_->height(), design_.height());
    return;
  }
  EXPECT_EQ(area == nullptr, fits);
  if (fits) {
    EXPECT_EQ(window_->size(), design_);
  }
  const QWidget* page = area != nullptr ? area->widget() : window_;
  EXPECT_EQ(page->size(), design_);
  std::map<std::string, QRect> here;
  for (QWidget* w : window_->findChildren<QWidget*>()) {
    if (w->window() == window_ && IsControl(w)) {
      here[w->objectName().toStdString() + "@" + std::to_string(w->x()) + "," +
           std::to_string(w->y())] = QRect(w->mapTo(page, QPoint(0, 0)), w->size());
    }
  }
  const std::size_t index = GetParam().window;
  TearDown();
  const std::map<std::string, QRect> large = PlacesOnALargeScreen(index);
  EXPECT_EQ(here.size(), large.size());
  for (const auto& [key, place] : here) {
    const auto found = large.find(key);
    ASSERT_NE(found, large.end()) << key;
    EXPECT_EQ(place, found->second) << key;
  }
}

TEST_P(DialogFit, EscapeFromAControlStillReachesTheDialog) {
  auto* dialog = qobject_cast<QDialog*>(window_);
  if (dialog == nullptr) {
    // The welcome window alone is no dialog: its keys are its own window's, tested with it.
    EXPECT_EQ(std::string(kFixedWindows[GetParam().window].name), "welcome");
    return;
  }
  // Sent to the control last made, deepest in the page; the keys it leaves go up to the dialog.
  const std::vector<QWidget*> controls = ShownControls();
  ASSERT_FALSE(controls.empty());
  QWidget* edit = controls.back();
  QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  QCoreApplication::sendEvent(edit, &escape);
  EXPECT_FALSE(dialog->isVisible());
}

std::vector<DialogFitCase> DialogFitCases() {
  std::vector<DialogFitCase> cases;
  for (QSize screen : {QSize(800, 600), QSize(1366, 768)}) {
    for (std::size_t i = 0; i < std::size(kFixedWindows); ++i) cases.push_back({screen, i});
  }
  return cases;
}

INSTANTIATE_TEST_SUITE_P(FixedWindowsOnScreens, DialogFit, ::testing::ValuesIn(DialogFitCases()),
                         [](const ::testing::TestParamInfo<DialogFitCase>& info) {
                           return std::string(kFixedWindows[info.param.window].name) + "_" +
                                  std::to_string(info.param.screen.width()) + "x" +
                                  std::to_string(info.param.screen.height());
                         });

// Boxes with a list longer than the screen, in the started program: the files a load through
// the folder picker leaves out past the rows a data set holds, and the program's own message box
// given a long body. Each box lies with its frame on the screen's free area with its OK button
// on it, and its list ends in a count of the lines it leaves out.
class LongListBox : public ::testing::TestWithParam<QSize> {
 protected:
  void SetUp() override {
    program_.emplace(GetParam(), kEnglish);
    ASSERT_TRUE(program_->LanguageChosen());
  }
  void TearDown() override { program_.reset(); }

  static void ExpectOnTheFreeArea(const QWidget& box, const QWidget& ok) {
    const QRect free = ui::AvailableScreenArea();
    const QRect frame(box.pos(), box.size() + ui::FrameExtent(box));
    EXPECT_TRUE(free.contains(frame))
        << "frame at " << frame.x() << "," << frame.y() << " " << frame.width() << "x"
        << frame.height() << " on " << free.width() << "x" << free.height();
    EXPECT_TRUE(ok.isVisibleTo(&box));
    const QRect onBox(ok.mapTo(&box, QPoint(0, 0)), ok.size());
    EXPECT_TRUE(box.rect().contains(onBox))
        << "OK at " << onBox.y() << " on a box " << box.height() << " high";
  }
  // The count that ends a cut list, and the lines it stands for.
  static void ExpectCountOfTheRest(const QString& shown, int wholeLines) {
    const QStringList lines = shown.split(QLatin1Char('\n'));
    ASSERT_GE(lines.size(), 2);
    EXPECT_EQ(lines.back(), QStringLiteral("\u2026 (+%1)").arg(wholeLines - (lines.size() - 1)));
  }

  std::optional<StartedProgram> program_;
};

TEST_P(LongListBox, TheFilesALoadLeavesOutAreListedOnTheScreen) {
  // 1050 meter files for a data set of 999 rows: one point each, on one line long enough for the
  // picker to list it, without a spectrum to keep the loading quick.
  constexpr int kFiles = 1050;
  const fs::path meters = program_->Folder().Root() / "meters";
  fs::create_directories(meters);
  MeterFile file;
  file.lineEnd = "";
  file.header.emplace_back("notes", "\"" + std::string(5000, 'n') + "\"");
  file.points.emplace_back();
  const std::string text = MeterFileText(file);
  for (int f = 0; f < kFiles; ++f) {
    const QString name = QStringLiteral("meters/lamp%1.txt").arg(f, 4, 10, QLatin1Char('0'));
    program_->Folder().WriteBytes(name.toStdString(), text);
  }
  FolderSelect->FillTree(meters);
  ASSERT_EQ(FolderSelect->CheckListBox->count(), kFiles);
  for (int i = 0; i < kFiles; ++i) FolderSelect->CheckListBox->item(i)->setCheckState(Qt::Checked);
  ui::PushModalScript([](QDialog&) { FolderSelect->buttons[1]->titleLabel()->Click(); });
  bool shown = false;
  ui::PushModalScript([&](QDialog& dialog) {
    shown = true;
    QCoreApplication::processEvents();
    auto* box = qobject_cast<QMessageBox*>(&dialog);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->windowTitle(), "Load error");
    ASSERT_NE(box->button(QMessageBox::Ok), nullptr);
    ExpectOnTheFreeArea(*box, *box->button(QMessageBox::Ok));
    EXPECT_TRUE(box->text().startsWith("These files were not loaded:\n"));
    EXPECT_TRUE(box->text().contains("lamp0999.txt: would exceed 999 rows"));
    // The heading and a line for each of the 51 files left out.
    ExpectCountOfTheRest(box->text(), 1 + kFiles - kMaxSavedRows);
  });
  HistoryForm->ToolButtonClick(HistoryForm->toolButtons[kNewFileButton]);
  EXPECT_TRUE(shown);
  EXPECT_EQ(ui::PendingScripts(), 0);
  EXPECT_EQ(HistoryForm->measuredCount, kMaxSavedRows);
}

TEST_P(LongListBox, TheProgramsMessageBoxKeepsItsButtonAndCountsWhatItCannotShow) {
  constexpr int kLines = 60;
  QStringList body;
  for (int i = 1; i <= kLines; ++i) body << QStringLiteral("line %1").arg(i);
  MessageForm->SetMessage(body.join(QLatin1Char('\n')), QStringLiteral("Caption"),
                          HistoryForm->enterText, QString());
  bool shown = false;
  ui::PushModalScript([&](QDialog& dialog) {
    shown = true;
    QCoreApplication::processEvents();
    ASSERT_EQ(&dialog, MessageForm);
    ExpectOnTheFreeArea(*MessageForm, *MessageForm->button1->titleLabel());
    const QLabel& label = *MessageForm->messageLabel;
    ExpectCountOfTheRest(label.text(), kLines);
    EXPECT_LE(QFontMetrics(label.font())
                  .boundingRect(QRect(0, 0, label.width(), 10000), Qt::AlignLeft | Qt::AlignTop,
                                label.text())
                  .height(),
              label.height());
    MessageForm->button1->titleLabel()->Click();
  });
  ui::RunModal(*MessageForm);
  EXPECT_TRUE(shown);
  EXPECT_EQ(MessageForm->GetResult(), 1);
}

// The program's own message box shows the language file's notices: in every language a notice
// longer than the box ends in a count of the lines left out that needs no language, so a box in
// Chinese does not end in English.
TEST(LongNoticeBox, EndsInACountThatNeedsNoLanguage) {
  struct Case {
    const char* language;
    QString notice;  // the folder picker's notice, as the language file says it
  };
  const Case cases[] = {
      {kEnglish, QStringLiteral("No file or folder is ticked.")},
      {kTraditionalChinese, QStringLiteral("未勾選任何檔案或資料夾。")},
      {kSimplifiedChinese, QStringLiteral("未勾选任何文件或文件夹。")},
  };
  constexpr int kLines = 40;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.language);
    StartedProgram program(QSize(800, 600), c.language);
    ASSERT_TRUE(program.LanguageChosen());
    ASSERT_EQ(FolderSelect->nothingTickedText, c.notice);
    QStringList body;
    for (int i = 0; i < kLines; ++i) body << FolderSelect->nothingTickedText;
    MessageForm->SetMessage(body.join(QLatin1Char('\n')), FolderSelect->windowTitle(),
                            FolderSelect->enterTitle, QString());
    QStringList shown;
    ui::PushModalScript([&](QDialog&) {
      QCoreApplication::processEvents();
      shown = MessageForm->messageLabel->text().split(QLatin1Char('\n'));
      MessageForm->button1->titleLabel()->Click();
    });
    ui::RunModal(*MessageForm);
    ASSERT_GE(shown.size(), 2);
    const QString count = shown.takeLast();
    EXPECT_EQ(shown, QStringList(shown.size(), c.notice));
    EXPECT_EQ(count.toStdString(),
              QStringLiteral("\u2026 (+%1)").arg(kLines - shown.size()).toStdString());
    EXPECT_TRUE(std::none_of(count.begin(), count.end(), [](QChar ch) { return ch.isLetter(); }))
        << count.toStdString();
  }
}

INSTANTIATE_TEST_SUITE_P(Screens, LongListBox, ::testing::Values(QSize(1366, 768), QSize(800, 600)),
                         [](const ::testing::TestParamInfo<QSize>& info) {
                           return std::to_string(info.param.width()) + "x" +
                                  std::to_string(info.param.height());
                         });

INSTANTIATE_TEST_SUITE_P(
    ScreensAndWindows, WindowFit,
    ::testing::Values(FitCase{QSize(1920, 1080), QSize()}, FitCase{QSize(1366, 768), QSize()},
                      FitCase{QSize(1024, 768), QSize()}, FitCase{QSize(1024, 700), QSize()},
                      FitCase{QSize(900, 600), QSize()}, FitCase{QSize(800, 600), QSize()},
                      FitCase{QSize(800, 600), QSize(), kTraditionalChinese},
                      FitCase{QSize(800, 600), QSize(), kSimplifiedChinese},
                      // A window made smaller than its screen.
                      FitCase{QSize(1920, 1080), QSize(1366, 768)},
                      FitCase{QSize(1920, 1080), QSize(1024, 700)},
                      FitCase{QSize(1366, 768), QSize(1024, 700)},
                      FitCase{QSize(1366, 768), QSize(800, 600)},
                      FitCase{QSize(1920, 1080), QSize(800, 600)}),
    [](const ::testing::TestParamInfo<FitCase>& info) {
      const FitCase& c = info.param;
      std::string name = std::to_string(c.screen.width()) + "x" + std::to_string(c.screen.height());
      if (!c.window.isEmpty()) {
        name +=
            "_window" + std::to_string(c.window.width()) + "x" + std::to_string(c.window.height());
      }
      if (c.language == kTraditionalChinese) name += "_Traditional";
      if (c.language == kSimplifiedChinese) name += "_Simplified";
      return name;
    });

}  // namespace
