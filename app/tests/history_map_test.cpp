/*
 * Tests the history form's map panel: switching it on and off, the timer sequence that loads a map
 * page and then scripts markers and a centre, the coordinate checks, the panel's place beside the
 * grid, and the saved map mode. The MapPage fixture copies the two generated pages into a
 * temporary program folder and points the program and user config folders there. Create builds the
 * form with a fixed screen size and a factory that keeps the view it makes in view_. Tests add
 * rows with AddFile, step the timer by hand or through real events, and compare the recorded
 * scripts through Scripts.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QCoreApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QSize>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "app/core/layout_metrics.h"
#include "app/core/program_paths.h"
#include "app/dialogs/DataFilter.h"
#include "app/forms/forms.h"
#include "app/main_window/History.h"
#include "app/tests/scoped_forms.h"
#include "components/TMapBar.h"
#include "dataset/measure_table.h"
#include "platform/ui/align_panel.h"
#include "platform/ui/dialog_runner.h"
#include "platform/ui/screen.h"
#include "platform/ui/timer.h"
#include "platform/web/tests/recording_map_view.h"
#include "testing/temp_folder.h"

namespace fs = std::filesystem;

namespace {

// Reads the file in binary mode so the four-byte setting records compare byte for byte, embedded
// zeros included.
std::string ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The bytes go out in binary mode with their explicit length, so zero bytes inside them are
// written too.
void WriteBytes(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

class MapPage : public ::testing::Test {
 protected:
  void SetUp() override {
    // The pages are copied before the folder overrides are set, so a page path built from the
    // program folder points at a file that exists.
    fs::create_directories(tmp_ / "program");
    // The generated pages stand in the program's folder.
    for (const char* page : {"mapGoogle.html", "mapBaidu.html"}) {
      fs::copy_file(fs::path(DOVO_MAP_DIR) / page, tmp_ / "program" / page);
    }
    SetProgramFolderForTest(tmp_ / "program");
    SetUserConfigFolderForTest(tmp_ / "user");
  }
  void Create() {
    // Tests that write Setting.dat call this afterwards, because the form takes its map mode and
    // page when it is made. The factory is set after Make, which is early enough: the view is
    // built only when the map is first shown.
    ui::SetScreenSizeOverride(QSize(1366, 768));
    forms_.Make(HistoryForm);
    F()->mapViewFactory = [this](QWidget* parent) {
      view_ = new RecordingMapView(parent);
      return view_;
    };
  }
  void TearDown() override {
    // Forms are freed before the overrides are cleared, so nothing in them still uses the test
    // folders or screen size.
    forms_.FreeAll();
    ui::ClearScreenSizeOverride();
    SetProgramFolderForTest(std::nullopt);
    SetUserConfigFolderForTest(std::nullopt);
  }
  THistoryForm* F() const { return HistoryForm; }

  // One source file with one row, its coordinates and first-row colour.
  void AddFile(const std::u16string& lat, const std::u16string& lon, std::uint32_t colour) {
    CMeasureTable& t = *F()->measureTable;
    // The new row's index is the current row count, so each call appends one row and its colour
    // lands at the matching rowColors slot.
    const int row = t.GetRowCount();
    ASSERT_TRUE(t.AddDeviceMeasurement(row, false, 0, -999, -999, -999, -999, -999, "dev"));
    t.SetFileValue(kColLatitude, row, lat);
    t.SetFileValue(kColLongitude, row, lon);
    // Colours are stored as 0x00BBGGRR and reach the page as rrggbb, so 0x00FF8000 becomes
    // "0080ff" and 0x000000FF becomes "ff0000".
    F()->rowColors[static_cast<size_t>(row)] = colour;
  }

  // Runs the timer's steps by hand: page, markers, centre.
  void RunSequence() {
    // The first step navigates and turns the timer off. Processing events lets the document
    // complete, which turns it back on. The second step inserts the markers and the third sets the
    // centre. The steps are called directly, whether or not the timer is enabled.
    F()->Scan_TimerTimer();
    QCoreApplication::processEvents();
    F()->Scan_TimerTimer();
    F()->Scan_TimerTimer();
  }

  // Each recorded call is also checked for a defined function, valid arguments and the JScript
  // language. These checks use EXPECT, so a bad call is reported and the remaining calls are still
  // collected.
  std::vector<QString> Scripts() const {
    std::vector<QString> codes;
    for (const RecordingMapView::Call& c : view_->Calls()) {
      EXPECT_TRUE(c.functionDefined) << c.code.toStdString();
      EXPECT_TRUE(c.argumentsValid) << c.code.toStdString();
      EXPECT_EQ(c.language, QStringLiteral("JScript"));
      codes.push_back(c.code);
    }
    return codes;
  }

  test_support::TempFolder folder_{"dovo_map"};
  // folder_ is declared first so it is built before Root() is read here; reordering the members
  // would read a folder that does not exist yet.
  const fs::path tmp_ = folder_.Root();
  app_test::ScopedForms forms_;
  RecordingMapView* view_ = nullptr;
};

TEST_F(MapPage, FirstSwitchOnChoosesTheFirstPageAndRunsTheSequence) {
  Create();
  AddFile(u"52.0907", u"5.1214", 0x00FF8000);
  AddFile(u"48.8566", u"2.3522", 0x000000FF);
  EXPECT_FALSE(F()->Scan_Timer->Enabled());
  EXPECT_EQ(F()->Scan_Timer->Interval(), 1500);
  // With no Setting.dat the mode starts at 0, so the first switch-on picks mode 1 and its page,
  // and starts the 1500 ms timer.
  F()->toolCommands[kMapButton]();
  EXPECT_EQ(F()->mapShown, 1);
  EXPECT_EQ(F()->mapBar->GetMapMode(), 1);
  EXPECT_EQ(fs::path(F()->mapPagePath), tmp_ / "program" / "mapGoogle.html");
  EXPECT_TRUE(F()->Scan_Timer->Enabled());

  F()->Scan_TimerTimer();
  ASSERT_NE(view_, nullptr);
  ASSERT_EQ(view_->NavigatedPaths().size(), 1u);
  EXPECT_FALSE(view_->ShowsErrorPage());
  EXPECT_FALSE(F()->Scan_Timer->Enabled());
  EXPECT_EQ(F()->scanState, 1);
  QCoreApplication::processEvents();  // the document completes
  EXPECT_TRUE(F()->Scan_Timer->Enabled());
  F()->Scan_TimerTimer();
  // After the page has loaded, the later steps run at 100 ms. With two located files the centre is
  // setOptiCenter rather than one file's coordinates.
  EXPECT_EQ(F()->Scan_Timer->Interval(), 100);
  F()->Scan_TimerTimer();
  EXPECT_FALSE(F()->Scan_Timer->Enabled());
  EXPECT_EQ(F()->scanState, 0);
  EXPECT_EQ(Scripts(), (std::vector<QString>{
                           "insertMarker(52.090700,5.121400,\"0080ff\")",
                           "insertMarker(48.856600,2.352200,\"ff0000\")",
                           "setOptiCenter()",
                       }));
}

TEST_F(MapPage, SecondPageCentresOnTheLastLocatedFile) {
  // Four little-endian bytes holding 2 select the second page when the form is made.
  WriteBytes(tmp_ / "program" / "Setting.dat", std::string("\x02\0\0\0", 4));
  Create();
  EXPECT_EQ(F()->mapBar->GetMapMode(), 2);
  EXPECT_EQ(fs::path(F()->mapPagePath), tmp_ / "program" / "mapBaidu.html");
  AddFile(u"52.0907", u"5.1214", 0);
  AddFile(u"48.8566", u"2.3522", 0);
  // A file needs both coordinates to count as located, so only the first two files get markers. In
  // this mode the centre is the last of them, 48.8566/2.3522.
  AddFile(u"10", u"", 0);  // latitude alone: no marker, no centre
  // The first switch-on loads the chosen page, so the view never stands blank.
  F()->GPS_BtnClick();
  EXPECT_TRUE(F()->Scan_Timer->Enabled());
  RunSequence();
  ASSERT_EQ(view_->NavigatedPaths().size(), 1u);
  EXPECT_EQ(Scripts(), (std::vector<QString>{
                           "insertMarker(52.090700,5.121400,\"000000\")",
                           "insertMarker(48.856600,2.352200,\"000000\")",
                           "setNewCenter(48.856600,2.352200)",
                       }));
  // Once it shows its markers, switching off and on again starts nothing; the next load does.
  F()->GPS_BtnClick();
  F()->GPS_BtnClick();
  // The map already shows the current rows, so switching it on again neither enables the timer nor
  // reloads the page.
  EXPECT_FALSE(F()->Scan_Timer->Enabled());
  EXPECT_EQ(view_->NavigatedPaths().size(), 1u);
}

// Rows changed while the map was off (a load's sequence stops at once then) are marked when it
// is switched on again: the page is loaded anew with the new rows' markers only.
TEST_F(MapPage, SwitchingOnAfterTheRowsChangedRebuildsTheMarkers) {
  struct Case {
    const char* what;
    std::function<void()> change;
    int navigations;  // page loads after switching on again
    std::vector<QString> scripts;
  } cases[] = {
      {"nothing changed", [] {}, 0, {}},
      {"other files loaded",
       [this] {
         F()->measureTable->ResetCounts();
         F()->measureTable->ClearColumns();
         AddFile(u"48.8566", u"2.3522", 0x000000FF);
       },
       1,
       {"insertMarker(48.856600,2.352200,\"ff0000\")", "setNewCenter(48.856600,2.352200)"}},
      {"a file added",
       [this] { AddFile(u"48.8566", u"2.3522", 0x000000FF); },
       1,
       {"insertMarker(52.090700,5.121400,\"0080ff\")",
        "insertMarker(48.856600,2.352200,\"ff0000\")", "setOptiCenter()"}},
      {"a row colour changed",
       [this] { F()->rowColors[0] = 0x00FFFFFF; },
       1,
       {"insertMarker(52.090700,5.121400,\"ffffff\")", "setNewCenter(52.090700,5.121400)"}},
      {"every row cleared",
       [this] {
         F()->measureTable->ResetCounts();
         F()->measureTable->ClearColumns();
       },
       1,
       {}},
  };
  for (const Case& c : cases) {
    // Each case builds a fresh form with one file, shows its markers, then switches the map off
    // before applying the change.
    SCOPED_TRACE(c.what);
    Create();
    AddFile(u"52.0907", u"5.1214", 0x00FF8000);
    F()->GPS_BtnClick();
    RunSequence();
    ASSERT_EQ(Scripts().size(), 2u);
    F()->GPS_BtnClick();  // off
    c.change();
    // The load starts the sequence, which stops at once with the map off.
    F()->Scan_Timer->SetEnabled(true);
    F()->Scan_TimerTimer();
    EXPECT_FALSE(F()->Scan_Timer->Enabled());
    view_->ClearCalls();
    const size_t loads = view_->NavigatedPaths().size();

    F()->GPS_BtnClick();  // on again
    // With nothing changed there is nothing to redraw, so the timer stays off. Otherwise the page
    // is reloaded once. When every row is cleared, the reload scripts no markers and no centre.
    if (c.navigations == 0) {
      EXPECT_FALSE(F()->Scan_Timer->Enabled());
    } else {
      RunSequence();
    }
    EXPECT_EQ(view_->NavigatedPaths().size(), loads + static_cast<size_t>(c.navigations));
    EXPECT_EQ(Scripts(), c.scripts);
    EXPECT_EQ(F()->scanState, 0);
    EXPECT_FALSE(F()->Scan_Timer->Enabled());
    forms_.FreeAll();
    // view_ would otherwise point at the view of the freed form.
    view_ = nullptr;
  }
}

TEST_F(MapPage, CoordinatesAreNumbersOrNothing) {
  struct Case {
    char separator;
    std::u16string text;
    const char* expected;  // nullptr: no marker
  } cases[] = {
      {'.', u"52.0907", "52.090700"}, {',', u"52,0907", "52.090700"},
      {',', u"52.0907", "52.090700"}, {'.', u" 5.1 ", "5.100000"},
      {'.', u"-89.5", "-89.500000"},  {'.', u"1);alert(1", nullptr},
      {'.', u"91", nullptr},          {'.', u"", nullptr},
      {'.', u"nan", nullptr},         {'.', u"1e400", nullptr},
      {'.', u"inf", nullptr},         {'.', u"0x10", nullptr},
  };
  // Coordinates become markers only when they parse fully as plain decimal numbers within range.
  // They are written with six decimals, and a comma separator also accepts a point. Text that
  // fails, such as "91", "nan", "0x10", "1e400" or trailing script, gives no marker and no centre.
  Create();
  F()->GPS_BtnClick();
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text.begin(), c.text.end()));
    F()->measureTable->ResetCounts();
    F()->measureTable->ClearColumns();
    F()->measureTable->SetDecimalSeparator(c.separator);
    AddFile(c.text, u"4.5", 0);
    view_->ClearCalls();
    // Resetting scanState makes RunSequence start again from the page load for each case.
    F()->scanState = 0;
    RunSequence();
    const std::vector<QString> scripts = Scripts();
    if (c.expected == nullptr) {
      EXPECT_TRUE(scripts.empty());
    } else {
      ASSERT_EQ(scripts.size(), 2u);
      EXPECT_EQ(
          scripts[0],
          QStringLiteral("insertMarker(%1,4.500000,\"000000\")").arg(QLatin1String(c.expected)));
      EXPECT_EQ(scripts[1],
                QStringLiteral("setNewCenter(%1,4.500000)").arg(QLatin1String(c.expected)));
    }
  }
  // Longitudes reach to 180 only.
  F()->measureTable->ResetCounts();
  F()->measureTable->ClearColumns();
  F()->measureTable->SetDecimalSeparator('.');
  // -181 is out of range and skipped, so only the -180 file is located, and its single marker gets
  // setNewCenter.
  AddFile(u"1", u"-181", 0);
  AddFile(u"1", u"-180", 0);
  view_->ClearCalls();
  RunSequence();
  EXPECT_EQ(Scripts(), (std::vector<QString>{"insertMarker(1.000000,-180.000000,\"000000\")",
                                             "setNewCenter(1.000000,-180.000000)"}));
}

TEST_F(MapPage, ViewChecksTheScriptArguments) {
  const struct {
    const char* code;
    bool valid;
  } cases[] = {
      {"insertMarker(1.5,-2,\"00ff80\")", true},
      {"setOptiCenter()", true},
      {"setNewCenter(1,2)", true},
      {"insertMarker(1,2,\"00FF80\")", false},
      {"insertMarker(1,2,\"0080ff\",\"0080ff\")", false},
      {"setNewCenter(1,2);alert(1)", false},
      {"setNewCenter(1e3,2)", false},
      {"setNewCenter(1,2,)", false},
  };
  for (const auto& c : cases) {
    // The view accepts only the known functions with the right argument count. Numbers may carry a
    // sign and a point but no exponent. Colours must be six lower-case hex digits. Nothing may
    // follow the closing parenthesis, and a trailing comma is refused.
    EXPECT_EQ(RecordingMapView::ArgumentsValid(QString::fromLatin1(c.code), nullptr), c.valid)
        << c.code;
  }
}

TEST_F(MapPage, MapTakesTheTm30ChartsPlace) {
  Create();
  AddFile(u"1", u"2", 0);
  EXPECT_EQ(F()->tWebBrowser, nullptr);  // no view until the map is first shown
  // The first switch-on builds the view and puts the 500-pixel WebPanel where the TM-30 chart
  // stood.
  F()->GPS_BtnClick();
  ASSERT_NE(F()->WebPanel, nullptr);
  EXPECT_FALSE(ui::IsShownFlag(F()->TM30Panel));
  EXPECT_TRUE(ui::IsShownFlag(F()->WebPanel));
  EXPECT_EQ(F()->WebPanel->parentWidget(), F()->TopPanel);
  EXPECT_EQ(F()->WebPanel->width(), 500);
  // right() is x + width - 1, so this holds only when the panel ends flush with TopPanel's right
  // edge.
  EXPECT_EQ(F()->WebPanel->geometry().right(), F()->TopPanel->width() - 1);
  F()->GPS_BtnClick();
  EXPECT_EQ(F()->mapShown, 0);
  EXPECT_TRUE(ui::IsShownFlag(F()->TM30Panel));
  EXPECT_FALSE(ui::IsShownFlag(F()->WebPanel));
  // Map off: the timer stops at its next step and nothing is scripted.
  F()->Scan_Timer->SetEnabled(true);
  F()->Scan_TimerTimer();
  EXPECT_FALSE(F()->Scan_Timer->Enabled());
}

// The limit dialog spans the grid and, while the map is on, the map beside it.
TEST_F(MapPage, DataFilterSpansTheMapWhileItIsOn) {
  Create();
  forms_.Make(DataFilterForm);
  AddFile(u"1", u"2", 0);
  F()->measuredCount = F()->rowCount = 1;
  F()->dataPresent = 1;
  F()->RefreshRows();
  auto filterWidth = [&] {
    // The queued modal script rejects the dialog, so running the set-parameter command returns and
    // the width can be read.
    ui::PushModalScript([](QDialog& d) { d.reject(); });
    F()->toolCommands[kSetParamButton]();
    return DataFilterForm->width();
  };
  F()->GPS_BtnClick();
  ASSERT_NE(F()->WebPanel, nullptr);
  // While the map is on, the dialog's width is the grid's plus the map's, less 25; while it is
  // off, only the grid's.
  EXPECT_EQ(filterWidth(), F()->DataGrid->width() + F()->WebPanel->width() - 25);
  F()->GPS_BtnClick();
  EXPECT_EQ(filterWidth(), F()->DataGrid->width() - 25);
  // No queued script is left over, so the dialog ran both times.
  EXPECT_EQ(ui::PendingScripts(), 0);
}

// On a small screen the map, like the TM-30 chart, takes what the grid's least width leaves.
TEST_F(MapPage, OnASmallScreenTheMapLeavesTheGridItsLeastWidth) {
  ui::SetScreenSizeOverride(QSize(800, 600));
  forms_.Make(HistoryForm);
  F()->mapViewFactory = [this](QWidget* parent) {
    view_ = new RecordingMapView(parent);
    return view_;
  };
  ASSERT_EQ(F()->TopPanel->width(), 800);
  F()->GPS_BtnClick();
  // On an 800-pixel screen the map gets x 520 and width 280, and the TM-30 chart later gets the
  // same rectangle.
  EXPECT_EQ(F()->WebPanel->geometry(), QRect(520, 0, 280, F()->TopPanel->height()));
  EXPECT_EQ(F()->MainPanel->width(), layout::kGridPanelLeastWidth);
  F()->GPS_BtnClick();
  EXPECT_EQ(F()->TM30Panel->geometry(), QRect(520, 0, 280, F()->TopPanel->height()));
  EXPECT_EQ(F()->MainPanel->width(), layout::kGridPanelLeastWidth);
}

TEST_F(MapPage, WithoutFilesTheTimerStops) {
  Create();
  F()->GPS_BtnClick();
  EXPECT_TRUE(F()->Scan_Timer->Enabled());
  // With no rows the first step finds nothing to show, so it stops the timer without loading a
  // page.
  F()->Scan_TimerTimer();
  EXPECT_FALSE(F()->Scan_Timer->Enabled());
  EXPECT_EQ(F()->scanState, 0);
  EXPECT_TRUE(view_->NavigatedPaths().empty());
}

TEST_F(MapPage, AnUnloadablePageIsAnErrorPageWhoseScriptsFail) {
  Create();
  AddFile(u"1", u"2", 0);
  fs::create_directories(tmp_ / "folder.html");
  // A FIFO with no writer would block when opened for reading; like the folder and the 5 MiB file,
  // it must end on the error page.
  ASSERT_EQ(::mkfifo((tmp_ / "fifo.html").c_str(), 0600), 0);
  // Seeking to 5 MiB and writing one byte makes a file one byte over 5 MiB.
  std::ofstream(tmp_ / "huge.html").seekp(5 * 1024 * 1024) << 'x';
  F()->GPS_BtnClick();
  for (const char* name : {"missing.html", "folder.html", "fifo.html", "huge.html"}) {
    SCOPED_TRACE(name);
    F()->mapPagePath = (tmp_ / name).u16string();
    F()->scanState = 0;
    view_->ClearCalls();
    RunSequence();
    EXPECT_TRUE(view_->ShowsErrorPage());
    // Both scripts still run against the error page, and both report their function as undefined.
    ASSERT_EQ(view_->Calls().size(), 2u);
    EXPECT_FALSE(view_->Calls()[0].functionDefined);
    EXPECT_FALSE(F()->RunMapScript(F()->mapDocument, "setOptiCenter()", "JScript"));
  }
  // A null document fails the same way as one without the functions.
  EXPECT_FALSE(F()->RunMapScript(nullptr, "setOptiCenter()", "JScript"));
}

TEST_F(MapPage, GeneratedPagesDefineTheThreeFunctions) {
  for (const char* page : {"mapGoogle.html", "mapBaidu.html"}) {
    // Each generated page must define the three functions the form calls and load Leaflet from a
    // path beside itself.
    const std::string text = ReadBytes(fs::path(DOVO_MAP_DIR) / page);
    for (const char* f :
         {"function insertMarker(", "function setNewCenter(", "function setOptiCenter("}) {
      EXPECT_NE(text.find(f), std::string::npos) << page << " " << f;
    }
    // Leaflet comes from beside the page, never from the net.
    EXPECT_NE(text.find("src=\"leaflet/leaflet.js\""), std::string::npos);
    // This catches any script tag whose source is an absolute http or https address.
    EXPECT_EQ(text.find("<script src=\"http"), std::string::npos);
    EXPECT_TRUE(fs::is_regular_file(fs::path(DOVO_MAP_DIR) / "leaflet" / "leaflet.js"));
  }
  EXPECT_NE(ReadBytes(fs::path(DOVO_MAP_DIR) / "mapGoogle.html").find("tile.openstreetmap.org"),
            std::string::npos);
  EXPECT_NE(ReadBytes(fs::path(DOVO_MAP_DIR) / "mapBaidu.html").find("opentopomap.org"),
            std::string::npos);
}

TEST_F(MapPage, SettingFileRoundTrips) {
  const fs::path file = tmp_ / "program" / "Setting.dat";
  // Never used: 0.
  Create();
  F()->SaveSetting();
  // With no mode ever chosen, the saved value is 0.
  EXPECT_EQ(ReadBytes(file), std::string("\0\0\0\0", 4));
  // Mode 2 written as little-endian int32.
  F()->mapBar->SetMapMode(2);
  F()->SaveSetting();
  EXPECT_EQ(ReadBytes(file), std::string("\x02\0\0\0", 4));
  forms_.FreeAll();

  struct Case {
    std::string bytes;  // "-" for no file
    int mode;
    const char* page;
  } cases[] = {
      {"-", 0, ""},
      {std::string("\x01\0", 2), 0, ""},
      {std::string("\x01\0\0\0\xFF", 5), 1, "mapGoogle.html"},
      {std::string("\x02\0\0\0", 4), 2, "mapBaidu.html"},
      {std::string("\x07\0\0\0", 4), 7, ""},
      {std::string("\xFF\xFF\xFF\xFF", 4), -1, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    fs::remove(file);
    // The cases show the reading rules: a file shorter than four bytes reads as 0 and bytes after
    // the fourth are ignored. Modes other than 1 and 2 are kept but pick no page, and four 0xFF
    // bytes read as -1.
    if (c.bytes != "-") WriteBytes(file, c.bytes);
    Create();
    EXPECT_EQ(F()->mapBar->GetMapMode(), c.mode);
    EXPECT_EQ(F()->mapPagePath.empty(), std::string(c.page).empty());
    if (*c.page != '\0') {
      EXPECT_EQ(fs::path(F()->mapPagePath), tmp_ / "program" / c.page);
    }
    F()->SaveSetting();
    EXPECT_EQ(ReadBytes(file).size(), 4u);
    std::int32_t written = 0;
    const std::string bytes = ReadBytes(file);
    // Rebuilds the little-endian int32 from byte 3 down to byte 0. For example, FF FF FF FF gives
    // 0xFFFFFFFF, which the cast turns into -1.
    for (int i = 3; i >= 0; --i) {
      written =
          static_cast<std::int32_t>((static_cast<std::uint32_t>(written) << 8) |
                                    static_cast<unsigned char>(bytes[static_cast<size_t>(i)]));
    }
    EXPECT_EQ(written, c.mode);
    forms_.FreeAll();
  }
  // A folder in the file's place counts as missing.
  fs::remove(file);
  // A folder at the file's path reads as mode 0, like a missing file.
  fs::create_directories(file);
  Create();
  EXPECT_EQ(F()->mapBar->GetMapMode(), 0);
}

TEST_F(MapPage, UnwritableProgramFolderKeepsTheSettingPerUser) {
  // With the program folder missing, the setting is written to the user folder, and the next form
  // reads it back from there.
  SetProgramFolderForTest(tmp_ / "no-such-folder");
  Create();
  F()->mapBar->SetMapMode(1);
  F()->SaveSetting();
  EXPECT_EQ(ReadBytes(tmp_ / "user" / "Setting.dat"), std::string("\x01\0\0\0", 4));
  forms_.FreeAll();
  Create();
  EXPECT_EQ(F()->mapBar->GetMapMode(), 1);
}

TEST_F(MapPage, TimerStepsIn1500And100Milliseconds) {
  Create();
  AddFile(u"1", u"2", 0);
  AddFile(u"3", u"4", 0);
  QElapsedTimer clock;
  clock.start();
  F()->GPS_BtnClick();
  // Runs the real event loop in waits of up to 20 ms until the condition holds or 10 seconds pass,
  // and returns the elapsed time.
  auto waitFor = [&](auto done) {
    while (!done() && clock.elapsed() < 10000) {
      QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
    }
    return clock.elapsed();
  };
  const qint64 navigated =
      waitFor([&] { return view_ != nullptr && !view_->NavigatedPaths().empty(); });
  const qint64 marked = waitFor([&] { return !view_->Calls().empty(); });
  const qint64 centred = waitFor([&] { return view_->Calls().size() >= 3; });
  // Window timers are coarse: they may fire up to 5 % early.
  EXPECT_GE(navigated, 1400);
  EXPECT_GE(marked - navigated, 1400);
  EXPECT_GE(centred - marked, 90);
  EXPECT_LT(centred - marked, 1400);
  EXPECT_EQ(view_->Calls().size(), 3u);
  // Later runs step in 100 ms.
  F()->scanState = 0;
  F()->Scan_Timer->SetEnabled(true);
  const qint64 start = clock.elapsed();
  const qint64 again = waitFor([&] { return view_->NavigatedPaths().size() >= 2; });
  EXPECT_LT(again - start, 1400);
}

}  // namespace
