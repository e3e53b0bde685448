// The browser that shows the map page: it loads a page file, runs script calls in the loaded
// page and reports when a document has finished loading. A page that is missing or cannot be
// read loads as an error page, in which every script call fails without a word.
#pragma once

#include <QString>
#include <functional>

class QWidget;

// The loaded document of a map view; scripts run in its window.
class IMapDocument {
 public:
  virtual ~IMapDocument() = default;
  // True once a document (the page or the error page) stands in the view.
  virtual bool HasParentWindow() const = 0;
  // Hands the script to the page; true when the page took it. Script errors are not reported.
  virtual bool RunScript(const QString& code, const QString& language) = 0;
};

class IMapView : public IMapDocument {
 public:
  // Loads the page file at path (no network request of its own; the page may load tiles).
  virtual void Navigate(const QString& path) = 0;
  // The current document; nullptr before the first navigation.
  virtual IMapDocument* Document() = 0;
  // The widget that shows the page.
  virtual QWidget* Widget() = 0;

  // Runs on the GUI thread after each navigation, once its document is complete.
  std::function<void()> onDocumentComplete;
};

// Largest page file a view loads; anything larger is treated as unreadable.
inline constexpr qint64 kMaxMapPageBytes = 4 * 1024 * 1024;

// True when path names a regular file no larger than kMaxMapPageBytes, so loading it cannot
// block on a FIFO or a device, or swallow a huge file.
bool IsLoadableMapPage(const QString& path);
