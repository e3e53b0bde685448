// The map pages in the real web engine, offscreen and without a network.
#include <gtest/gtest.h>

#include <QVariant>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <filesystem>
#include <optional>
#include <string>

#include "app/core/program_paths.h"
#include "app/forms/forms.h"
#include "app/main_window/History.h"
#include "app/tests/scoped_forms.h"
#include "dataset/measure_table.h"
#include "platform/ui/align_panel.h"
#include "platform/ui/application.h"
#include "platform/ui/colour.h"
#include "platform/ui/dialog_runner.h"
#include "platform/ui/screen.h"
#include "platform/ui/theme_colour.h"
#include "platform/ui/timer.h"
#include "platform/web/hosted_map_view.h"
#include "platform/web/map_view_loader.h"
#include "platform/web/tests/headless_web_engine.h"
#include "platform/web/web_engine_map_view.h"
#include "testing/private_config_folder.h"
#include "testing/temp_folder.h"

// The engine's own code frees some objects through a base without a virtual destructor, and
// keeps a few process-lifetime objects (its own and fontconfig's) until exit.
extern "C" const char* __asan_default_options() { return "new_delete_type_mismatch=0"; }
// LeakSanitizer reads one "leak:" pattern per line, so any leak whose allocation stack passes
// through either of these two libraries is left out of the report.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libQt6WebEngineCore.so\nleak:libfontconfig.so\n";
}

namespace fs = std::filesystem;

namespace {

// Runs the code in the page and turns the event loop through WaitUntil until the asynchronous
// callback has stored an answer. If the wait ends without one, an empty QVariant comes back, so
// the caller's comparison fails instead of the test hanging.
QVariant Evaluate(QWebEngineView* view, const QString& code) {
  std::optional<QVariant> result;
  view->page()->runJavaScript(code, [&](const QVariant& v) { result = v; });
  WaitUntil([&] { return result.has_value(); });
  return result.value_or(QVariant());
}

// The page's background as the engine computed it, and the theme's dark colour in the same words.
std::string PageBackground(QWebEngineView* view) {
  return Evaluate(view, "getComputedStyle(document.body).backgroundColor").toString().toStdString();
}
// Spells the colour the way getComputedStyle does, with a comma and a space between the parts, so
// the two strings compare directly. For example, red 10, green 20 and blue 30 gives "rgb(10, 20,
// 30)".
std::string ThemeDarkAsCss() {
  const QColor dark = ui::ToQColor(kThemeDark);
  return "rgb(" + std::to_string(dark.red()) + ", " + std::to_string(dark.green()) + ", " +
         std::to_string(dark.blue()) + ")";
}

// The callback captures the local flag by reference, so it is cleared before returning; otherwise
// a later completion would write to a variable that no longer exists. Returns false when the wait
// ends before the document completes.
bool LoadPage(WebEngineMapView* view, const QString& path) {
  bool complete = false;
  view->onDocumentComplete = [&] { complete = true; };
  view->Navigate(path);
  const bool ok = WaitUntil([&] { return complete; });
  view->onDocumentComplete = nullptr;
  return ok;
}

TEST(MapEngine, EachPageLoadsAndTakesMarkers) {
  // Both pages go through the same checks, and SCOPED_TRACE tags every failure with the page it
  // came from.
  for (const char* page : {"mapGoogle.html", "mapBaidu.html"}) {
    SCOPED_TRACE(page);
    WebEngineMapView view;
    view.resize(500, 400);
    view.show();
    // An ASSERT inside the loop ends the whole test at the first page that fails to load, so the
    // second page is not checked after such a failure.
    ASSERT_TRUE(LoadPage(&view, QString::fromStdString((fs::path(DOVO_MAP_DIR) / page).string())));
    // Joining the four typeof results checks every name in one round trip: L must be an object and
    // the other three must be functions.
    EXPECT_EQ(Evaluate(&view,
                       "typeof L + typeof insertMarker + typeof setNewCenter + "
                       "typeof setOptiCenter")
                  .toString(),
              QStringLiteral("objectfunctionfunctionfunction"));
    // Between the tiles, and without a network, the page is the panels' dark colour.
    EXPECT_EQ(PageBackground(&view), ThemeDarkAsCss());
    EXPECT_TRUE(view.RunScript("insertMarker(52.090700,5.121400,\"0080ff\")", "JScript"));
    EXPECT_TRUE(view.RunScript("insertMarker(48.856600,2.352200,\"ff0000\")", "JScript"));
    EXPECT_TRUE(view.RunScript("setOptiCenter()", "JScript"));
    // After two inserts the marker layer holds exactly two entries. The first keeps its colour
    // with a leading '#', so the page adds the '#' to the six hex digits it is given.
    EXPECT_EQ(Evaluate(&view, "markers.getLayers().length").toInt(), 2);
    EXPECT_EQ(Evaluate(&view, "markers.getLayers()[0].options.color").toString(),
              QStringLiteral("#0080ff"));
    // Fitted to both markers.
    EXPECT_TRUE(Evaluate(&view,
                         "map.getBounds().contains([52.0907,5.1214]) && "
                         "map.getBounds().contains([48.8566,2.3522])")
                    .toBool());
  }
}

TEST(MapEngine, MissingPageIsAnErrorPageAndScriptsFailQuietly) {
  WebEngineMapView view;
  // Before any navigation there is no document, so RunScript reports failure.
  EXPECT_FALSE(view.RunScript("setOptiCenter()", "JScript"));  // nothing loaded yet
  // A path to a missing file still completes a load, because the engine shows its own error page,
  // so LoadPage succeeds.
  ASSERT_TRUE(LoadPage(&view, QStringLiteral("/nonexistent/mapGoogle.html")));
  // On the error page the call is accepted even though the function is undefined, as the next
  // check shows, so an error thrown inside the script is not reported as a failure.
  EXPECT_TRUE(view.RunScript("setOptiCenter()", "JScript"));
  EXPECT_EQ(Evaluate(&view, "typeof setOptiCenter").toString(), QStringLiteral("undefined"));
  EXPECT_EQ(PageBackground(&view), ThemeDarkAsCss());
}

// The fixture points the program folder at the map pages, gives the user configuration its own
// temporary folder, fixes the screen size and makes HistoryForm.
class MapForm : public ::testing::Test {
 protected:
  void SetUp() override {
    SetProgramFolderForTest(fs::path(DOVO_MAP_DIR));
    SetUserConfigFolderForTest(userFolder_.Root());
    ui::SetScreenSizeOverride(QSize(1366, 768));
    forms_.Make(HistoryForm);
  }
  // The forms are freed before the overrides are cleared, so they are torn down under the same
  // folders and screen size they were built with.
  void TearDown() override {
    forms_.FreeAll();
    ui::ClearScreenSizeOverride();
    SetProgramFolderForTest(std::nullopt);
    SetUserConfigFolderForTest(std::nullopt);
  }
  // Appends a device row with -999 readings, then overwrites its latitude and longitude as text,
  // so any string, numeric or not, reaches the map code. ASSERT here returns only from AddFile.
  void AddFile(const std::u16string& lat, const std::u16string& lon) {
    CMeasureTable& t = *HistoryForm->measureTable;
    const int row = t.GetRowCount();
    ASSERT_TRUE(t.AddDeviceMeasurement(row, false, 0, -999, -999, -999, -999, -999, "dev"));
    t.SetFileValue(kColLatitude, row, lat);
    t.SetFileValue(kColLongitude, row, lon);
  }

