#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QStandardPaths>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "app/core/program_paths.h"
#include "app/dialogs/FolderSel.h"
#include "app/dialogs/Option.h"
#include "app/dialogs/TCustMessageBox.h"
#include "app/forms/forms.h"
#include "app/main_window/History.h"
#include "app/main_window/export_files.h"
#include "app/tests/scoped_forms.h"
#include "app/tests/scoped_home.h"
#include "colour/color_result.h"
#include "components/TCIE.h"
#include "components/TColorCorTemp.h"
#include "components/TCustBtn.h"
#include "components/THistogram.h"
#include "components/TSpectrum.h"
#include "components/TTM30Histogram.h"
#include "dataset/csv_file.h"
#include "dataset/data_helpers.h"
#include "dataset/limits.h"
#include "dataset/measure_table.h"
#include "dataset/tests/meter_file_writer.h"
#include "dataset/version.h"
#include "platform/ui/click_label.h"
#include "platform/ui/dialog_runner.h"
#include "platform/ui/screen.h"
#include "platform/ui/speed_button.h"
#include "platform/ui/timer.h"
#include "testing/pinned_time_zone.h"
#include "testing/temp_folder.h"

namespace fs = std::filesystem;

namespace {

constexpr double kNoon = 1704967502;  // 2024-01-11 10:05:02 UTC

std::string ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteBytes(const fs::path& path, const std::string& bytes) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}

const std::string kPngBytes = std::string("\x89PNG\r\n\x1a\n", 8) + std::string(100, '\x07');

// A meter file the folder picker lists: written on one line, so that its first line is long.
MeterFile PickableFile(const std::string& product, int points, double level) {
  MeterFile file;
  file.lineEnd = "";
  file.header[0].second = "\"" + product + "\"";
  for (int p = 0; p < points; ++p) {
    MeterPoint point;
    point.timestamp = std::to_string(1700000000 + p);
    point.lux = std::to_string(100 * (p + 1));
    point.spectrum = LampSpectrum(level * (p + 1), 500 + 20 * p);
    file.points.push_back(point);
  }
  return file;
}

// What the data set shows; equal snapshots mean nothing changed.
struct Snapshot {
  int measured, stdLights, rows, files, tableRows;
  std::uint8_t present;
  std::vector<float> params;
  std::vector<std::u16string> names, products;
  std::array<std::uint8_t, 1000> selected;
  bool operator==(const Snapshot&) const = default;
};

class FileCommands : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(tmp_ / "program");
    fs::create_directories(tmp_ / "export");
    fs::create_directories(tmp_ / "meter");
    SetProgramFolderForTest(tmp_ / "program");
    SetUserConfigFolderForTest(tmp_ / "user");
    ui::SetScreenSizeOverride(QSize(1366, 768));
    forms_.Make(HistoryForm);
    forms_.Make(OptionForm);
    forms_.Make(FolderSelect);
    forms_.Make(MessageForm);
    OptionForm->LoadAndApplyTexts();
    OptionForm->path_edit->setText(QString::fromStdString((tmp_ / "export").string()));
    F()->setEnabled(true);
    F()->measureTable->SetDecimalSeparator('.');
    F()->uiTexts[kNoSelectionText] = "Nothing selected";
    F()->nothingToSaveText = "Nothing to save";
    F()->clearAllTitleText = "Clear all?";
    F()->clearAllMsgText = "Clear";
    F()->currentTime = [this] { return now_; };
  }
  void TearDown() override {
    forms_.FreeAll();
    ui::ClearScreenSizeOverride();
    ui::ClearScripts();
    SetProgramFolderForTest(std::nullopt);
    SetUserConfigFolderForTest(std::nullopt);
  }
  THistoryForm* F() const { return HistoryForm; }
  // The user presses tool button tag.
  void Press(int tag) const { F()->ToolButtonClick(F()->toolButtons[static_cast<size_t>(tag)]); }

  // The options dialog's chosen lights: (index in the table, lux).
  void ChooseLights(const std::vector<std::pair<int, int>>& lights) {
    OptionForm->lstBox_UseStdIllumiant->clear();
    for (size_t i = 0; i < lights.size(); ++i) {
      OptionForm->stdLightIds[i] = lights[i].first;
      OptionForm->stdLightLux[i] = lights[i].second;
      OptionForm->lstBox_UseStdIllumiant->addItem(QString("light %1").arg(i));
    }
    OptionForm->stdLightCount = static_cast<int>(lights.size());
  }

  // Writes the meter files into the picker's folder and loads the ticked ones through tool
  // button 0 (all of them when ticks is empty).
  void NewFiles(const std::vector<std::pair<std::string, std::string>>& files,
                std::vector<int> ticks = {}, bool catchBox = false) {
    for (const auto& [name, text] : files) WriteBytes(tmp_ / "meter" / name, text);
    FolderSelect->FillTree(tmp_ / "meter");
    if (ticks.empty()) {
      for (int i = 0; i < FolderSelect->CheckListBox->count(); ++i) ticks.push_back(i);
    }
    for (int i : ticks) FolderSelect->CheckListBox->item(i)->setCheckState(Qt::Checked);
    ui::PushModalScript([](QDialog&) { FolderSelect->buttons[1]->titleLabel()->Click(); });
    if (catchBox) CatchBox();
    Press(0);
  }
  // count meter files of one point each, named in the picker's order (f0000.TXT, f0001.TXT, ...).
  static std::vector<std::pair<std::string, std::string>> NumberedFiles(int count) {
    std::vector<std::pair<std::string, std::string>> texts;
    for (int f = 0; f < count; ++f) {
      const QString name = QStringLiteral("f%1.TXT").arg(f, 4, 10, QLatin1Char('0'));
      texts.emplace_back(name.toStdString(),
                         MeterFileText(PickableFile("Lamp " + std::to_string(f), 1, 1 + f % 7)));
    }
    return texts;
  }
  void LoadMeasured(int files, int points = 1) {
    std::vector<std::pair<std::string, std::string>> texts;
    for (int f = 0; f < files; ++f) {
      texts.emplace_back("f" + std::to_string(f) + ".TXT",
                         MeterFileText(PickableFile("Lamp " + std::to_string(f), points, f + 1)));
    }
    NewFiles(texts);
  }

  // Answers the next program message box with its confirming button.
  static void Confirm() {
    ui::PushModalScript([](QDialog&) { MessageForm->button1->titleLabel()->Click(); });
  }
  // Tool button 16, confirmed where it asks (with measured rows).
  void ClearAll() const {
    if (F()->measuredCount > 0) Confirm();
    Press(16);
    EXPECT_EQ(F()->measuredCount, 0);
  }
  // Records the next platform box.
  void CatchBox() {
    ui::PushModalScript([this](QDialog& dialog) {
      auto* box = qobject_cast<QMessageBox*>(&dialog);
      ASSERT_NE(box, nullptr);
      boxCaption_ = box->windowTitle();
      boxText_ = box->text();
    });
  }
  void Open(const fs::path& path) {
    ui::PushFileScript([path, this](const ui::FileRequest& request) {
      lastRequest_ = request;
      return QString::fromStdString(path.string());
    });
    Press(1);
  }
  void Save(const fs::path& path) {
    ui::PushFileScript([path, this](const ui::FileRequest& request) {
      lastRequest_ = request;
      return QString::fromStdString(path.string());
    });
    Press(3);
  }
  fs::path Export() {
    Confirm();
    Press(2);
    const bool multiple = CountNonZero(F()->rowSelected.data(), F()->measuredCount) >= 2;
    return tmp_ / "export" / ExportFolderName(multiple, now_);
  }
  void SelectAll() {
    for (int r = 0; r < F()->measuredCount; ++r) F()->rowSelected[static_cast<size_t>(r)] = 1;
  }

  Snapshot Snap() const {
    Snapshot s{F()->measuredCount,
               F()->stdLightCount,
               F()->rowCount,
               F()->measureTable->GetFileCount(),
               F()->measureTable->GetRowCount(),
               F()->dataPresent,
               {},
               F()->rowFileNames,
               {},
               F()->rowSelected};
    for (int r = 0; r < F()->rowCount; ++r) s.params.push_back(F()->paramTable.Row(r)[5]);
    if (const auto* c = F()->measureTable->GetColumn(kColProductName)) s.products = *c;
    return s;
  }
  float Lux(int row) const { return F()->paramTable.Row(row)[kParamLux]; }

  test_support::TempFolder folder_{"dovo_files"};
  const fs::path tmp_ = folder_.Root();
  app_test::ScopedForms forms_;
  double now_ = kNoon;
  QString boxCaption_, boxText_;
  ui::FileRequest lastRequest_;
};

