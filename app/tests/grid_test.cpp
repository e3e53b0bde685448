#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDialog>
#include <QFontMetricsF>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "app/art/glyphs.h"
#include "app/art/grid_pictures.h"
#include "app/dialogs/DataFilter.h"
#include "app/dialogs/InfoEditForm.h"
#include "app/forms/forms.h"
#include "app/main_window/History.h"
#include "app/tests/scoped_forms.h"
#include "components/TCIE.h"
#include "components/TColorCorTemp.h"
#include "components/TSpectrum.h"
#include "dataset/data_helpers.h"
#include "dataset/limits.h"
#include "dataset/measure_table.h"
#include "dataset/tests/meter_file_writer.h"
#include "foundation/utf16.h"
#include "platform/ui/click_label.h"
#include "platform/ui/colour.h"
#include "platform/ui/dialog_runner.h"
#include "platform/ui/screen.h"
#include "platform/ui/string_grid.h"
#include "platform/ui/theme_colour.h"

namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

class Grid : public ::testing::Test {
 protected:
  void SetUp() override {
    ui::SetScreenSizeOverride(QSize(1366, 768));
    forms_.Make(HistoryForm);
    forms_.Make(DataFilterForm);
    forms_.Make(InfoEdit);
    // The welcome window enables the main window once a language is chosen.
    F()->setEnabled(true);
    InfoEdit->SetDecimalSeparator('.');
    DataFilterForm->SetDecimalSeparator('.');
    F()->measureTable->SetDecimalSeparator('.');
    for (int i = 0; i < 4; ++i)
      F()->statisticsTitles[static_cast<size_t>(i)] = QString("S%1").arg(i);
  }
  void TearDown() override {
    forms_.FreeAll();
    ui::ClearScreenSizeOverride();
    ui::ClearScripts();
  }
  THistoryForm* F() const { return HistoryForm; }

