// The map view as the program places it: a panel that hosts the web engine view in a window of
// its own. The engine draws through the graphics card's surface; a view put straight into the
// main window would make the toolkit remake the main window with such a surface the first time
// the map is shown, and a window made again comes back un-maximised, moved and repainted. Hosted
// in a window of its own inside this panel, the engine leaves the main window as it is.
#pragma once

#include <QWidget>

#include "platform/web/map_view.h"

class WebEngineMapView;
class QWebEngineView;

namespace web {

class HostedMapView : public QWidget, public IMapView {
 public:
  explicit HostedMapView(QWidget* parent);
  ~HostedMapView() override;
  HostedMapView(const HostedMapView&) = delete;
  HostedMapView& operator=(const HostedMapView&) = delete;

  void Navigate(const QString& path) override;
  IMapDocument* Document() override;
  QWidget* Widget() override { return this; }
  bool HasParentWindow() const override;
  bool RunScript(const QString& code, const QString& language) override;

  // The engine's own view, for callers that talk to the page directly.
  QWebEngineView* EngineView() const;

 protected:
  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  WebEngineMapView* view_;  // a window of its own, so owned here rather than as a child
};

}  // namespace web