TEST_F(FileCommands, StandardLightAtThousandLux) {
  ChooseLights({{0, 1000}});
  F()->AddStandardLightRows();
  ASSERT_EQ(F()->rowCount, 1);
  ASSERT_EQ(F()->stdLightCount, 1);
  const float* params = F()->paramTable.Row(0);
  EXPECT_EQ(params[kParamLux], 1000.0f);
  EXPECT_EQ(params[kParamFootCandle], 92.90304f);
  for (int j = 54; j < 57; ++j) EXPECT_EQ(params[j], kMissingValue);
  EXPECT_EQ(F()->colorResult[kParamLux], 1000.0);
  // The stored spectrum is the light itself at 1000 lx.
  std::vector<double> spectrum(F()->spectraTable.Row(0), F()->spectraTable.Row(0) + 401);
  ColorResult again{};
  ComputeColorResult(F()->wavelengthsDouble.data(), spectrum.data(), 401, 0, &again);
  EXPECT_NEAR(again[kParamLux], 1000.0, 1000.0 * 1e-5);
  EXPECT_NEAR(params[kParamPpfd] / again[kParamPpfd], 1.0, 1e-5);
}

TEST_F(FileCommands, LightsFollowTheMeasuredRowsOfEveryProducer) {
  ChooseLights({{0, 1000}, {3, 250}});
  LoadMeasured(2);
  ASSERT_EQ(F()->measuredCount, 2);
  EXPECT_EQ(F()->rowCount, 4);
  EXPECT_EQ(Lux(2), 1000.0f);
  EXPECT_EQ(Lux(3), 250.0f);
  // Named after the lights the rows were computed from, as the options dialog words them.
  EXPECT_EQ(F()->DataGrid->Cell(THistoryForm::kNameColumn, 3), "Source: A   lux:1000");
  EXPECT_EQ(F()->DataGrid->Cell(THistoryForm::kNameColumn, 4), "Source: D50   lux:250");

  SelectAll();
  const fs::path folder = Export();
  const fs::path csv = folder / (folder.filename().string() + ".csv");
  const fs::path dat = tmp_ / "set.dat";
  Save(dat);
  ASSERT_TRUE(fs::exists(dat));

  ChooseLights({{5, 400}});
  Open(csv);
  EXPECT_EQ(F()->measuredCount, 2);
  EXPECT_EQ(F()->rowCount, 3);
  EXPECT_EQ(Lux(2), 400.0f);

  ChooseLights({{1, 10}, {2, 20}, {4, 40}});
  Open(dat);
  EXPECT_EQ(F()->measuredCount, 2);
  EXPECT_EQ(F()->rowCount, 5);
  EXPECT_EQ(Lux(4), 40.0f);

  // The options command computes them again after the dialog closes.
  ui::PushModalScript([](QDialog& dialog) {
    OptionForm->lstBox_UseStdIllumiant->clear();
    OptionForm->stdLightIds[0] = 6;
    OptionForm->stdLightLux[0] = 77;
    OptionForm->lstBox_UseStdIllumiant->addItem("one");
    dialog.accept();
  });
  Press(13);
  // The dialog reloads Config.dat when the options apply; what the command computed stays.
  EXPECT_EQ(F()->measuredCount, 2);
  EXPECT_EQ(F()->rowCount, 3);
  EXPECT_EQ(Lux(2), 77.0f);
}

TEST_F(FileCommands, LightsTheTablesRefuseAreLeftOut) {
  // A parameter table wider than the parameter rows refuses every light.
  F()->paramTable.Init(-1, -1, -1, F()->paramCount + 1, 0, -1, true);
  ChooseLights({{0, 1000}, {5, 250}});
  F()->AddStandardLightRows();
  EXPECT_EQ(F()->stdLightCount, 0);
  EXPECT_EQ(F()->rowCount, F()->measuredCount);
  EXPECT_EQ(F()->paramTable.UsedRows(), 0);
}

TEST_F(FileCommands, LightsStayWithinTheRowArrays) {
  CMeasureTable& table = *F()->measureTable;
  std::vector<float> row(57, 1.0f), spectrum(401, 1.0f);
  for (int r = 0; r < 999; ++r) {
    ASSERT_TRUE(table.AddDeviceMeasurement(r, false, 0, -999, -999, -999, -999, -999, "KVT"));
    ASSERT_TRUE(F()->paramTable.PutRow(row, r));
    ASSERT_TRUE(F()->spectraTable.PutRow(spectrum, r));
  }
  F()->measuredCount = 999;
  std::vector<std::pair<int, int>> lights;
  for (int i = 0; i < 20; ++i) lights.emplace_back(i, 100 + i);
  ChooseLights(lights);
  F()->AddStandardLightRows();
  EXPECT_EQ(F()->rowCount, 1000);
  EXPECT_EQ(F()->stdLightCount, 1);
  EXPECT_EQ(Lux(999), 100.0f);
  EXPECT_GE(F()->spectraTable.Capacity(), 1000);
  EXPECT_TRUE(F()->msgShowLabel->text().startsWith("19 "));
  F()->RefreshRows();
  EXPECT_EQ(F()->DataGrid->RowCount(), 1000 + 5);
}

TEST_F(FileCommands, DeleteMovesTheLightsDownAndDeletingAllEmptiesTheGrid) {
  ChooseLights({{0, 1000}, {3, 250}});
  LoadMeasured(1, 5);
  ASSERT_EQ(F()->measuredCount, 5);
  const std::vector<float> before = {Lux(0), Lux(2), Lux(4)};
  F()->rowSelected[1] = F()->rowSelected[3] = 1;

  // Cancelled: nothing happens.
  ui::PushModalScript([](QDialog&) { MessageForm->button0->titleLabel()->Click(); });
  Press(4);
  EXPECT_EQ(F()->measuredCount, 5);

  Confirm();
  Press(4);
  EXPECT_EQ(F()->measuredCount, 3);
  EXPECT_EQ(F()->rowCount, 5);
  EXPECT_EQ((std::vector<float>{Lux(0), Lux(1), Lux(2)}), before);
  EXPECT_EQ(Lux(3), 1000.0f);
  EXPECT_EQ(Lux(4), 250.0f);
  EXPECT_FALSE(AnyNonZero(F()->rowSelected.data(), 1000));
  EXPECT_EQ(F()->measureTable->GetRowCount(), 3);
  EXPECT_EQ(F()->cieChart->DataSeries()->Count(), 3);  // the deleted rows' points are gone

  // Nothing selected: the notice, nothing deleted.
  Press(4);
  EXPECT_EQ(F()->msgShowLabel->text(), "Nothing selected");
  EXPECT_EQ(F()->measuredCount, 3);

  const int seriesBefore = F()->spectrumChart->SeriesNumber();
  SelectAll();
  Confirm();
  Press(4);
  EXPECT_EQ(F()->measuredCount, 0);
  EXPECT_EQ(F()->rowCount, 0);
  EXPECT_EQ(F()->DataGrid->RowCount(), 5);
  EXPECT_EQ(F()->spectrumChart->SeriesNumber(), seriesBefore);
}