  // Loads one meter file per entry with that many rows, then appends stdLights standard-light
  // rows; every parameter of row r is r + 1 until a test writes its own values.
  void Load(const std::vector<int>& rowsPerFile, int stdLights = 0) {
    std::vector<std::string> paths;
    for (size_t f = 0; f < rowsPerFile.size(); ++f) {
      MeterFile file;
      file.header = {{"product_name", f == 1 ? "\"N/A\"" : "\"Lamp " + std::to_string(f) + "\""},
                     {"manufacturer", "\"\""},
                     {"device_name", f % 2 == 0 ? "\"KVT-1\"" : "\"KVX-1\""}};
      for (int p = 0; p < rowsPerFile[f]; ++p) {
        MeterPoint point;
        point.timestamp = std::to_string(100 * f + static_cast<size_t>(p) + 1);
        file.points.push_back(point);
      }
      paths.push_back(folder_.Write("f" + std::to_string(f) + ".TXT", file));
    }
    F()->measureTable->LoadJsonFiles(paths, &F()->paramTable, &F()->spectraTable);
    const int measured = F()->measureTable->GetRowCount();
    ASSERT_EQ(F()->measureTable->GetFileCount(), static_cast<int>(rowsPerFile.size()));
    F()->measuredCount = measured;
    F()->stdLightCount = stdLights;
    F()->rowCount = measured + stdLights;
    for (int r = 0; r < F()->rowCount; ++r) {
      std::vector<float> row(57, static_cast<float>(r + 1));
      ASSERT_TRUE(F()->paramTable.PutRow(row, r));
    }
    F()->dataPresent = 1;
  }
  void SetValue(int row, int column, float value) { F()->paramTable.Row(row)[column] = value; }
  QString Cell(int col, int row) const { return F()->DataGrid->Cell(col, row); }
  void Press(int col, int row, Qt::MouseButton button = Qt::LeftButton) {
    const QPointF at = F()->DataGrid->CellRect(col, row).center();
    QMouseEvent event(QEvent::MouseButtonPress, at, at, button, button, Qt::NoModifier);
    QCoreApplication::sendEvent(F()->DataGrid->viewport(), &event);
  }
  void Move(QPoint at) {
    QMouseEvent event(QEvent::MouseMove, QPointF(at), QPointF(at), Qt::NoButton, Qt::NoButton,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(F()->DataGrid->viewport(), &event);
  }
  QImage Paint() const {
    QImage image(1366, 400, QImage::Format_RGB32);
    QPainter painter(&image);
    F()->DataGrid->PaintCells(painter, image.rect());
    return image;
  }
  static std::uint32_t At(const QImage& image, int x, int y) {
    return ui::FromQColor(image.pixelColor(x, y));
  }

  TempFolder folder_;
  app_test::ScopedForms forms_;
};

TEST_F(Grid, RefreshBuildsRowsValuesAndStatistics) {
  Load({2, 1}, 1);
  for (int r = 0; r < 4; ++r) SetValue(r, 0, kMissingValue);  // all missing
  SetValue(0, 1, kMissingValue);
  SetValue(1, 1, kMissingValue);
  SetValue(2, 1, 0.5f);  // the only value
  SetValue(3, 1, 0.9f);  // a standard-light row does not count
  SetValue(0, 2, kNaN);  // what a file may hold is shown and skipped
  SetValue(1, 2, kInf);
  SetValue(2, 2, 6000.4f);
  SetValue(3, 2, 100000.0f);
  F()->RefreshRows();

  EXPECT_EQ(F()->DataGrid->RowCount(), 4 + 5);
  EXPECT_EQ(F()->DataGrid->ColCount(), 57 + 5);
  EXPECT_EQ(F()->DataGrid->FixedCols(), 5);
  EXPECT_EQ(F()->DataGrid->RowHeight(0), 32);
  EXPECT_EQ(F()->DataGrid->RowHeight(3), 22);
  EXPECT_EQ(Cell(1, 1), "1");
  EXPECT_EQ(Cell(1, 4), "4");
  EXPECT_EQ(Cell(5, 1), "");
  EXPECT_EQ(Cell(6, 3), "0.5000");
  EXPECT_EQ(Cell(7, 1), "NAN");
  EXPECT_EQ(Cell(7, 2), "INF");
  EXPECT_EQ(Cell(7, 3), "6000");
  EXPECT_EQ(Cell(7, 4), "1E5");
  EXPECT_EQ(Cell(8, 2), "2");  // Ra of row 1

  // Statistics: maximum, minimum, range, average over the three measured rows.
  const int s = 5;
  for (int k = 0; k < 4; ++k) {
    EXPECT_EQ(Cell(THistoryForm::kNameColumn, s + k), QString("S%1").arg(k));
    EXPECT_EQ(Cell(5, s + k), "") << k;  // every value missing
  }
  EXPECT_EQ(Cell(6, s), "0.5000");
  EXPECT_EQ(Cell(6, s + 1), "0.5000");
  EXPECT_EQ(Cell(6, s + 2), "0.0000");
  EXPECT_EQ(Cell(6, s + 3), "0.5000");
  EXPECT_EQ(Cell(7, s), "6000");
  EXPECT_EQ(Cell(8, s), "3");
  EXPECT_EQ(Cell(8, s + 1), "1");
  EXPECT_EQ(Cell(8, s + 2), "2");
  EXPECT_EQ(Cell(8, s + 3), "2");
  const float* stats = F()->statsTable.Row(0);
  EXPECT_EQ(stats[0], kMissingValue);
  EXPECT_EQ(stats[4 * 2 + 3], 6000.4f);

  // Names: the file name without folders and ".TXT".
  EXPECT_EQ(Cell(THistoryForm::kNameColumn, 1), "f0");
  EXPECT_EQ(Cell(THistoryForm::kNameColumn, 2), "f0");
  EXPECT_EQ(Cell(THistoryForm::kNameColumn, 3), "f1");
  EXPECT_EQ(Cell(THistoryForm::kNameColumn, 4),
            "");  // standard-light names come from the options dialog
}

TEST_F(Grid, NoMeasuredRowsGiveZeroStatisticsAndTheGridHasNoStatisticsRowsWhenOff) {
  F()->RefreshRows();
  EXPECT_EQ(F()->DataGrid->RowCount(), 5);
  EXPECT_EQ(Cell(5, 1), "0.0000");
  F()->statisticsOn = 0;
  F()->BuildGrid(0);
  EXPECT_EQ(F()->DataGrid->RowCount(), 1);
}

TEST_F(Grid, RowNamesByModeWithFallbacks) {
  Load({1, 1, 1});
  CMeasureTable& table = *F()->measureTable;
  table.SetFileValue(kColFileName, 0, u"D:\\data\\lamp.TXT");
  table.SetFileValue(kColFileName, 1, u"/home/a/b/series.txt");
  table.SetFileValue(kColFileName, 2, u"notes.TXT.bak");
  table.SetFileValue(kColManufacturer, 0, u"Acme");
  table.SetFileValue(kColManufacturer, 1, u"N/A");
  struct Case {
    int file, mode;
    const char* name;
  } cases[] = {{0, 0, "lamp"},   {1, 0, "series"}, {2, 0, "notes.TXT.bak"},
               {0, 1, "Lamp 0"}, {1, 1, "series"}, {2, 1, "Lamp 2"},
               {0, 2, "Acme"},   {1, 2, "series"}, {2, 2, "notes.TXT.bak"}};
  for (const Case& c : cases) {
    EXPECT_EQ(THistoryForm::FileRowName(table, c.file, c.mode), c.name) << c.file << " " << c.mode;
  }
}

TEST_F(Grid, OutOfLimits) {
  Load({3});
  SetValue(0, 5, kMissingValue);
  SetValue(1, 5, 50.0f);
  SetValue(2, 5, kNaN);
  F()->upperLimits[5] = 100;
  F()->lowerLimits[5] = 10;
  EXPECT_FALSE(F()->IsOutOfLimits(5, 0));  // not enabled
  F()->limitFlags[5] = 1;
  EXPECT_TRUE(F()->IsOutOfLimits(5, 0));  // -999 is below a positive lower limit
  EXPECT_FALSE(F()->IsOutOfLimits(5, 1));
  EXPECT_TRUE(F()->IsOutOfLimits(5, 2));
  F()->upperLimits[5] = 49;
  EXPECT_TRUE(F()->IsOutOfLimits(5, 1));
  F()->upperLimits[5] = 50;
  F()->lowerLimits[5] = 50;
  EXPECT_FALSE(F()->IsOutOfLimits(5, 1));  // the limits themselves are inside
  EXPECT_FALSE(F()->IsOutOfLimits(-1, 1));
  EXPECT_FALSE(F()->IsOutOfLimits(57, 1));
}

TEST_F(Grid, HeaderBoxSelectsAllThenNoneAndStandardLightBoxesChangeNothing) {
  Load({2, 1}, 2);
  F()->RefreshRows();
  Press(0, 0);
  for (int r = 0; r < 3; ++r) EXPECT_EQ(F()->rowSelected[static_cast<size_t>(r)], 1) << r;
  EXPECT_EQ(F()->rowSelected[3], 0);
  Press(0, 0);
  for (int r = 0; r < 5; ++r) EXPECT_EQ(F()->rowSelected[static_cast<size_t>(r)], 0) << r;
  Press(0, 4);  // a standard-light row
  Press(0, 5);
  EXPECT_EQ(F()->rowSelected[3], 0);
  EXPECT_EQ(F()->rowSelected[4], 0);
  Press(0, 2, Qt::RightButton);
  EXPECT_EQ(F()->rowSelected[1], 0);
  Press(0, 2);
  EXPECT_EQ(F()->rowSelected[1], 1);
  Press(0, 2);
  EXPECT_EQ(F()->rowSelected[1], 0);
}

TEST_F(Grid, InfoIconStoresOnlyTheEditedField) {
  Load({2, 1});
  CMeasureTable& table = *F()->measureTable;
  table.SetFileValue(kColTemperature, 0, u"23.5");
  table.SetFileValue(kColWithBackground, 0, u"yes");
  table.SetFileValue(kColFileName, 0, u"D:\\data\\lamp.TXT");
  table.SetFileValue(kColProductPhoto, 0, u"C:\\photos\\lamp.png");
  F()->RefreshRows();
  const std::u16string before = table.GetRowInfoText(1);
  int shown = 0;
  ui::PushModalScript([&](QDialog&) {
    ++shown;
    EXPECT_EQ(InfoEdit->temperature_edit->text(), "24");
    InfoEdit->fileName_edit->setText("renamed.TXT");
    InfoEdit->saveBtn->Click();
  });
  Press(2, 2);
  EXPECT_EQ(shown, 1);
  const std::u16string after = table.GetRowInfoText(1);
  std::array<std::string, kMetaColumnCount> a;
  std::array<std::string, kMetaColumnCount> b;
  SplitTabFields(Utf16ToUtf8(before), &a);
  SplitTabFields(Utf16ToUtf8(after), &b);
  for (int i = 0; i < kMetaColumnCount; ++i) {
    if (i == kColFileName) continue;
    EXPECT_EQ(b[static_cast<size_t>(i)], a[static_cast<size_t>(i)]) << i;
  }
  EXPECT_EQ(b[kColTemperature], "23.5");
  EXPECT_EQ(b[kColWithBackground], "yes");
  EXPECT_EQ(b[kColProductPhoto], "C:\\photos\\lamp.png");
  EXPECT_EQ(b[kColFileName], "renamed.TXT");
  EXPECT_EQ(Cell(THistoryForm::kNameColumn, 1), "renamed");  // the name column follows
  EXPECT_EQ(Cell(THistoryForm::kNameColumn, 3), "f1");

  // Cancelled: nothing is stored.
  ui::PushModalScript([&](QDialog& d) {
    InfoEdit->user_edit->setText("Bob");
    d.reject();
  });
  Press(2, 3);
  EXPECT_EQ(table.GetRowInfoText(2).find(u"Bob"), std::u16string::npos);
  EXPECT_EQ(ui::PendingScripts(), 0);
}

TEST_F(Grid, FileNameTip) {
  Load({2, 1}, 1);
  F()->RefreshRows();
  QLabel* tip = F()->completeFileName_lab;
  const QRect name = F()->DataGrid->CellRect(4, 3);
  Move(name.center());
  ASSERT_TRUE(tip->isVisibleTo(F()->DataGrid));
  EXPECT_EQ(tip->text(), "  f1.TXT  ");
  EXPECT_EQ(tip->textFormat(), Qt::PlainText);
  EXPECT_EQ(tip->pos(), QPoint(120, name.center().y()));
  // Below the measured rows the tip stays as it is; elsewhere it goes.
  Move(F()->DataGrid->CellRect(4, 4).center());
  EXPECT_TRUE(tip->isVisibleTo(F()->DataGrid));
  Move(F()->DataGrid->CellRect(6, 1).center());
  EXPECT_FALSE(tip->isVisibleTo(F()->DataGrid));
  // A long name is clipped.
  F()->measureTable->SetFileValue(kColFileName, 0, std::u16string(2000, u'x'));
  Move(F()->DataGrid->CellRect(4, 1).center());
  EXPECT_LE(tip->width(), 700);
}

TEST_F(Grid, PixelsOfFileBlocksAndLimitMarks) {
  Load({2, 1}, 1);
  SetValue(2, 3, 200.0f);
  F()->RefreshRows();
  const QImage plain = Paint();
  const QRect inside = F()->DataGrid->CellRect(8, 1);  // row 0, first row of file 0
  const QRect last = F()->DataGrid->CellRect(8, 2);    // row 1, last row of file 0
  const int x = inside.left() + 3;
  EXPECT_EQ(At(plain, x, inside.bottom()), 0x6E6764u);
  EXPECT_EQ(At(plain, x, inside.bottom() - 1), 0x262523u);
  EXPECT_EQ(At(plain, x, last.bottom()), 0xE1AB83u);
  EXPECT_EQ(At(plain, x, last.bottom() - 1), 0xE1AB83u);
  EXPECT_EQ(At(plain, x, last.bottom() - 2), 0x262523u);
  EXPECT_EQ(At(plain, inside.right(), inside.top() + 3), 0x6E6764u);
  // The standard-light row has no box: column 0 stays dark where a box's edge would be. (The
  // inside of an unticked box is the cell's own dark.)
  const QRect box = F()->DataGrid->CellRect(0, 4);
  EXPECT_EQ(At(plain, box.left() + 4, box.top() + 8), 0x262523u);
  const QRect measuredBox = F()->DataGrid->CellRect(0, 1);
  EXPECT_EQ(At(plain, measuredBox.left() + 4, measuredBox.top() + 8), 0xE1AB83u);

  // Ra of row 2 is out of its limits: white on red, and the row number turns red.
  F()->limitFlags[3] = 1;
  F()->upperLimits[3] = 100;
  F()->lowerLimits[3] = 1;
  const QImage before = Paint();
  EXPECT_EQ(At(before, x, F()->DataGrid->CellRect(8, 3).top() + 3), 0x262523u);  // marks off
  F()->limitFlags[kLimitMarksFlag] = 1;
  const QImage marked = Paint();
  const QRect out = F()->DataGrid->CellRect(8, 3);
  EXPECT_EQ(At(marked, out.left() + 3, out.top() + 3), 0x0000FFu);
  const QRect number = F()->DataGrid->CellRect(1, 3);
  EXPECT_EQ(At(marked, number.right() - 3, number.bottom() - 4), 0x0000FFu);
  const QRect fine = F()->DataGrid->CellRect(1, 1);
  EXPECT_EQ(At(marked, fine.right() - 3, fine.bottom() - 4), 0x262523u);
  // The standard-light row is never marked.
  SetValue(3, 3, 500.0f);
  const QImage again = Paint();
  EXPECT_EQ(At(again, x, F()->DataGrid->CellRect(8, 4).top() + 3), 0x262523u);
}

TEST_F(Grid, GroupWidthsComeFromTheHeaderTextOrTheValueWidth) {
  Load({1});
  F()->measureTable->SetParamMap(F()->paramIds.data(), 57);
  F()->MainPanel->resize(700, 300);
  F()->measureHeaderText = [](const QString&) { return 100; };
  F()->BuildGrid(1);
  EXPECT_EQ(F()->DataGrid->ColWidth(THistoryForm::kNameColumn), 150);
  EXPECT_EQ(F()->DataGrid->ColWidth(5), 120);
  F()->measureHeaderText = [](const QString&) { return 0; };
  F()->MainPanel->resize(1000, 300);
  F()->FitGroupColumnWidths(0);
  // Widths (d + g) x 10 of ParamId 0..9: 50 50 50 30 30 80 80 70 50 40, then stretched.
  const double f = (1000.0 - 255) / (530 + 9);
  EXPECT_EQ(F()->DataGrid->ColWidth(5), std::lround(50 * f));
  EXPECT_EQ(F()->DataGrid->ColWidth(5 + 5), std::lround(80 * f));
}

// The limit dialog through the tool button: each case types into the filter grid and applies.
TEST_F(Grid, DataFilterLimits) {
  Load({1});
  F()->RefreshRows();
  TDataFilterForm& d = *DataFilterForm;
  struct Typed {
    int column;
    const char* upper;
    const char* lower;
  };
  auto run = [&](std::vector<Typed> typed, char separator) {
    d.SetDecimalSeparator(separator);
    const int before = ui::UnscriptedShowings();
    ui::PushModalScript([&](QDialog&) {
      for (const Typed& t : typed) {
        d.FilterGrid->SetCell(t.column + 1, 1, t.upper);
        d.FilterGrid->SetCell(t.column + 1, 2, t.lower);
      }
      d.lab_apply->Click();
    });
    F()->toolCommands[kSetParamButton]();
    return ui::UnscriptedShowings() - before;  // the error boxes
  };
  const int boxes = run({{2, "6500", "2700"},
                         {3, "2700", "6500"},
                         {41, "0.005", "-0.005"},
                         {4, "100", "0"},
                         {5, "1000", ""},
                         {6, "1e999", "1"},
                         {7, "inf", "0.1"},
                         {8, "12abc", "0.1"},
                         {9, "1e39", "1"}},  // a number, but beyond what a float limit holds
                        '.');
  EXPECT_EQ(boxes, 7);
  EXPECT_EQ(F()->limitFlags[2], 1);
  EXPECT_EQ(F()->upperLimits[2], 6500.0f);
  EXPECT_EQ(F()->lowerLimits[2], 2700.0f);
  for (int c : {3, 41, 4, 5, 6, 7, 8, 9})
    EXPECT_EQ(F()->limitFlags[static_cast<size_t>(c)], 0) << c;
  EXPECT_EQ(F()->limitFlags[kAnyLimitFlag], 1);
  EXPECT_EQ(F()->limitFlags[kLimitMarksFlag], 1);

  // With "," as separator "0.25" reads as 0,25. The cells typed before are still there, so
  // their seven refusals come again.
  EXPECT_EQ(run({{45, "1,5", "0.25"}}, ','), 7);
  EXPECT_EQ(F()->limitFlags[45], 1);
  EXPECT_EQ(F()->lowerLimits[45], 0.25f);
  EXPECT_EQ(F()->upperLimits[45], 1.5f);
  EXPECT_EQ(F()->limitFlags[2], 1);  // typed cells persist between showings

  // Reset, then apply: no limit is left.
  ui::PushModalScript([&](QDialog&) {
    d.lab_reset->Click();
    d.lab_apply->Click();
  });
  F()->toolCommands[kSetParamButton]();
  for (int c = 0; c <= 57; ++c) EXPECT_EQ(F()->limitFlags[static_cast<size_t>(c)], 0) << c;
  EXPECT_EQ(F()->limitFlags[kLimitMarksFlag], 1);
  EXPECT_EQ(F()->limitFlags[kCriShownFlag], 1);
}

TEST_F(Grid, DataFilterWithoutRowsIsNotShownAndBuildsFromTheGrid) {
  F()->toolCommands[kSetParamButton]();
  EXPECT_EQ(ui::UnscriptedShowings(), 0);
  EXPECT_EQ(F()->limitFlags[kLimitMarksFlag], 0);
  Load({1});
  F()->RefreshRows();
  F()->DataGrid->resize(1200, 300);
  ui::PushModalScript([&](QDialog& d) { d.reject(); });
  F()->toolCommands[kSetParamButton]();
  TDataFilterForm& d = *DataFilterForm;
  EXPECT_EQ(d.FilterGrid->ColCount(), 58);
  EXPECT_EQ(d.FilterGrid->ColWidth(0), 95);
  EXPECT_EQ(d.FilterGrid->ColWidth(8), F()->DataGrid->ColWidth(5 + 7));
  EXPECT_EQ(d.FilterGrid->width(), 1200 - 35);
  EXPECT_EQ(d.width(), 1200 - 25);
  EXPECT_EQ(F()->limitFlags[kLimitMarksFlag],
            1);  // closing through the frame also turns the marks on
}

TEST_F(Grid, DataFilterGroupStripCloseUpOverAHiddenCriGroup) {
  TDataFilterForm& d = *DataFilterForm;
  // A project file may mark a shown group with any non-zero byte.
  d.criShown = 0xFF;
  d.cqsShown = 2;
  d.specialShown = 7;
  d.TabbedInit();
  EXPECT_EQ(d.lab_cri->x(), 110);
  EXPECT_EQ(d.lab_cqs->x(), 210);
  EXPECT_EQ(d.lab_special->x(), 310);
  std::array<std::uint8_t, 57> shown;
  shown.fill(1);
  for (int i = 10; i <= 24; ++i) shown[static_cast<size_t>(i)] = 0;
  d.SetShownColumns(shown.data());
  EXPECT_EQ(d.shownCount, 42);
  EXPECT_EQ(d.criShown, 0);
  d.TabbedInit();
  EXPECT_FALSE(d.lab_cri->isVisibleTo(&d));
  EXPECT_EQ(d.lab_cqs->x(), 110);
  EXPECT_EQ(d.lab_special->x(), 210);
  std::vector<std::int32_t> ids;
  for (int i = 0; i < 57; ++i) {
    if (shown[static_cast<size_t>(i)] != 0) ids.push_back(i);
  }
  const std::vector<int> widths(ids.size(), 60);
  d.BuildGrid(ids.data(), widths.data(), 800);
  d.FilterGrid->show();
  d.lab_cqs->Click();
  EXPECT_EQ(d.FilterGrid->LeftCol(), 11);
  EXPECT_EQ(d.FilterGrid->Col(), 11);
  EXPECT_EQ(d.lab_cqs->FontColor(), 0xF29F4Du);
  EXPECT_EQ(d.lab_general->FontColor(), 0xFFFFFFu);
  d.lab_general->Click();
  EXPECT_EQ(d.FilterGrid->LeftCol(), 1);
}

}  // namespace

