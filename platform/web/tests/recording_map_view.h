// A map view for tests: it reads the page file, records every script it is given and checks
// each call against the page (is the function defined there?) and against the argument rules
// of the map scripts (plain decimal numbers, at most one quoted six-digit hex colour).
#pragma once

#include <QString>
#include <QWidget>
#include <vector>

#include "platform/web/map_view.h"

class RecordingMapView : public QWidget, public IMapView {
 public:
  struct Call {
    QString code;
    QString language;
    bool functionDefined = false;
    bool argumentsValid = false;
  };

  explicit RecordingMapView(QWidget* parent = nullptr);

  // Reads the page and reports the document complete from the event loop, as a browser does.
  void Navigate(const QString& path) override;
  IMapDocument* Document() override { return navigated_ ? this : nullptr; }
  QWidget* Widget() override { return this; }
  bool HasParentWindow() const override { return navigated_; }
  bool RunScript(const QString& code, const QString& language) override;

  const std::vector<Call>& Calls() const { return calls_; }
  void ClearCalls() { calls_.clear(); }
  const std::vector<QString>& NavigatedPaths() const { return paths_; }
  bool ShowsErrorPage() const { return errorPage_; }

  // The check on its own: name(arguments) with arguments that are plain decimal numbers and at
  // most one "rrggbb" colour.
  static bool ArgumentsValid(const QString& code, QString* functionName);

 private:
  bool navigated_ = false;
  bool errorPage_ = false;
  QString pageText_;
  std::vector<QString> paths_;
  std::vector<Call> calls_;
};