// What the charts of one row draw: the spectrum curve, the CCT chart's sample, the CRI bars and
// the TM-30 bars.
struct OneRowDrawing {
  std::vector<double> curve, sample, cri, tm30;
  QString criCaption;
  bool operator==(const OneRowDrawing&) const = default;
};

std::vector<double> Ys(const chart::Series& series) {
  std::vector<double> ys;
  for (const chart::ChartPoint& p : series.Points()) ys.push_back(p.y);
  return ys;
}

OneRowDrawing Drawn() {
  OneRowDrawing d{Ys(*HistoryForm->spectrumChart->ColorSeries()),
                  {},
                  {},
                  Ys(*HistoryForm->tm30Chart->Bars()),
                  HistoryForm->histogram->Caption().text};
  for (const chart::ChartPoint& p : HistoryForm->cctChart->SampleSeries()->Points())
    d.sample.insert(d.sample.end(), {p.x, p.y});
  for (const chart::ChartPoint& p : HistoryForm->histogram->Bars()->Points()) d.cri.push_back(p.x);
  return d;
}

// After a delete that leaves rows, the spectrum, CRI, CCT and TM-30 charts show the row the grid
// highlights: the current one while it is kept, else the kept row that took its place, else the
// last row; and the chart commands act on it.
TEST_F(FileCommands, DeleteShowsTheCurrentRowOnTheOneRowCharts) {
  struct Case {
    const char* what;
    int lights, current;
    std::vector<int> deleted;
    int gridRow, shows;  // shows: the row of the loaded set the charts draw
  } cases[] = {
      {"the current last of five", 0, 5, {4}, 4, 3},
      {"rows before the current", 0, 4, {0, 1}, 2, 3},
      {"rows before and after the current", 0, 3, {0, 4}, 2, 2},
      {"rows after the current", 0, 2, {3, 4}, 2, 1},
      {"the current and the row before", 0, 4, {2, 3}, 3, 4},
      {"the current and every row after", 0, 3, {2, 3, 4}, 2, 1},
      {"a standard light stays current", 1, 6, {0}, 5, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ClearAll();
    ChooseLights(c.lights > 0 ? std::vector<std::pair<int, int>>{{0, 1000}}
                              : std::vector<std::pair<int, int>>{});
    LoadMeasured(1, 5);
    ASSERT_EQ(F()->rowCount, 5 + c.lights);
    std::vector<OneRowDrawing> rows;
    for (int g = 1; g <= F()->rowCount; ++g) {
      F()->DataGrid->SetCurrent(6, g);
      rows.push_back(Drawn());
      if (g > 1) {
        ASSERT_FALSE(rows[static_cast<size_t>(g - 1)] == rows[static_cast<size_t>(g - 2)]);
      }
    }
    F()->DataGrid->SetCurrent(6, c.current);
    for (int r : c.deleted) F()->rowSelected[static_cast<size_t>(r)] = 1;
    Confirm();
    Press(4);
    ASSERT_EQ(F()->measuredCount, 5 - static_cast<int>(c.deleted.size()));

    EXPECT_EQ(F()->gridRow, c.gridRow);
    EXPECT_EQ(F()->DataGrid->Row(), c.gridRow);
    EXPECT_EQ(F()->spectrumChart->CurrentDataNo(), c.gridRow - 1);
    EXPECT_TRUE(Drawn() == rows[static_cast<size_t>(c.shows)]);
    F()->IEC_BtClick();
    EXPECT_EQ(F()->cctChartMode, 1);
    F()->ANSI_BtClick();
  }
}

// Counts the paints a widget gets.
class PaintCounter : public QObject {
 public:
  explicit PaintCounter(QWidget* widget) { widget->installEventFilter(this); }
  int paints = 0;

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) ++paints;
    return false;
  }
};

TEST_F(FileCommands, ClearAllAsksAndEmptiesEverything) {
  LoadMeasured(2);
  F()->rowSelected[0] = 1;
  const Snapshot before = Snap();
  // Cancelled, or the box closed: nothing is cleared.
  for (const ui::ModalScript& answer :
       std::vector<ui::ModalScript>{[](QDialog&) { MessageForm->button0->titleLabel()->Click(); },
                                    [](QDialog& dialog) { dialog.close(); }}) {
    ui::PushModalScript(answer);
    Press(16);
    EXPECT_EQ(MessageForm->messageLabel->text(), "Clear all?");
    EXPECT_EQ(MessageForm->windowTitle(), "Clear");
    EXPECT_TRUE(Snap() == before);
  }

  // The charts lose the cleared rows at once, not at their next repaint.
  F()->show();
  QCoreApplication::processEvents();
  ASSERT_GT(F()->tm30Chart->Bars()->Count(), 0);
  ASSERT_GT(F()->cctChart->SampleSeries()->Count(), 0);
  ASSERT_TRUE(F()->spectrumChart->ColorSeries()->active);
  PaintCounter spectrum(F()->spectrumChart), cct(F()->cctChart), tm30(F()->tm30Chart);
  Confirm();
  Press(16);
  EXPECT_EQ(ui::PendingScripts(), 0);
  EXPECT_EQ(F()->measuredCount, 0);
  EXPECT_EQ(F()->rowCount, 0);
  EXPECT_EQ(F()->dataPresent, 0);
  EXPECT_EQ(F()->measureTable->GetFileCount(), 0);
  EXPECT_TRUE(F()->rowFileNames.empty());
  EXPECT_FALSE(AnyNonZero(F()->rowSelected.data(), 1000));
  EXPECT_EQ(F()->spectraTable.UsedRows(), 0);
  EXPECT_EQ(F()->tm30Chart->Bars()->Count(), 0);
  EXPECT_EQ(F()->cctChart->SampleSeries()->Count(), 0);
  EXPECT_FALSE(F()->spectrumChart->ColorSeries()->active);
  QCoreApplication::processEvents();
  EXPECT_GT(spectrum.paints, 0);
  EXPECT_GT(cct.paints, 0);
  EXPECT_GT(tm30.paints, 0);

  // With no measured row there is nothing to lose: no question.
  Press(16);
  EXPECT_EQ(ui::UnscriptedShowings(), 0);
}