namespace {

TEST_F(Grid, MultiDataRowNumbersSitOnCirclesInTheRowColour) {
  Load({2});
  F()->RefreshRows();
  F()->multiDataMode = 1;
  F()->rowSelected[0] = 1;
  F()->rowColors[0] = 0x00C800;
  const QImage image = Paint();
  const QRect selected = F()->DataGrid->CellRect(1, 1);
  const QRect other = F()->DataGrid->CellRect(1, 2);
  EXPECT_EQ(At(image, selected.left() + 7, selected.center().y()), 0x00C800u);
  EXPECT_EQ(At(image, other.left() + 7, other.center().y()), 0x969696u);
  EXPECT_EQ(At(image, selected.left() + 2, selected.center().y()), 0x262523u);
}

// The first and last columns of a cell, without its right grid line, that carry any of the
// number's ink (lighter than the cell's dark with its smoothing); -1 for none.
std::pair<int, int> InkColumns(const QImage& image, const QRect& cell) {
  constexpr int kInkLightness = 60;  // the cell's dark is about 37
  std::pair<int, int> ink{-1, -1};
  for (int x = cell.left(); x < cell.right(); ++x) {
    for (int y = cell.top(); y < cell.bottom() - 1; ++y) {
      if (image.pixelColor(x, y).lightness() <= kInkLightness) continue;
      if (ink.first < 0) ink.first = x;
      ink.second = x;
      break;
    }
  }
  return ink;
}

// Row 1000 stands after the 999 measured rows a data set holds at most, as its first
// standard-light row. In the 25-pixel number column its four digits are drawn whole: they start
// left of the place three digits take and end before the cell's right grid line, where a cut
// digit would leave its ink. Three digits keep their place.
TEST_F(Grid, FourDigitRowNumbersAreDrawnWhole) {
  Load({kMaxSavedRows}, 1);
  F()->RefreshRows();
  ASSERT_EQ(F()->rowCount, 1000);
  ASSERT_EQ(Cell(1, 1000), "1000");
  F()->DataGrid->SetTopRow(995);
  const QImage image = Paint();

  const QRect three = F()->DataGrid->CellRect(1, 999);
  ASSERT_TRUE(three.isValid());
  EXPECT_EQ(InkColumns(image, three).first, three.left() + 6);

  const QRect four = F()->DataGrid->CellRect(1, 1000);
  ASSERT_TRUE(four.isValid());
  const std::pair<int, int> ink = InkColumns(image, four);
  EXPECT_GT(ink.first, four.left());
  EXPECT_LT(ink.first, four.left() + 6);
  EXPECT_LT(ink.second, four.right() - 1);
}

// A plain row number keeps its place and size while it fits there (up to three digits in the
// grid's number column); four digits take the cell's width, smaller where they must, and their
// glyphs lie inside it.
TEST(RowNumberText, FourDigitsTakeTheCellsWidthAndLieInsideIt) {
  QImage device(100, 100, QImage::Format_RGB32);
  QFont font;
  font.setPointSize(8);                  // the fixed columns' size
  const QRectF preferred(6, 2, 19, 20);  // a 25 x 22 cell from (L + 6, T + 2)
  const QRectF widest(1, 2, 23, 20);     // up to its right grid line
  for (const char* number : {"7", "42", "999", "1000"}) {
    SCOPED_TRACE(number);
    const grid_pictures::NumberText text =
        grid_pictures::FitNumberText(number, font, preferred, widest, &device);
    const QFontMetricsF metrics(text.font, &device);
    if (QString(number).size() < 4) {
      EXPECT_EQ(text.box, preferred);
      EXPECT_EQ(text.font, font);
    } else {
      EXPECT_EQ(text.box,
                QRectF(widest.left(), preferred.top(), widest.width(), preferred.height()));
      EXPECT_LE(text.font.pointSizeF(), font.pointSizeF());
    }
    // The glyphs as drawn from the box's top left lie inside it.
    const QRectF ink = metrics.tightBoundingRect(number).translated(
        text.box.left(), text.box.top() + metrics.ascent());
    EXPECT_GE(ink.left(), text.box.left());
    EXPECT_LE(ink.right(), text.box.right());
  }
}

// A row number fits its marker: the glyphs of numbers of one to four digits lie inside the
// ellipse, which is the cell's (L + 5, T + 2, R - 5, B - 2) while the number fits there (one
// digit) and widens within the cell (its right edge is a grid line) when it does not.
TEST(RowNumberMarker, NumberGlyphsLieInsideTheEllipse) {
  QImage device(100, 100, QImage::Format_RGB32);
  QFont font;
  font.setPointSize(8);  // the fixed columns' size
  const QRectF preferred(5, 2, 15, 18);
  const QRectF widest(1, 2, 23, 18);
  for (const char* number : {"7", "42", "98", "103", "999", "1000"}) {
    SCOPED_TRACE(number);
    const grid_pictures::NumberMarker marker = grid_pictures::FitNumberMarker(
        number, font, preferred, widest, QColor(0xFF, 0xF0, 0xE0), &device);
    ASSERT_FALSE(marker.ink.isEmpty());
    EXPECT_GE(marker.ellipse.left(), widest.left());
    EXPECT_LE(marker.ellipse.right(), widest.right());
    EXPECT_EQ(marker.ellipse.top(), preferred.top());
    EXPECT_EQ(marker.ellipse.height(), preferred.height());
    if (QString(number).size() == 1) {
      EXPECT_EQ(marker.ellipse, preferred);
    }
    const QPointF centre = marker.ellipse.center();
    for (const QPointF corner : {marker.ink.topLeft(), marker.ink.topRight(),
                                 marker.ink.bottomLeft(), marker.ink.bottomRight()}) {
      const double dx = (corner.x() - centre.x()) / (marker.ellipse.width() / 2);
      const double dy = (corner.y() - centre.y()) / (marker.ellipse.height() / 2);
      EXPECT_LE(dx * dx + dy * dy, 1.0) << corner.x() << ", " << corner.y();
    }
    // Drawn where it was measured: the ink is centred on the ellipse.
    EXPECT_NEAR(marker.ink.center().x(), centre.x(), 0.01);
    EXPECT_NEAR(marker.ink.center().y(), centre.y(), 0.01);
  }
}

TEST(RowNumberMarker, NumberIsDarkOnALightColourAndWhiteOnADarkOne) {
  struct Case {
    QColor marker;
    bool dark;
  };
  const Case cases[] = {{Qt::white, true},
                        {QColor(0xFF, 0xF0, 0xE0), true},  // pale row colours
                        {QColor(0xFF, 0xC0, 0xD0), true},
                        {QColor(0xFF, 0xFF, 0x00), true},
                        {QColor(0x00, 0xFF, 0x00), true},
                        {QColor(0x96, 0x96, 0x96), true},  // an unselected row's grey
                        {Qt::black, false},
                        {QColor(0x00, 0x00, 0xFF), false},
                        {QColor(0xC0, 0x00, 0x00), false},
                        {QColor(0x00, 0x00, 0x80), false},
                        {QColor(0x50, 0x50, 0x50), false}};
  for (const Case& c : cases) {
    const QColor text = grid_pictures::NumberColourOn(c.marker);
    if (c.dark) {
      EXPECT_EQ(text, ui::ToQColor(0x262523)) << c.marker.name().toStdString();
    } else {
      EXPECT_EQ(text, QColor(Qt::white)) << c.marker.name().toStdString();
    }
  }
}

// The pictures that stand on the grid's cells and the dialogs' panels are dark where they show
// the theme's dark colour, as the cells and panels around them, not the colour with its red and
// blue swapped.
TEST(GridPictures, TheirDarkPartsAreTheThemeDark) {
  struct Case {
    const char* name;
    QPixmap picture;
    QPoint dark;    // a pixel inside the dark part
    int tolerance;  // for the end of a gradient, which comes within a step of its colour
  };
  const Case cases[] = {
      {"the table title's lower end", grid_pictures::TableTitle(), QPoint(0, 31), 1},
      {"an unticked box", grid_pictures::CheckBoxes()[0], QPoint(8, 8), 0},
      {"the info mark's stem", grid_pictures::InfoEdit(), QPoint(10, 11), 0},
      {"the empty product picture", glyphs::EmptyProductPicture(), QPoint(2, 2), 0},
  };
  const QColor theme = ui::ToQColor(kThemeDark);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QColor pixel = c.picture.toImage().pixelColor(c.dark);
    EXPECT_NEAR(pixel.red(), theme.red(), c.tolerance);
    EXPECT_NEAR(pixel.green(), theme.green(), c.tolerance);
    EXPECT_NEAR(pixel.blue(), theme.blue(), c.tolerance);
    EXPECT_EQ(pixel.alpha(), 255);
  }
}