  test_support::TempFolder userFolder_{"dovo_map_engine_user"};
  app_test::ScopedForms forms_;
};

TEST_F(MapForm, MapOnShowsTheViewWithMarkersAndHostileTextNeverReachesThePage) {
  THistoryForm* f = HistoryForm;
  f->show();
  AddFile(u"52.0907", u"5.1214");
  // This row's latitude carries script text. The page must end with two markers from the three
  // rows, and window.hacked must stay undefined, so the text is neither turned into a marker nor
  // run.
  AddFile(u"1);window.hacked=1;(1", u"2");
  AddFile(u"48.8566", u"2.3522");
  // The first click turns the map on: the hosted view shows and the TM30 panel hides. The second
  // click further down reverses both.
  f->GPS_BtnClick();
  // The program's own view, made by the map view module beside the test.
  auto* hosted = dynamic_cast<web::HostedMapView*>(f->tWebBrowser);
  ASSERT_NE(hosted, nullptr);
  QWebEngineView* view = hosted->EngineView();
  EXPECT_TRUE(hosted->isVisible());
  EXPECT_TRUE(view->isVisible());
  EXPECT_FALSE(f->TM30Panel->isVisible());
  // The TM-30 chart object stays allocated while its panel is hidden.
  EXPECT_FALSE(f->tm30Chart == nullptr);
  // The sequence: page, markers, centre.
  ASSERT_TRUE(WaitUntil([&] {
    // The map sequence is driven by Scan_Timer stepping scanState. The test takes it as finished
    // once the state is back to 0, the timer is off and its interval is 100 again.
    return f->scanState == 0 && !f->Scan_Timer->Enabled() && f->Scan_Timer->Interval() == 100;
  }));
  EXPECT_EQ(Evaluate(view, "markers.getLayers().length").toInt(), 2);
  EXPECT_EQ(Evaluate(view, "typeof window.hacked").toString(), QStringLiteral("undefined"));
  f->GPS_BtnClick();
  EXPECT_FALSE(hosted->isVisible());
  EXPECT_TRUE(f->TM30Panel->isVisible());
}

// Without its module the map is an empty panel: a page "loads" at once and every script fails,
// as on the error page.
TEST(MapEngine, MissingModuleGivesAViewThatShowsNothing) {
  // An empty temporary folder holds no map view module, so LoadMapView falls back to a plain
  // widget rather than a web engine view.
  test_support::TempFolder empty("dovo_no_map_module");
  QWidget parent;
  IMapView* view = web::LoadMapView(&parent, QString::fromStdString(empty.path()));
  ASSERT_NE(view, nullptr);
  // The fallback widget is still parented to the given widget, so it is freed along with its
  // parent.
  EXPECT_EQ(view->Widget()->parentWidget(), &parent);
  EXPECT_EQ(dynamic_cast<QWebEngineView*>(view->Widget()), nullptr);
  // The fallback view has no document until Navigate is called.
  EXPECT_EQ(view->Document(), nullptr);
  bool complete = false;
  view->onDocumentComplete = [&] { complete = true; };
  // This navigation completes at once: the flag is already true straight after the call, with no
  // wait.
  view->Navigate(QString::fromStdString((fs::path(DOVO_MAP_DIR) / "mapGoogle.html").string()));
  EXPECT_TRUE(complete);
  ASSERT_NE(view->Document(), nullptr);
  // Every script fails on this document, even the trivial "1".
  EXPECT_FALSE(view->Document()->RunScript(QStringLiteral("1"), QStringLiteral("JavaScript")));
}

}  // namespace

// The headless engine is prepared and the private configuration folder is made before TApplication
// exists. Because the folder is declared first, it is destroyed only after the application.
int main(int argc, char** argv) {
  PrepareHeadlessWebEngine();
  const test_support::PrivateConfigFolder config;
  ui::TApplication app(argc, argv);
  ui::SetScriptedMode(true);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