// Escape or the close box on the picker after an earlier OK loads nothing: the rows on screen,
// a live measurement among them, stay.
TEST_F(FileCommands, PickerLeftWithEscapeOrTheCloseBoxKeepsTheRows) {
  LoadMeasured(2);
  ASSERT_TRUE(FolderSelect->IsAccepted());
  ASSERT_TRUE(
      F()->measureTable->AddDeviceMeasurement(2, false, kNoon, 25, 50, -999, -999, -999, "KVZ"));
  F()->rowFileNames.emplace_back();
  F()->measuredCount = 3;
  const Snapshot before = Snap();
  for (const ui::ModalScript& leave : std::vector<ui::ModalScript>{
           [](QDialog& dialog) {
             QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
             QCoreApplication::sendEvent(&dialog, &escape);
           },
           [](QDialog& dialog) { dialog.close(); }}) {
    for (int i = 0; i < FolderSelect->CheckListBox->count(); ++i)
      FolderSelect->CheckListBox->item(i)->setCheckState(Qt::Checked);
    ui::PushModalScript(leave);
    Press(0);
    EXPECT_FALSE(FolderSelect->IsAccepted());
    EXPECT_TRUE(Snap() == before);
  }
}

// The choosers start in the documents folder, then where the last file was chosen, never in the
// program's folder; a project is never saved over one of the program's settings files.
TEST_F(FileCommands, ChoosersStartAwayFromTheSettingsFilesAndSavingOverThemIsRefused) {
  const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  const QString first = QFileInfo(documents).isDir() ? documents : QDir::homePath();
  LoadMeasured(2);
  const fs::path dat = tmp_ / "projects" / "two.dat";
  fs::create_directories(dat.parent_path());
  Save(dat);
  EXPECT_EQ(lastRequest_.folder, first);
  ASSERT_TRUE(fs::exists(dat));
  Open(dat);
  EXPECT_EQ(lastRequest_.folder, QString::fromStdString(dat.parent_path().string()));

  WriteBytes(tmp_ / "program" / "Config.dat", "options");
  WriteBytes(tmp_ / "user" / "Setting.dat", "map");
  const std::string program = (tmp_ / "program").string();
  struct Case {
    fs::path target;
    bool refused;
  } cases[] = {
      {tmp_ / "program" / "Config.dat", true},
      {tmp_ / "program" / "ConfigPro.dat", true},  // not written yet: refused all the same
      {tmp_ / "program" / "Setting.dat", true},
      {tmp_ / "program" / "." / "Config.dat", true},
      {tmp_ / "projects" / ".." / "program" / "Config.dat", true},
      {tmp_ / "user" / "Setting.dat", true},
      {tmp_ / "program" / "config.dat", false},
      {tmp_ / "program" / "Project.dat", false},
      {tmp_ / "projects" / "Config.dat", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.target.string());
    const std::string old = fs::exists(c.target) ? ReadBytes(c.target) : std::string("none");
    boxCaption_.clear();
    boxText_.clear();
    if (c.refused) CatchBox();
    Save(c.target);
    EXPECT_EQ(ui::PendingScripts(), 0);
    if (c.refused) {
      EXPECT_EQ(boxCaption_, "Save error");
      EXPECT_TRUE(boxText_.contains(QString::fromStdString(c.target.string())));
      EXPECT_EQ(fs::exists(c.target) ? ReadBytes(c.target) : std::string("none"), old);
    } else {
      EXPECT_TRUE(boxCaption_.isEmpty());
      EXPECT_NE(ReadBytes(c.target), old);
    }
  }
  EXPECT_EQ(ReadBytes(tmp_ / "program" / "Config.dat"), "options");
  EXPECT_EQ(ReadBytes(tmp_ / "user" / "Setting.dat"), "map");
}

// Left with Exit after the chosen lights were changed, the options dialog lists its saved
// choice again; the rows computed from the changed choice keep names that say what they hold.
TEST_F(FileCommands, LightRowsLeftWithExitAreNamedAfterWhatTheyHold) {
  ChooseLights({{0, 1000}});
  ASSERT_TRUE(OptionForm->SaveConfig());
  LoadMeasured(1);
  ASSERT_EQ(F()->DataGrid->Cell(THistoryForm::kNameColumn, 2), "Source: A   lux:1000");
  ui::PushModalScript([](QDialog&) {
    OptionForm->lstBox_UseStdIllumiant->clear();
    OptionForm->stdLightIds[0] = 5;
    OptionForm->stdLightLux[0] = 500;
    OptionForm->lstBox_UseStdIllumiant->addItem("Source: D65   lux:500");
    OptionForm->lab_exitClick(nullptr);
  });
  Press(13);
  ASSERT_EQ(OptionForm->lstBox_UseStdIllumiant->item(0)->text(), "Source: A   lux:1000");
  ASSERT_EQ(F()->rowCount, 2);
  EXPECT_EQ(Lux(1), 500.0f);
  EXPECT_EQ(F()->DataGrid->Cell(THistoryForm::kNameColumn, 2), "Source: D65   lux:500");
}

// A load shows its first rows, wherever the rows before were scrolled to.
TEST_F(FileCommands, LoadsShowTheFirstRows) {
  LoadMeasured(1, 3);
  const fs::path dat = tmp_ / "three.dat";
  Save(dat);
  for (const char* what : {"meter files", "project file"}) {
    SCOPED_TRACE(what);
    fs::remove_all(tmp_ / "meter");
    LoadMeasured(1, 40);
    F()->DataGrid->SetTopRow(F()->DataGrid->MaxTopRow());
    ASSERT_GT(F()->DataGrid->TopRow(), 30);
    if (std::string(what) == "meter files") {
      fs::remove_all(tmp_ / "meter");
      LoadMeasured(1, 3);
    } else {
      Open(dat);
    }
    ASSERT_EQ(F()->measuredCount, 3);
    EXPECT_EQ(F()->DataGrid->TopRow(), 1);
    EXPECT_FALSE(F()->DataGrid->CellRect(5, 1).isEmpty());
  }
}

TEST_F(FileCommands, OpenChoosesByExtensionAndRefusalsChangeNothing) {
  LoadMeasured(2);
  SelectAll();
  const fs::path folder = Export();
  const fs::path csv = folder / (folder.filename().string() + ".csv");
  const fs::path dat = tmp_ / "good.dat";
  Save(dat);
  EXPECT_EQ(lastRequest_.filter, "Data File(*.dat)|*.dat");
  EXPECT_EQ(lastRequest_.defaultSuffix, "dat");
  const std::string datBytes = ReadBytes(dat);
  const std::string csvBytes = ReadBytes(csv);

  // Accepted names: the extension in any case.
  for (const char* name : {"a.dat", "b.DAT"}) {
    WriteBytes(tmp_ / name, datBytes);
    ClearAll();
    Open(tmp_ / name);
    EXPECT_EQ(lastRequest_.defaultSuffix, "csv");
    EXPECT_EQ(
        lastRequest_.filter,
        "Usable Files(*.csv and *.dat)|*.csv;*.dat|Data File(*.dat)|*.dat|CSV File(*.csv)|*.csv");
    EXPECT_EQ(F()->measuredCount, 2) << name;
    EXPECT_EQ(F()->dataPresent, 1) << name;
  }
  for (const char* name : {"c.csv", "d.Csv"}) {
    WriteBytes(tmp_ / name, csvBytes);
    ClearAll();
    Open(tmp_ / name);
    EXPECT_EQ(F()->measuredCount, 2) << name;
  }

  F()->rowSelected[1] = 1;
  const Snapshot before = Snap();
  auto le32 = [](std::uint32_t v) { return std::string(reinterpret_cast<const char*>(&v), 4); };
  std::string truncated = datBytes.substr(0, datBytes.size() - 100);
  std::string wideC = datBytes;
  wideC.replace(4, 4, le32(58));
  std::string manyFiles = datBytes;
  manyFiles.replace(69, 4, le32(5000));
  std::string longText = datBytes;
  longText.replace(69 + 4 + 4 * 2, 4, le32(1u << 30));
  std::string notExport = csvBytes;
  notExport.replace(0, notExport.find('\r'), "Veltrano Lumen V1.0.0");
  struct Case {
    std::string name, bytes;
    QString caption, text;
  };
  const QString refusedDat = "DE-ZE not support this .dat file format, please check it.";
  const std::vector<Case> cases = {
      {"t.dat", truncated, "Open error", refusedDat},
      {"c58.dat", wideC, "Open error", refusedDat},
      {"f5000.dat", manyFiles, "Open error", refusedDat},
      {"long.DAT", longText, "Open error", refusedDat},
      {"x.csv", notExport, "Load error", "The .csv file file format not correct, please check it."},
      {"data.txt", csvBytes, "Open error", ""},
      {"noext", datBytes, "Open error", ""},
      {"missing.dat", "", "Open error", ""},
  };
  for (const Case& c : cases) {
    if (c.name != "missing.dat") WriteBytes(tmp_ / c.name, c.bytes);
    boxCaption_.clear();
    boxText_.clear();
    CatchBox();
    Open(tmp_ / c.name);
    EXPECT_EQ(boxCaption_, c.caption) << c.name;
    if (!c.text.isEmpty()) {
      EXPECT_EQ(boxText_, c.text) << c.name;
    } else {
      EXPECT_TRUE(boxText_.contains(QString::fromStdString(c.name)))
          << c.name << boxText_.toStdString();
    }
    EXPECT_TRUE(Snap() == before) << c.name;
  }
  // A cancelled chooser does nothing at all.
  ui::PushFileScript([](const ui::FileRequest&) { return QString(); });
  Press(1);
  EXPECT_TRUE(Snap() == before);
}

