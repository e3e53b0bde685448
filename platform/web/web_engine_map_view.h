// The program's map view: a real web engine view. Pages load from local files; a page that
// cannot be loaded is replaced by a small error page, as a browser would show one.
#pragma once

#include <QWebEngineView>

#include "platform/web/map_view.h"

class WebEngineMapView : public QWebEngineView, public IMapView {
 public:
  explicit WebEngineMapView(QWidget* parent = nullptr);

  void Navigate(const QString& path) override;
  IMapDocument* Document() override { return navigated_ ? this : nullptr; }
  QWidget* Widget() override { return this; }
  bool HasParentWindow() const override { return navigated_; }
  bool RunScript(const QString& code, const QString& language) override;

 private:
  bool navigated_ = false;
  bool loaded_ = false;
};
