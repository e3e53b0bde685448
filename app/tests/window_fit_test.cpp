// Every control of the tool bar and of the five chart bars stays on the main window, for
// screens from 1920 pixels wide down to the smallest size the window allows, and for a window
// made smaller than its screen.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QLabel>
#include <string>
#include <vector>

#include "app/History.h"
#include "app/forms.h"
#include "app/layout_metrics.h"
#include "components/TCommonBar.h"
#include "platform/ui/screen.h"
#include "platform/ui/speed_button.h"

namespace {

struct FitCase {
  QSize screen;
  QSize window;  // empty: the window keeps the screen's size
};

std::string Name(const QWidget* w) {
  return w->objectName().isEmpty() ? std::string(w->metaObject()->className())
                                   : w->objectName().toStdString();
}

class WindowFit : public ::testing::TestWithParam<FitCase> {
 protected:
  void SetUp() override {
    ui::SetScreenSizeOverride(GetParam().screen);
    CreateForm(HistoryForm);
    HistoryForm->show();
    if (!GetParam().window.isEmpty()) HistoryForm->resize(GetParam().window);
    QCoreApplication::processEvents();
  }
  void TearDown() override {
    delete HistoryForm;
    HistoryForm = nullptr;
    ui::ClearScreenSizeOverride();
  }
  // r, in the window's coordinates, lies inside the window.
  static void ExpectOnWindow(const QWidget* w, const std::string& what) {
    const QRect r(w->mapTo(HistoryForm, QPoint(0, 0)), w->size());
    EXPECT_TRUE(HistoryForm->rect().contains(r))
        << what << " at " << r.x() << "," << r.y() << " " << r.width() << "x" << r.height()
        << " outside the window of " << HistoryForm->width() << "x" << HistoryForm->height();
  }
};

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
  EXPECT_FALSE(HistoryForm->toolButtons[14]->isHidden());
  EXPECT_FALSE(HistoryForm->toolButtons[16]->isHidden());
  ExpectOnWindow(HistoryForm->versionCheck_lab, "versionCheck_lab");
}

TEST_P(WindowFit, EveryChartBarButtonStaysOnItsBarWithoutOverlapping) {
  for (int index = 0; index < 5; ++index) {
    SCOPED_TRACE(index);
    const TCommonBar* bar = HistoryForm->chartBars[static_cast<size_t>(index)];
    ASSERT_TRUE(bar->isVisibleTo(HistoryForm));
    ExpectOnWindow(bar, "chart bar " + std::to_string(index));
    std::vector<const ui::TSpeedButton*> buttons = {bar->SaveButton(), bar->ZoomButton(),
                                                    bar->PointerButton(), bar->SpecialButton()};
    const int views = bar->GroupCount(1) + bar->GroupCount(2);
    // CIE 1931/1976, ANSI/IEC, CRI/CQS with histogram/radar, none, hue bins/CES.
    const int expectedViews[5] = {2, 2, 4, 0, 2};
    EXPECT_EQ(views, expectedViews[index]);
    for (int k = 0; k < views; ++k) buttons.push_back(bar->ViewButton(k));
    std::vector<QRect> taken;
    for (const ui::TSpeedButton* button : buttons) {
      if (button->isHidden()) continue;
      const std::string what = "chart bar " + std::to_string(index) + " " + Name(button) +
                               " at x " + std::to_string(button->x());
      EXPECT_TRUE(bar->rect().contains(button->geometry())) << what << ", bar " << bar->width();
      EXPECT_GT(button->width(), 0) << what;
      ExpectOnWindow(button, what);
      for (const QRect& other : taken) EXPECT_FALSE(other.intersects(button->geometry())) << what;
      taken.push_back(button->geometry());
    }
  }
}

// A window that cannot grow offers no maximise button.
TEST(FixedSizeWindows, OfferNoMaximiseButton) {
  ui::SetScreenSizeOverride(QSize(1366, 768));
  CreateForms();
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
  DestroyForms();
  ui::ClearScreenSizeOverride();
}

INSTANTIATE_TEST_SUITE_P(
    ScreensAndWindows, WindowFit,
    ::testing::Values(FitCase{QSize(1920, 1080), QSize()}, FitCase{QSize(1366, 768), QSize()},
                      FitCase{QSize(1024, 768), QSize()}, FitCase{QSize(1024, 700), QSize()},
                      FitCase{QSize(800, 600), QSize()},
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
        name += "_window" + std::to_string(c.window.width()) + "x" + std::to_string(c.window.height());
      }
      return name;
    });

}  // namespace