TEST_F(FileCommands, ExportWritesTheFolderCsvAndNumberedPhotos) {
  LoadMeasured(3);
  const fs::path photo = tmp_ / "photos" / "lamp.png";
  WriteBytes(photo, kPngBytes);
  F()->measureTable->SetFileValue(kColProductPhoto, 2, photo.u16string());

  // Nothing selected: the notice, nothing written.
  Press(2);
  EXPECT_EQ(F()->msgShowLabel->text(), "Nothing selected");
  EXPECT_TRUE(fs::is_empty(tmp_ / "export"));

  F()->rowSelected[0] = 1;
  const fs::path single = Export();
  EXPECT_EQ(single.filename().string().rfind("single-", 0), 0u);
  // A refused box writes nothing.
  F()->rowSelected[2] = 1;
  ui::PushModalScript([](QDialog&) { MessageForm->button0->titleLabel()->Click(); });
  Press(2);
  EXPECT_EQ(std::distance(fs::directory_iterator(tmp_ / "export"), {}), 1);

  const fs::path folder = Export();
  const std::string name = folder.filename().string();
  EXPECT_EQ(name.rfind("multiple-", 0), 0u);
  const std::string csv = ReadBytes(folder / (name + ".csv"));
  EXPECT_EQ(csv.substr(0, csv.find('\n') + 1),
            std::string(kCsvTitle) + std::string(kVersionText) + "\r\n");
  // The third file is the second one exported.
  EXPECT_EQ(ReadBytes(folder / (name + "-2.PNG")), kPngBytes);
  EXPECT_FALSE(fs::exists(folder / (name + "-3.PNG")));

  // The same second finds its folder taken: an export error, and the first export stays whole.
  boxCaption_.clear();
  Confirm();
  CatchBox();
  Press(2);
  EXPECT_EQ(boxCaption_, "Export error");
  EXPECT_TRUE(boxText_.contains(QString::fromStdString(name))) << boxText_.toStdString();
  EXPECT_EQ(ReadBytes(folder / (name + "-2.PNG")), kPngBytes);
  EXPECT_EQ(ReadBytes(folder / (name + ".csv")), csv);
  EXPECT_EQ(std::distance(fs::directory_iterator(tmp_ / "export"), {}), 2);

  // The import finds the photo under the CSV's own numbering.
  Open(folder / (name + ".csv"));
  ASSERT_EQ(F()->measuredCount, 2);
  const auto* photos = F()->measureTable->GetColumn(kColProductPhoto);
  ASSERT_EQ(photos->size(), 2u);
  EXPECT_TRUE((*photos)[0].empty());
  EXPECT_EQ(fs::path((*photos)[1]).filename(), name + "-2.PNG");
}

// Rows with and without flicker: in the CSV every value stands under its own row number, the
// statistics count only the values, and opening the CSV puts every value back on its row. The
// notice names the folder the export made.
TEST_F(FileCommands, ExportedValuesStayWithTheirRowsThroughTheCsv) {
  MeterFile file = PickableFile("Lamp", 4, 1);
  for (int p = 1; p < 4; ++p) {
    file.points[static_cast<size_t>(p)].flickerPercent = std::to_string(10 + p);
    file.points[static_cast<size_t>(p)].flickerIndex = "0.0" + std::to_string(p);
    file.points[static_cast<size_t>(p)].flickerFrequency = std::to_string(100 + p);
  }
  NewFiles({{"flicker.TXT", MeterFileText(file)}});
  ASSERT_EQ(F()->measuredCount, 4);
  constexpr int kFlickerColumns[] = {kParamFlickerPercent, kParamFlickerIndex,
                                     kParamFlickerFrequency};
  std::vector<std::vector<float>> before(4);
  for (int r = 0; r < 4; ++r) {
    for (int j : kFlickerColumns)
      before[static_cast<size_t>(r)].push_back(F()->paramTable.Row(r)[j]);
  }
  ASSERT_EQ(before[0], (std::vector<float>{-999.0f, -999.0f, -999.0f}));
  ASSERT_EQ(before[2][0], 12.0f);

  SelectAll();
  F()->exportFolderText = QStringLiteral("Exported to:");
  const fs::path folder = Export();
  EXPECT_EQ(F()->msgShowLabel->text(), "Exported to: " + QString::fromStdString(folder.string()));
  const std::string csv = ReadBytes(folder / (folder.filename().string() + ".csv"));
  std::vector<std::string> lines;
  for (size_t start = 0, end; (end = csv.find("\r\n", start)) != std::string::npos; start = end + 2)
    lines.push_back(csv.substr(start, end - start));
  for (int j : kFlickerColumns) {
    SCOPED_TRACE(j);
    // After the version, row numbers and names lines, one line per parameter in order.
    const std::string& line = lines.at(static_cast<size_t>(3 + j));
    std::vector<std::string> fields;
    for (size_t start = 0, end; (end = line.find(',', start)) != std::string::npos; start = end + 1)
      fields.push_back(line.substr(start, end - start));
    ASSERT_EQ(fields.size(), 1u + 4u + 4u) << line;
    EXPECT_EQ(fields[1], "");
    for (int r = 1; r < 4; ++r)
      EXPECT_EQ(fields[static_cast<size_t>(1 + r)],
                F()->DataGrid->Cell(5 + j, r + 1).toStdString());
    // The average is that of the three values.
    const double average = (before[1][0] + before[2][0] + before[3][0]) / 3.0;
    if (j == kParamFlickerPercent) {
      EXPECT_NEAR(std::stod(fields[8]), average, 1e-9);
    }
  }

  Open(folder / (folder.filename().string() + ".csv"));
  ASSERT_EQ(F()->measuredCount, 4);
  for (int r = 0; r < 4; ++r) {
    std::vector<float> after;
    for (int j : kFlickerColumns) after.push_back(F()->paramTable.Row(r)[j]);
    EXPECT_EQ(after, before[static_cast<size_t>(r)]) << "row " << r;
  }
}

