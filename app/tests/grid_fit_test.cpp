// The data grid as the program lays it out, with meter files loaded through the folder picker:
// on the smallest screen and on larger ones the chosen page shows at least three whole value
// columns beside the names, the scroll bar brings every column into view, a click on a value
// makes its row the one the charts show, and with the map on the page tabs stay readable while
// the grid keeps its names and three values. The program is started as main() starts it.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QScrollBar>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "app/core/layout_metrics.h"
#include "app/forms/forms.h"
#include "app/main_window/History.h"
#include "app/tests/started_program.h"
#include "components/TSpectrum.h"
#include "platform/ui/align_panel.h"
#include "platform/ui/click_label.h"
#include "platform/ui/string_grid.h"
#include "platform/web/tests/recording_map_view.h"

namespace {

using app_test::kEnglish;
using app_test::kSimplifiedChinese;
using app_test::kTraditionalChinese;
using app_test::StartedProgram;

// Enough rows for the grid's vertical scroll bar to take its room on every screen of the table.
constexpr int kLoadedFiles = 8;
constexpr int kLeastWholeValueColumns = 3;
constexpr int kSmallestTabFontPixels = 9;

struct GridFitCase {
  QSize screen;
  const char* language = kEnglish;
  QSize window;  // empty: the window keeps the size the start-up and the window manager give it
};

// A page tab and the first column the grid shows for it.
struct Page {
  ui::TClickLabel* tab;
  int firstColumn;
};

std::vector<Page> Pages() {
  THistoryForm* f = HistoryForm;
  // Behind the five fixed columns: general from x, CRI from R1, CQS from Q1, special from Duv.
  return {{f->lab_general, 5}, {f->lab_cri, 15}, {f->lab_cqs, 30}, {f->lab_special, 46}};
}

bool WholeInView(const ui::TStringGrid& grid, int col, int row) {
  const QRect cell = grid.CellRect(col, row);
  return !cell.isEmpty() && grid.viewport()->rect().contains(cell);
}

// The value columns that stand whole in the grid's view.
std::vector<int> WholeValueColumns(const ui::TStringGrid& grid) {
  std::vector<int> whole;
  for (int col = grid.FixedCols(); col < grid.ColCount(); ++col) {
    if (WholeInView(grid, col, 1)) whole.push_back(col);
  }
  return whole;
}

// The user clicks the middle of a cell of the grid.
void ClickCell(ui::TStringGrid& grid, int col, int row) {
  const QPointF at = QRectF(grid.CellRect(col, row)).center();
  const QPointF global = grid.viewport()->mapToGlobal(at);
  QMouseEvent press(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
  QCoreApplication::sendEvent(grid.viewport(), &press);
  QMouseEvent release(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton,
                      Qt::NoModifier);
  QCoreApplication::sendEvent(grid.viewport(), &release);
  QCoreApplication::processEvents();
}

// Each page, once its tab is clicked, starts the grid's view with its own first column and shows
// at least three of its value columns whole beside the names.
void ExpectEveryPageShowsThreeValuesBesideTheNames() {
  ui::TStringGrid& grid = *HistoryForm->DataGrid;
  for (const Page& page : Pages()) {
    SCOPED_TRACE(page.tab->text().toStdString());
    page.tab->Click();
    QCoreApplication::processEvents();
    EXPECT_EQ(grid.LeftCol(), page.firstColumn);
    EXPECT_TRUE(WholeInView(grid, THistoryForm::kNameColumn, 1))
        << "names at " << grid.CellRect(THistoryForm::kNameColumn, 1).x() << " in a view of "
        << grid.viewport()->width();
    const std::vector<int> whole = WholeValueColumns(grid);
    ASSERT_GE(whole.size(), static_cast<size_t>(kLeastWholeValueColumns))
        << "grid view " << grid.viewport()->width() << " wide";
    for (int k = 0; k < kLeastWholeValueColumns; ++k) EXPECT_EQ(whole[k], page.firstColumn + k);
  }
}

class GridOnScreen : public ::testing::TestWithParam<GridFitCase> {
 protected:
  void SetUp() override {
    program_.emplace(GetParam().screen, GetParam().language);
    ASSERT_TRUE(program_->LanguageChosen()) << GetParam().language;
    StartedProgram::RestoreTo(GetParam().window);
    program_->LoadRows(kLoadedFiles);
    QCoreApplication::processEvents();
    ASSERT_EQ(HistoryForm->rowCount, kLoadedFiles);
    ASSERT_TRUE(HistoryForm->DataGrid->verticalScrollBar()->isVisible());
  }
  void TearDown() override { program_.reset(); }

  std::optional<StartedProgram> program_;
};

TEST_P(GridOnScreen, EachPageShowsThreeWholeValueColumnsBesideTheNames) {
  ExpectEveryPageShowsThreeValuesBesideTheNames();
  // The charts beside and below the grid keep the design where the screen holds it.
  THistoryForm* f = HistoryForm;
  EXPECT_EQ(f->CIEChartPanel->parentWidget(), f->BotPanel);
  if (f->TopPanel->width() >= layout::kTm30PanelWidth + layout::kGridPanelLeastWidth) {
    EXPECT_EQ(f->TM30Panel->width(), layout::kTm30PanelWidth);
  }
}

TEST_P(GridOnScreen, ScrollingSidewaysBringsEveryColumnIntoView) {
  ui::TStringGrid& grid = *HistoryForm->DataGrid;
  QScrollBar* bar = grid.horizontalScrollBar();
  std::set<int> seen;
  for (int value = bar->minimum(); value <= bar->maximum(); ++value) {
    bar->setValue(value);
    EXPECT_TRUE(WholeInView(grid, THistoryForm::kNameColumn, 1)) << "bar at " << value;
    for (int col : WholeValueColumns(grid)) seen.insert(col);
  }
  EXPECT_EQ(static_cast<int>(seen.size()), grid.ColCount() - grid.FixedCols());
  // Dragged to its end, the bar shows the last column.
  bar->triggerAction(QScrollBar::SliderToMinimum);
  bar->triggerAction(QScrollBar::SliderToMaximum);
  EXPECT_TRUE(WholeInView(grid, grid.ColCount() - 1, 1));
}

TEST_P(GridOnScreen, AClickOnAValueChoosesItsRowAndTheChartsFollow) {
  THistoryForm* f = HistoryForm;
  ui::TStringGrid& grid = *f->DataGrid;
  struct Click {
    int row;
    bool lastColumn;  // else the second column of the general page
  } const clicks[] = {{3, false}, {6, true}, {2, false}};
  for (const Click& click : clicks) {
    SCOPED_TRACE(click.row);
    if (click.lastColumn) {
      grid.horizontalScrollBar()->triggerAction(QScrollBar::SliderToMaximum);
    } else {
      f->lab_general->Click();
    }
    const int col = click.lastColumn ? grid.ColCount() - 1 : grid.LeftCol() + 1;
    ASSERT_TRUE(WholeInView(grid, col, click.row)) << "column " << col;
    ClickCell(grid, col, click.row);
    EXPECT_EQ(grid.Row(), click.row);
    EXPECT_EQ(f->gridRow, click.row);
    EXPECT_EQ(f->spectrumChart->CurrentDataNo(), click.row - 1);
  }
}

TEST_P(GridOnScreen, WithTheMapOnTheTabsStayReadableAndTheGridKeepsNamesAndValues) {
  THistoryForm* f = HistoryForm;
  f->mapViewFactory = [](QWidget* parent) { return new RecordingMapView(parent); };
  StartedProgram::Press(kMapButton);
  QCoreApplication::processEvents();
  ASSERT_NE(f->WebPanel, nullptr);
  ASSERT_TRUE(ui::IsShownFlag(f->WebPanel));
  // The map takes the rest of the row beside the grid, its design width where the row holds it.
  EXPECT_EQ(f->WebPanel->geometry().right(), f->TopPanel->width() - 1);
  EXPECT_EQ(f->MainPanel->width() + f->WebPanel->width(), f->TopPanel->width());
  if (f->TopPanel->width() >= layout::kMapViewWidth + layout::kGridPanelLeastWidth) {
    EXPECT_EQ(f->WebPanel->width(), layout::kMapViewWidth);
  }
  const QRect panel = f->Panel2->rect();
  for (const ui::TClickLabel* tab :
       {f->lab_general, f->lab_cri, f->lab_cqs, f->lab_special, f->lab_onedata, f->lab_multi}) {
    SCOPED_TRACE(tab->text().toStdString());
    ASSERT_TRUE(tab->isVisibleTo(f->Panel2));
    EXPECT_TRUE(panel.contains(tab->geometry()))
        << "tab at " << tab->x() << ", panel " << panel.width();
    EXPECT_GE(tab->font().pixelSize(), kSmallestTabFontPixels);
    EXPECT_LE(QFontMetrics(tab->font()).horizontalAdvance(tab->text()), tab->width());
  }
  ExpectEveryPageShowsThreeValuesBesideTheNames();
}

INSTANTIATE_TEST_SUITE_P(
    Screens, GridOnScreen,
    ::testing::Values(GridFitCase{QSize(800, 600), kEnglish, QSize()},
                      GridFitCase{QSize(800, 600), kTraditionalChinese, QSize()},
                      GridFitCase{QSize(800, 600), kSimplifiedChinese, QSize()},
                      GridFitCase{QSize(1024, 768), kEnglish, QSize()},
                      GridFitCase{QSize(1366, 768), kEnglish, QSize()},
                      // A window made as small as it goes on a larger screen.
                      GridFitCase{QSize(1366, 768), kEnglish, QSize(800, 600)}),
    [](const ::testing::TestParamInfo<GridFitCase>& info) {
      const GridFitCase& c = info.param;
      std::string name = std::to_string(c.screen.width()) + "x" + std::to_string(c.screen.height());
      if (!c.window.isEmpty()) {
        name +=
            "_window" + std::to_string(c.window.width()) + "x" + std::to_string(c.window.height());
      }
      return name + "_" + app_test::LanguageTestName(c.language);
    });

}  // namespace