// As the grid draws them in multi-data mode: rows 98, 102 and 103 with a pale and a dark colour.
// On the pale colour the number is dark; white digits on the dark colour stay inside its
// ellipse, none next to the cell's own dark.
TEST_F(Grid, MultiDataRowNumbersStayOnTheirMarkersAndCanBeRead) {
  struct Case {
    int row;  // data row; its number is row + 1
    std::uint32_t colour;
    bool pale;
  };
  const Case cases[] = {{97, 0xFFF0E0, true},  {101, 0xD0C0FF, true},  {102, 0xE0FFFF, true},
                        {97, 0x800000, false}, {101, 0x0000A0, false}, {102, 0x404040, false}};
  Load({103});
  F()->RefreshRows();
  F()->multiDataMode = 1;
  F()->DataGrid->SetTopRow(95);
  const QColor cellDark = ui::ToQColor(0x262523);
  auto near = [](const QColor& a, const QColor& b, int tolerance) {
    return std::abs(a.red() - b.red()) <= tolerance &&
           std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.row + 1 << " on " << std::hex << c.colour);
    F()->rowSelected[static_cast<size_t>(c.row)] = 1;
    F()->rowColors[static_cast<size_t>(c.row)] = c.colour;
    const QImage image = Paint();
    const QRect cell = F()->DataGrid->CellRect(1, c.row + 1);
    ASSERT_TRUE(cell.isValid());
    ASSERT_EQ(Cell(1, c.row + 1), QString::number(c.row + 1));
    int darkInk = 0;
    int lightInk = 0;
    // The cell without its right grid line and its bottom line.
    for (int y = cell.top(); y < cell.bottom() - 1; ++y) {
      for (int x = cell.left(); x < cell.right(); ++x) {
        const QColor pixel = image.pixelColor(x, y);
        // Around the cell's middle, inside any marker, away from the ellipse's blended edge.
        const QPoint fromMiddle = QPoint(x, y) - cell.center();
        if (std::abs(fromMiddle.x()) <= 3 && std::abs(fromMiddle.y()) <= 3 &&
            pixel.lightness() < 90)
          ++darkInk;
        if (!c.pale && pixel.lightness() > 200) {
          ++lightInk;
          for (const QPoint step : {QPoint(1, 0), QPoint(-1, 0), QPoint(0, 1), QPoint(0, -1)}) {
            const QPoint next = QPoint(x, y) + step;
            if (cell.contains(next)) {
              EXPECT_FALSE(near(image.pixelColor(next), cellDark, 12))
                  << "light ink at " << x - cell.left() << ", " << y - cell.top()
                  << " next to the cell's dark";
            }
          }
        }
      }
    }
    if (c.pale) {
      // Dark digits across the marker's middle.
      EXPECT_GT(darkInk, 3);
    } else {
      EXPECT_GT(lightInk, 8);
    }
    F()->rowSelected[static_cast<size_t>(c.row)] = 0;
  }
}