TEST_F(FileCommands, ExportFolderNamesPadMonthAndDay) {
  // 2024-01-11 and 2024-11-01 gave the same name without padding.
  const test_support::PinnedTimeZone utc("UTC");
  EXPECT_EQ(ExportFolderName(false, 1704967502), "single-20240111-100502");
  EXPECT_EQ(ExportFolderName(true, 1730419200), "multiple-20241101-000000");
  EXPECT_EQ(ExportFolderName(true, std::nan("")), "");
}

TEST_F(FileCommands, OnlyRegularImageFilesAreCopied) {
  const fs::path p = tmp_ / "photos";
  WriteBytes(p / "text.png", "just text, not a picture");
  WriteBytes(p / "notes.txt", kPngBytes);
  WriteBytes(p / "real.png", kPngBytes);
  WriteBytes(p / "y", kPngBytes);
  fs::create_directories(p / "folder.png");
  ASSERT_EQ(::mkfifo((p / "pipe.png").c_str(), 0600), 0);
  fs::create_symlink(p / "text.png", p / "link.jpg");
  {
    std::ofstream big(p / "big.png", std::ios::binary);
    big << kPngBytes;
  }
  fs::resize_file(p / "big.png", 40u * 1024u * 1024u);
  const std::vector<std::string> paths = {
      "11810" + (p / "real.png").string(),
      (p / "missing.png").string(),
      (p / "pipe.png").string(),
      (p / "folder.png").string(),
      (p / "notes.txt").string(),
      (p / "x.png/../y").string(),
      (p / "text.png").string(),
      (p / "link.jpg").string(),
      (p / "big.png").string(),
  };
  LoadMeasured(static_cast<int>(paths.size()));
  for (size_t i = 0; i < paths.size(); ++i) {
    F()->measureTable->SetFileValue(kColProductPhoto, static_cast<int>(i),
                                    std::u16string(paths[i].begin(), paths[i].end()));
  }
  SelectAll();
  const fs::path folder = Export();
  int files = 0;
  for (const auto& entry : fs::directory_iterator(folder)) {
    EXPECT_EQ(entry.path().extension(), ".csv");
    ++files;
  }
  EXPECT_EQ(files, 1);
  // The "11810" entry marks a row without a photo; the eight others are counted after the
  // folder.
  EXPECT_TRUE(F()->msgShowLabel->text().endsWith(
      " " + QString::fromStdString(folder.string()) +
      "   8 product photos were not copied: not a regular image file"))
      << F()->msgShowLabel->text().toStdString();
  EXPECT_EQ(PhotoExtension("a/b.JpEg"), ".JPEG");
  EXPECT_EQ(PhotoExtension("a.png/../x"), "");
}

TEST_F(FileCommands, ExportFolderMissingOrAFileGivesABox) {
  LoadMeasured(1);
  SelectAll();
  // Whatever already stands at the export folder's name is refused with a box naming it: a
  // folder, or a link that would lead the files out of the chosen folder.
  const std::string name = ExportFolderName(false, now_);
  const fs::path outside = tmp_ / "outside";
  fs::create_directories(outside);
  struct Case {
    const char* what;
    std::function<void(const fs::path&)> make;
  };
  // clang-format off
  const Case cases[] = {
      {"folder", [](const fs::path& at) { fs::create_directories(at / "inside"); }},
      {"link to a folder", [&outside](const fs::path& at) { fs::create_directory_symlink(outside, at); }},
      {"dangling link",
       [this](const fs::path& at) { fs::create_directory_symlink(tmp_ / "gone", at); }},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path at = tmp_ / "export" / name;
    c.make(at);
    boxCaption_.clear();
    Confirm();
    CatchBox();
    Press(2);
    EXPECT_EQ(boxCaption_, "Export error");
    EXPECT_TRUE(boxText_.contains(QString::fromStdString(name))) << boxText_.toStdString();
    EXPECT_TRUE(fs::is_empty(outside));
    EXPECT_FALSE(fs::exists(tmp_ / "gone"));
    fs::remove_all(at);
  }
  for (const fs::path& base : {tmp_ / "nowhere" / "deeper", tmp_ / "plain-file"}) {
    if (base.filename() == "plain-file") WriteBytes(base, "x");
    OptionForm->path_edit->setText(QString::fromStdString(base.string()));
    boxCaption_.clear();
    Confirm();
    CatchBox();
    Press(2);
    EXPECT_EQ(boxCaption_, "Export error") << base;
    EXPECT_FALSE(fs::exists(tmp_ / "nowhere"));
  }
  // No folder in the options: the program's folder, when it can be written.
  OptionForm->path_edit->setText(QString());
  Confirm();
  Press(2);
  EXPECT_TRUE(fs::is_directory(tmp_ / "program" / ExportFolderName(false, now_)));
}

// An installed program's folder cannot be written by its user. Started with no Config.dat, the
// options dialog takes the user's documents folder (made, as a fresh account has none), and the
// first export lands there.
TEST_F(FileCommands, FirstExportOfAProgramInAFolderTheUserCannotWriteLandsInDocuments) {
  ASSERT_NE(::access(app_test::kUnwritableFolder.c_str(), W_OK), 0);
  const app_test::ScopedHome home(tmp_ / "home");
  SetProgramFolderForTest(app_test::kUnwritableFolder);
  OptionForm->LoadAndApplyTexts();
  const fs::path documents = tmp_ / "home" / "Documents";
  EXPECT_EQ(OptionForm->path_edit->text().toStdString(), documents.string());
  LoadMeasured(1);
  SelectAll();
  const int boxes = ui::UnscriptedShowings();
  Confirm();
  Press(2);
  EXPECT_EQ(ui::UnscriptedShowings(), boxes) << "an error box was shown";
  const std::string name = ExportFolderName(false, now_);
  EXPECT_TRUE(fs::is_regular_file(documents / name / (name + ".csv")));
}

TEST_F(FileCommands, NewLoadsTheGoodFilesAndNamesTheBad) {
  LoadMeasured(2);
  F()->rowSelected[1] = 1;
  const Snapshot before = Snap();

  // Accepted with nothing ticked: nothing changes.
  for (int i = 0; i < FolderSelect->CheckListBox->count(); ++i)
    FolderSelect->CheckListBox->item(i)->setCheckState(Qt::Unchecked);
  ui::PushModalScript([](QDialog&) { FolderSelect->buttons[1]->titleLabel()->Click(); });
  Press(0);
  EXPECT_TRUE(Snap() == before);

  // A listed file that no longer loads, beside a good one.
  MeterFile broken = PickableFile("Broken", 1, 1);
  broken.points[0].spectrum[7] = 0;
  std::string brokenText = MeterFileText(broken);
  const size_t at = brokenText.find("\"387\":");
  brokenText.replace(at + 6, 1, "x");
  fs::remove_all(tmp_ / "meter");
  NewFiles({{"bad.TXT", brokenText}, {"good.TXT", MeterFileText(PickableFile("Good", 3, 2))}}, {},
           true);
  EXPECT_EQ(boxCaption_, "Load error");
  EXPECT_TRUE(boxText_.contains("bad.TXT"));
  EXPECT_EQ(F()->measuredCount, 3);
  ASSERT_EQ(F()->rowFileNames.size(), 1u);
  EXPECT_EQ(fs::path(F()->rowFileNames[0]).filename(), "good.TXT");
  EXPECT_FALSE(AnyNonZero(F()->rowSelected.data(), 1000));

  // Only bad files: nothing changes.
  const Snapshot loaded = Snap();
  fs::remove_all(tmp_ / "meter");
  boxCaption_.clear();
  NewFiles({{"bad.TXT", brokenText}}, {}, true);
  EXPECT_EQ(boxCaption_, "Load error");
  EXPECT_TRUE(Snap() == loaded);
}

