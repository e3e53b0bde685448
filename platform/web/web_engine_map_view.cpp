#include "platform/web/web_engine_map_view.h"

#include <QUrl>
#include <QWebEnginePage>
#include <QWebEngineSettings>

#include "platform/ui/colour.h"
#include "platform/ui/theme_colour.h"

namespace {

// On the theme's dark colour, as the map pages and the panels around the view.
QString ErrorPage() {
  return QStringLiteral(
             "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>Map</title></head>"
             "<body style=\"background:%1;color:#c0c0c0;font-family:sans-serif\">"
             "<p>The map page cannot be shown.</p></body></html>")
      .arg(ui::ToQColor(kThemeDark).name());
}

}  // namespace

WebEngineMapView::WebEngineMapView(QWidget* parent) : QWebEngineView(parent) {
  // The pages are local files; they may fetch map tiles but nothing else of the computer.
  settings()->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, true);
  settings()->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
  settings()->setAttribute(QWebEngineSettings::PluginsEnabled, false);
  connect(this, &QWebEngineView::loadStarted, this, [this] { loaded_ = false; });
  connect(this, &QWebEngineView::loadFinished, this, [this](bool) {
    loaded_ = true;
    if (onDocumentComplete) onDocumentComplete();
  });
}

void WebEngineMapView::Navigate(const QString& path) {
  navigated_ = true;
  loaded_ = false;
  if (IsLoadableMapPage(path)) {
    load(QUrl::fromLocalFile(path));
  } else {
    setHtml(ErrorPage());
  }
}

bool WebEngineMapView::RunScript(const QString& code, const QString&) {
  // The engine runs scripts asynchronously and keeps their errors to itself, as the page's
  // own console would.
  if (!navigated_) return false;
  page()->runJavaScript(code);
  return true;
}
