// The map page: tool button 10 shows a web view where the TM-30 chart stands, a timer loads the
// page, puts one marker per located measurement file and centres the map; Setting.dat keeps
// which of the two pages is in use.
#include <QString>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "app/core/layout_metrics.h"
#include "app/core/program_paths.h"
#include "app/core/settings_file_read.h"
#include "app/main_window/History.h"
#include "components/TMapBar.h"
#include "dataset/atomic_file.h"
#include "dataset/byte_io.h"
#include "dataset/measure_table.h"
#include "dataset/number_text.h"
#include "platform/ui/timer.h"
#include "platform/web/map_view.h"
#include "platform/web/map_view_loader.h"

namespace {

// Setting.dat holds the map mode alone, signed 32-bit little-endian.
constexpr std::size_t kSettingBytes = 4;
constexpr char kFirstPage[] = "mapGoogle.html";
constexpr char kSecondPage[] = "mapBaidu.html";
constexpr int kNextStepMs = 100;
const QString kScriptLanguage = QStringLiteral("JScript");

std::u16string PagePath(const char* name) { return (ProgramFolder() / name).u16string(); }

// A coordinate as script text: read with the data set's separator, then with ".", finite and
// within the limit, written with "." and six decimals. Anything else is not a coordinate, so
// no text from a file ever reaches the script unchecked.
std::optional<std::string> CoordinateText(const std::u16string& text, char separator,
                                          double limit) {
  double value = 0;
  if (!ReadNumber(std::u16string_view(text), separator, &value) &&
      !ReadNumber(std::u16string_view(text), '.', &value)) {
    return std::nullopt;
  }
  if (!std::isfinite(value) || value < -limit || value > limit) return std::nullopt;
  char buffer[32];
  const auto [end, ec] =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 6);
  if (ec != std::errc()) return std::nullopt;
  return std::string(buffer, end);
}

struct Location {
  std::string latitude;
  std::string longitude;
};

// The location of source file i, when both its coordinates are usable.
std::optional<Location> FileLocation(const CMeasureTable& table, int file) {
  const CMeasureTable::Column* latitudes = table.GetColumn(kColLatitude);
  const CMeasureTable::Column* longitudes = table.GetColumn(kColLongitude);
  if (latitudes == nullptr || longitudes == nullptr) return std::nullopt;
  const auto i = static_cast<std::size_t>(file);
  if (i >= latitudes->size() || i >= longitudes->size()) return std::nullopt;
  const char separator = table.DecimalSeparator();
  std::optional<std::string> lat = CoordinateText((*latitudes)[i], separator, 90.0);
  std::optional<std::string> lon = CoordinateText((*longitudes)[i], separator, 180.0);
  if (!lat || !lon) return std::nullopt;
  return Location{*lat, *lon};
}

}  // namespace

void THistoryForm::LoadSetting() {
  const std::optional<std::string> bytes =
      ReadSettingsFile(SettingsFilePath(kSettingFile), kSettingBytes);
  if (!bytes) return;
  // A file shorter than its one number leaves the mode 0.
  std::int32_t mode = 0;
  ByteReader(std::span(reinterpret_cast<const std::uint8_t*>(bytes->data()), bytes->size()))
      .ReadInt32(&mode);
  mapBar->SetMapMode(mode);
  if (mode == 1) {
    mapPagePath = PagePath(kFirstPage);
    mapBar->googleMapClick(mapBar);
  } else if (mode == 2) {
    mapPagePath = PagePath(kSecondPage);
    mapBar->baiduMapClick(mapBar);
  }
}

void THistoryForm::SaveSetting() {
  std::string bytes;
  ByteWriter(&bytes).PutInt32(mapBar->GetMapMode());
  // Written as the program ends, with no window left to tell of a failure: the next start then
  // shows the map in its first mode.
  static_cast<void>(WriteFileAtomically(SettingsFilePath(kSettingFile).string(), bytes));
}

IMapView* THistoryForm::MapView() {
  if (tWebBrowser != nullptr) return tWebBrowser;
  WebPanel = new ui::TPanel(TopPanel);
  ui::SetWidth(WebPanel, layout::UpperSideWidth(layout::kMapViewWidth, TopPanel->width()));
  ui::SetAlign(WebPanel, ui::Align::Right);
  WebPanelInside = new ui::TPanel(WebPanel);
  ui::SetAlign(WebPanelInside, ui::Align::Client);
  tWebBrowser = mapViewFactory ? mapViewFactory(WebPanelInside) : web::LoadMapView(WebPanelInside);
  ui::SetAlign(tWebBrowser->Widget(), ui::Align::Client);
  tWebBrowser->onDocumentComplete = [this] { tWebBrowserDocumentComplete(); };
  ui::SetVisible(WebPanel, false);
  return tWebBrowser;
}