TEST_F(FileCommands, SaveThenOpenGivesTheSameRowsAndLimitsAreKept) {
  ChooseLights({{0, 500}});
  LoadMeasured(2, 2);
  F()->measureTable->SetFileValue(kColNotes, 2, u"a note, with a comma");
  F()->paramShown[25] = 0;
  const fs::path dat = tmp_ / "set.dat";
  Save(dat);
  // A file that cannot be written: a box naming it, nothing written, the last name kept.
  const fs::path nowhere = tmp_ / "no-folder" / "set.dat";
  CatchBox();
  Save(nowhere);
  EXPECT_EQ(boxCaption_, "Save error");
  EXPECT_TRUE(boxText_.contains(QString::fromStdString(nowhere.string())));
  EXPECT_FALSE(fs::exists(tmp_ / "no-folder"));
  EXPECT_EQ(F()->currentFileName, dat.u16string());
  const std::vector<float> params(F()->paramTable.Row(0), F()->paramTable.Row(0) + 57 * 4);
  const std::vector<float> spectra(F()->spectraTable.Row(0), F()->spectraTable.Row(0) + 401 * 4);
  std::vector<std::u16string> info;
  for (int r = 0; r < 4; ++r) info.push_back(F()->measureTable->GetRowInfoText(r));

  ClearAll();
  ChooseLights({});
  Open(dat);
  ASSERT_EQ(F()->measuredCount, 4);
  EXPECT_EQ(F()->rowCount, 4);
  EXPECT_EQ(std::vector<float>(F()->paramTable.Row(0), F()->paramTable.Row(0) + 57 * 4), params);
  EXPECT_EQ(std::vector<float>(F()->spectraTable.Row(0), F()->spectraTable.Row(0) + 401 * 4),
            spectra);
  for (int r = 0; r < 4; ++r)
    EXPECT_EQ(F()->measureTable->GetRowInfoText(r), info[static_cast<size_t>(r)]);
  EXPECT_EQ(F()->paramShown[25], 0);
  EXPECT_EQ(F()->limitFlags[kCqsShownFlag], 0);
  EXPECT_EQ(F()->currentFileName, dat.u16string());

  // No measured rows, after a clear or after deleting them all: nothing is written, no chooser
  // shown, and the notice says why.
  const fs::path empty = tmp_ / "empty.dat";
  for (const char* how : {"cleared", "all deleted"}) {
    SCOPED_TRACE(how);
    if (std::string(how) == "cleared") {
      ClearAll();
    } else {
      LoadMeasured(1);
      SelectAll();
      Confirm();
      Press(4);
      ASSERT_EQ(F()->dataPresent, 1);
    }
    ASSERT_EQ(F()->measuredCount, 0);
    F()->msgShowLabel->clear();
    ui::PushFileScript(
        [&](const ui::FileRequest&) { return QString::fromStdString(empty.string()); });
    Press(3);
    EXPECT_EQ(ui::PendingScripts(), 1);
    EXPECT_FALSE(fs::exists(empty));
    EXPECT_EQ(F()->msgShowLabel->text(), "Nothing to save");
    ui::ClearScripts();
  }

  // The data set holds no more measured rows than a project file: a thousandth live row is
  // refused, and the full set is saved as it is, without a box.
  CMeasureTable& table = *F()->measureTable;
  std::vector<float> row(57, 1.0f), spectrum(401, 1.0f);
  for (int r = 0; r < kMaxSavedRows; ++r) {
    ASSERT_TRUE(table.AddDeviceMeasurement(r, false, 0, -999, -999, -999, -999, -999, "KVT"));
    ASSERT_TRUE(F()->paramTable.PutRow(row, r));
    ASSERT_TRUE(F()->spectraTable.PutRow(spectrum, r));
  }
  EXPECT_FALSE(
      table.AddDeviceMeasurement(kMaxSavedRows, false, 0, -999, -999, -999, -999, -999, "KVT"));
  F()->measuredCount = F()->rowCount = kMaxSavedRows;
  Save(empty);
  EXPECT_EQ(ui::UnscriptedShowings(), 0);
  EXPECT_TRUE(fs::exists(empty));
  ui::ClearScripts();
}

// Whatever row the grid's cursor was on, an opened file's rows replace the old ones in the CIE
// diagram.
TEST_F(FileCommands, OpenedRowsReplaceTheOldPointsInTheCieDiagram) {
  LoadMeasured(2);
  const fs::path dat = tmp_ / "two.dat";
  Save(dat);
  LoadMeasured(6);
  F()->DataGrid->SetCurrent(6, 6);  // the last of six rows
  ASSERT_EQ(F()->gridRow, 6);
  ASSERT_EQ(F()->cieChart->DataSeries()->Count(), 6);
  Open(dat);
  ASSERT_EQ(F()->measuredCount, 2);
  EXPECT_EQ(F()->cieChart->DataSeries()->Count(), 2);
}