// The grid asks the charts only for rows that exist: a statistics line, a standard-light row's
// info icon and any click once every row is gone leave the charts as they are.
TEST_F(Grid, ClicksAndStatisticsLinesNeverPlotAbsentRows) {
  Load({2}, 1);
  F()->RefreshRows();
  F()->PlotCIEPoints(-1);
  ASSERT_EQ(F()->cieChart->DataSeries()->Count(), 2);
  bool canSelect = true;
  F()->OnSelect(5, 2, &canSelect);
  EXPECT_EQ(F()->spectrumChart->CurrentDataNo(), 1);
  F()->OnSelect(5, F()->DataGrid->RowCount() - 1, &canSelect);
  EXPECT_EQ(F()->spectrumChart->CurrentDataNo(), 1);

  const int shown = ui::UnscriptedShowings();
  Press(2, 3);  // the standard-light row has no information to edit
  EXPECT_EQ(ui::UnscriptedShowings(), shown);

  F()->measureTable->ClearColumns();
  F()->measureTable->ResetCounts();
  F()->measuredCount = F()->stdLightCount = F()->rowCount = 0;
  F()->RefreshRows();
  Press(0, 0);
  Press(2, 1);  // now the first statistics line
  EXPECT_EQ(F()->cieChart->DataSeries()->Count(), 2);
}