void THistoryForm::GPS_BtnClick() {
  mapShown = mapShown != 0 ? 0 : 1;
  if (mapShown != 0) {
    // The map takes the TM-30 chart's place beside the grid while it is on.
    MapView();
    // Where the row is narrow the map, as the chart, leaves the grid its least width.
    const int mapWidth = layout::UpperSideWidth(layout::kMapViewWidth, TopPanel->width());
    ui::SetVisible(TM30Panel, false);
    ui::SetBounds(WebPanel, TopPanel->width() - mapWidth, 0, mapWidth, TopPanel->height());
    ui::SetVisible(WebPanel, true);
    if (mapPagePath.empty()) {
      SelectMapPage();
    } else if (mapDocument == nullptr && scanState == 0) {
      // A page chosen by Setting.dat has not been loaded yet: without this the view would stand
      // blank until the next files are loaded.
      Scan_Timer->SetEnabled(true);
    } else if (mapDocument != nullptr && MapMarkerScripts() != mapMarkers) {
      // The rows changed while the map was off (a load's sequence stops at once then): the page
      // still shows the old markers, so it is loaded again with the rows' own.
      scanState = 0;
      const CMeasureTable::Column* files = measureTable->GetColumn(kColFileName);
      if (files != nullptr && !files->empty()) {
        Scan_Timer->SetEnabled(true);
      } else {
        // With no file left the sequence does not run: the empty page alone is shown.
        NavigateMapPage(mapPagePath);
        mapMarkers.clear();
      }
    }
  } else {
    if (WebPanel != nullptr) ui::SetVisible(WebPanel, false);
    ui::SetVisible(TM30Panel, true);
  }
  ui::RealignParentOf(TM30Panel);
}

void THistoryForm::SelectMapPage() {
  mapPagePath = PagePath(kFirstPage);
  mapBar->googleMapClick(mapBar);
  scanState = 0;
  Scan_Timer->SetEnabled(true);
}

void THistoryForm::NavigateMapPage(const std::u16string& path) {
  IMapView* view = MapView();
  view->Navigate(QString::fromStdU16String(path));
  mapDocument = view->Document();
}

std::vector<std::string> THistoryForm::MapMarkerScripts() const {
  std::vector<std::string> codes;
  int firstRow = 0;
  const int files = measureTable->GetFileCount();
  for (int i = 0; i < files; ++i) {
    const std::optional<Location> where = FileLocation(*measureTable, i);
    if (where && firstRow >= 0 && firstRow < static_cast<int>(rowColors.size())) {
      const std::uint32_t c = rowColors[static_cast<std::size_t>(firstRow)];
      char colour[16];
      std::snprintf(colour, sizeof colour, "\"%02x%02x%02x\"", c & 0xFF, (c >> 8) & 0xFF,
                    (c >> 16) & 0xFF);
      codes.push_back("insertMarker(" + where->latitude + "," + where->longitude + "," + colour +
                      ")");
    }
    firstRow += measureTable->GetFileRowCount(i);
  }
  return codes;
}

void THistoryForm::InsertMapMarkers() {
  mapMarkers = MapMarkerScripts();
  for (const std::string& code : mapMarkers)
    RunMapScript(mapDocument, QString::fromStdString(code), kScriptLanguage);
}

void THistoryForm::CenterMap() {
  int located = 0;
  std::optional<Location> last;
  const int files = measureTable->GetFileCount();
  for (int i = 0; i < files; ++i) {
    if (std::optional<Location> where = FileLocation(*measureTable, i)) {
      ++located;
      last = std::move(where);
    }
  }
  if (located == 0) return;
  std::string code;
  if (located >= 2 && mapBar->GetMapMode() == 1) {
    code = "setOptiCenter()";
  } else {
    code = "setNewCenter(" + last->latitude + "," + last->longitude + ")";
  }
  RunMapScript(mapDocument, QString::fromStdString(code), kScriptLanguage);
}

bool THistoryForm::RunMapScript(IMapDocument* document, const QString& code,
                                const QString& language) {
  if (document == nullptr || !document->HasParentWindow()) return false;
  return document->RunScript(code, language);
}

void THistoryForm::Scan_TimerTimer() {
  const CMeasureTable::Column* files = measureTable->GetColumn(kColFileName);
  if (mapShown == 0 || files == nullptr || files->empty()) {
    Scan_Timer->SetEnabled(false);
    return;
  }
  switch (scanState) {
    case 0:
      NavigateMapPage(mapPagePath);
      // The document-complete event starts the next step.
      Scan_Timer->SetEnabled(false);
      break;
    case 1:
      InsertMapMarkers();
      Scan_Timer->SetInterval(kNextStepMs);
      break;
    case 2:
      CenterMap();
      Scan_Timer->SetEnabled(false);
      Scan_Timer->SetInterval(kNextStepMs);
      break;
    default:
      break;
  }
  scanState = scanState >= 2 || scanState < 0 ? 0 : scanState + 1;
}

void THistoryForm::tWebBrowserDocumentComplete() { Scan_Timer->SetEnabled(true); }