// Every producer of fewer rows than the grid's current row brings the current row back within
// the rows, where the grid's highlight goes too, so that the chart-bar reset and the mode
// buttons, which act on the current row, still take: a load to its first row, the one its
// charts show; fewer standard lights to the last row.
TEST_F(FileCommands, FewerRowsBringTheCurrentRowBackForTheModeButtons) {
  LoadMeasured(6);
  NewFiles({}, {0, 1});
  ASSERT_EQ(F()->measuredCount, 2);
  SelectAll();
  const fs::path exported = Export();
  const fs::path csv = exported / (exported.filename().string() + ".csv");
  const fs::path dat = tmp_ / "two.dat";
  Save(dat);

  struct Case {
    const char* what;
    std::function<void()> produce;
    bool firstRow;  // else the last
  } cases[] = {
      {"a project file", [&] { Open(dat); }, true},
      {"a CSV export", [&] { Open(csv); }, true},
      {"meter files", [&] { NewFiles({}, {0}); }, true},
      {"fewer standard lights",
       [] {
         ui::PushModalScript([](QDialog& dialog) {
           OptionForm->lstBox_UseStdIllumiant->clear();
           dialog.accept();
         });
         HistoryForm->Option_BtClick();
       },
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ClearAll();
    ChooseLights({{0, 1000}, {3, 250}});
    NewFiles({}, {0, 1, 2, 3});
    ASSERT_EQ(F()->rowCount, 6);
    F()->DataGrid->SetCurrent(6, 6);
    ASSERT_EQ(F()->gridRow, 6);
    F()->cctChartMode = 1;  // the chart-bar reset puts it back

    c.produce();
    ASSERT_LT(F()->rowCount, 6);
    const int expected = c.firstRow ? 1 : F()->rowCount;
    EXPECT_EQ(F()->gridRow, expected);
    EXPECT_EQ(F()->DataGrid->Row(), expected);
    EXPECT_EQ(F()->cctChartMode, 0);

    const int r = F()->gridRow - 1;
    F()->CIE1976_BtClick();
    EXPECT_EQ(F()->cieMode, 1);
    F()->CIE1931_BtClick();
    F()->IEC_BtClick();
    EXPECT_EQ(F()->cctChartMode, 1);
    const chart::Series* sample = F()->cctChart->SampleSeries();
    ASSERT_EQ(sample->Count(), 1);
    EXPECT_EQ(sample->Point(0).x, static_cast<double>(F()->paramTable.Row(r)[0]));
    F()->CES_BtClick();
    EXPECT_EQ(F()->tm30Mode, 1);
    EXPECT_EQ(F()->tm30Chart->Bars()->Count(), 99);
    F()->HUE_BtClick();
  }
}

TEST_F(FileCommands, OpeningWithTheMapOnStartsItsSequenceAgain) {
  LoadMeasured(1);
  SelectAll();
  const fs::path folder = Export();
  const fs::path csv = folder / (folder.filename().string() + ".csv");
  F()->mapShown = 1;
  F()->scanState = 0;
  F()->Scan_Timer->SetEnabled(false);
  Open(csv);
  EXPECT_TRUE(F()->Scan_Timer->Enabled());
  F()->Scan_Timer->SetEnabled(false);
}

// The user's road: a folder of meter files through tool button 0, export, save, clear, open.
TEST_F(FileCommands, NewExportSaveOpenEndToEnd) {
  ChooseLights({{0, 1000}});
  LoadMeasured(3, 2);
  ASSERT_EQ(F()->measuredCount, 6);
  ASSERT_EQ(F()->rowCount, 7);
  EXPECT_EQ(F()->dataPresent, 1);
  EXPECT_EQ(F()->rowFileNames.size(), 3u);
  EXPECT_EQ(F()->spectrumChart->SeriesNumber(), 7);
  EXPECT_EQ(F()->DataGrid->Cell(THistoryForm::kNameColumn, 1), "f0");
  const QString luxText = F()->DataGrid->Cell(5 + kParamLux, 2);

  SelectAll();
  const fs::path folder = Export();
  const fs::path csv = folder / (folder.filename().string() + ".csv");
  ASSERT_TRUE(fs::exists(csv));
  const fs::path dat = tmp_ / "road.dat";
  Save(dat);

  ClearAll();
  EXPECT_EQ(F()->rowCount, 0);
  Open(dat);
  EXPECT_EQ(F()->measuredCount, 6);
  EXPECT_EQ(F()->rowCount, 7);
  EXPECT_EQ(F()->DataGrid->Cell(5 + kParamLux, 2), luxText);
  EXPECT_EQ(F()->DataGrid->Cell(THistoryForm::kNameColumn, 1), "f0");

  ClearAll();
  Open(csv);
  EXPECT_EQ(F()->measuredCount, 6);
  EXPECT_EQ(F()->rowCount, 7);
  EXPECT_EQ(F()->DataGrid->Cell(5 + kParamLux, 2), luxText);
  EXPECT_EQ(F()->spectrumChart->SeriesNumber(), 7);
}

// The fullest data set: 1000 files through the picker give the 999 rows a file holds, the last
// file named as left out. The set is saved and opens again to the same rows, which save to the
// same bytes; its export opens again with every row.
TEST_F(FileCommands, AFullDataSetIsSavedExportedAndOpenedAgain) {
  NewFiles(NumberedFiles(kMaxSavedRows + 1), {}, true);
  EXPECT_EQ(boxCaption_, "Load error");
  EXPECT_TRUE(boxText_.contains("f0999.TXT: would exceed 999 rows")) << boxText_.toStdString();
  EXPECT_FALSE(boxText_.contains("f0998.TXT"));
  ASSERT_EQ(F()->measuredCount, kMaxSavedRows);
  ASSERT_EQ(F()->rowCount, kMaxSavedRows);
  const int params = F()->paramTable.Width();
  const std::vector<float> values(F()->paramTable.Row(0),
                                  F()->paramTable.Row(0) + params * kMaxSavedRows);
  const std::vector<float> spectra(F()->spectraTable.Row(0),
                                   F()->spectraTable.Row(0) + kSpectrumWidth * kMaxSavedRows);
  std::vector<std::u16string> info;
  std::vector<QString> names, lux;
  for (int r = 0; r < kMaxSavedRows; ++r) {
    info.push_back(F()->measureTable->GetRowInfoText(r));
    names.push_back(F()->DataGrid->Cell(THistoryForm::kNameColumn, r + 1));
    lux.push_back(F()->DataGrid->Cell(5 + kParamLux, r + 1));
  }
  const auto expectTheSameRows = [&](bool exact) {
    ASSERT_EQ(F()->measuredCount, kMaxSavedRows);
    ASSERT_EQ(F()->rowCount, kMaxSavedRows);
    for (int r = 0; r < kMaxSavedRows; ++r) {
      EXPECT_EQ(F()->DataGrid->Cell(THistoryForm::kNameColumn, r + 1),
                names[static_cast<size_t>(r)]);
      EXPECT_EQ(F()->DataGrid->Cell(5 + kParamLux, r + 1), lux[static_cast<size_t>(r)]);
    }
    EXPECT_EQ(F()->DataGrid->Cell(1, kMaxSavedRows), QString::number(kMaxSavedRows));
    if (!exact) return;
    EXPECT_EQ(
        std::vector<float>(F()->paramTable.Row(0), F()->paramTable.Row(0) + params * kMaxSavedRows),
        values);
    EXPECT_EQ(std::vector<float>(F()->spectraTable.Row(0),
                                 F()->spectraTable.Row(0) + kSpectrumWidth * kMaxSavedRows),
              spectra);
    for (int r = 0; r < kMaxSavedRows; ++r)
      EXPECT_EQ(F()->measureTable->GetRowInfoText(r), info[static_cast<size_t>(r)]);
  };

  const fs::path dat = tmp_ / "full.dat";
  Save(dat);
  EXPECT_EQ(ui::UnscriptedShowings(), 0);
  ASSERT_TRUE(fs::exists(dat));
  SelectAll();
  const fs::path folder = Export();
  const fs::path csv = folder / (folder.filename().string() + ".csv");
  ASSERT_TRUE(fs::exists(csv));

  ClearAll();
  Open(dat);
  expectTheSameRows(true);
  const fs::path again = tmp_ / "again.dat";
  Save(again);
  EXPECT_EQ(ReadBytes(again), ReadBytes(dat));

  ClearAll();
  Open(csv);
  EXPECT_EQ(ui::UnscriptedShowings(), 0);
  expectTheSameRows(false);
}

}  // namespace

// A load shows its first row on the one-row charts; the grid's current row goes there too, so
// the highlight and the charts show the same light, whatever row was current before.
TEST_F(FileCommands, LoadsMakeTheFirstRowTheCurrentOne) {
  LoadMeasured(6);
  const fs::path dat = tmp_ / "six.dat";
  Save(dat);
  for (const char* what : {"project file", "meter files"}) {
    SCOPED_TRACE(what);
    F()->DataGrid->SetCurrent(6, 4);
    ASSERT_EQ(F()->spectrumChart->CurrentDataNo(), 3);
    if (std::string(what) == "project file") {
      Open(dat);
    } else {
      LoadMeasured(6);
    }
    EXPECT_EQ(F()->gridRow, 1);
    EXPECT_EQ(F()->DataGrid->Row(), 1);
    EXPECT_EQ(F()->spectrumChart->CurrentDataNo(), 0);
  }
}