// A rebuild with fewer rows than the current row's number (or with the current row on a
// statistics line past them) makes the last row current, in the grid too, so that the chart
// commands act again; a current row within the rows stays.
TEST_F(Grid, ARebuildWithFewerRowsMakesTheLastRowCurrent) {
  struct Case {
    int statistics, current, rowsAfter, gridRow;
  };
  // With statistics on, the grid alone would keep its highlight on a statistics line; row 8 of
  // six rows is a statistics line.
  const Case cases[] = {{1, 6, 2, 2}, {0, 6, 2, 2}, {1, 8, 6, 6}, {1, 2, 4, 2}, {1, 4, 0, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.statistics << " " << c.current << " " << c.rowsAfter);
    F()->statisticsOn = static_cast<std::uint8_t>(c.statistics);
    Load({6});
    F()->RefreshRows();
    F()->DataGrid->SetCurrent(6, c.current);
    ASSERT_EQ(F()->gridRow, c.current);
    if (c.rowsAfter > 0) {
      Load({c.rowsAfter});
    } else {
      F()->measuredCount = F()->rowCount = 0;
    }
    F()->RefreshRows();
    EXPECT_EQ(F()->gridRow, c.gridRow);
    EXPECT_EQ(F()->DataGrid->Row(), c.gridRow);
    if (c.rowsAfter > 0) {
      EXPECT_EQ(F()->spectrumChart->CurrentDataNo(), c.gridRow - 1);
      F()->CIE1976_BtClick();
      EXPECT_EQ(F()->cieMode, 1);
      F()->CIE1931_BtClick();
    }
  }
}

TEST_F(Grid, GroupTabsScrollTheGridAndSelectionFollowsTheKeys) {
  Load({3});
  F()->RefreshRows();
  F()->lab_cqs->Click();
  EXPECT_EQ(F()->DataGrid->LeftCol(), 5 + 25);
  F()->lab_general->Click();
  EXPECT_EQ(F()->DataGrid->LeftCol(), 5);
  F()->DataGrid->SetCurrent(6, 1);
  QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
  QCoreApplication::sendEvent(F()->DataGrid, &down);
  EXPECT_EQ(F()->gridRow, 2);
  EXPECT_EQ(F()->spectrumChart->CurrentDataNo(), 1);
}

TEST_F(Grid, ABoxClickKeepsTheChartsOnTheCurrentRow) {
  Load({3});
  for (int r = 0; r < 3; ++r) {
    SetValue(r, 0, 0.30f + 0.02f * static_cast<float>(r));
    SetValue(r, 1, 0.32f + 0.02f * static_cast<float>(r));
  }
  F()->RefreshRows();
  F()->DataGrid->SetCurrent(6, 3);
  ASSERT_EQ(F()->gridRow, 3);
  for (int boxRow : {1, 0}) {  // a row's box, then the header's
    Press(0, boxRow);
    const chart::Series* samples = F()->cctChart->SampleSeries();
    ASSERT_EQ(samples->Count(), 1) << boxRow;
    EXPECT_FLOAT_EQ(static_cast<float>(samples->Point(0).x), 0.34f) << boxRow;
    EXPECT_EQ(F()->spectrumChart->CurrentDataNo(), 2) << boxRow;
  }
}

}  // namespace

namespace {

// Before anything is loaded the grid shows one blank row; none of its cells is highlighted as
// the current one, while a loaded row's current cell is.
TEST_F(Grid, TheEmptyGridShowsNoSelectedCell) {
  ui::TStringGrid* grid = F()->DataGrid;
  const QImage empty = Paint();
  const QRect current = grid->CellRect(grid->Col(), grid->Row());
  ASSERT_GE(grid->Row(), grid->FixedRows());
  EXPECT_EQ(At(empty, current.left() + 3, current.top() + 3), grid->Color());
  Load({1});
  const QImage loaded = Paint();
  const QRect now = grid->CellRect(grid->Col(), grid->Row());
  EXPECT_NE(At(loaded, now.left() + 3, now.top() + 3), grid->Color());
}

}  // namespace
