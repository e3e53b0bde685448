#include "platform/web/hosted_map_view.h"

#include <QQuickWidget>
#include <QVBoxLayout>
#include <QWindow>

#include "platform/web/web_engine_map_view.h"

namespace web {

HostedMapView::HostedMapView(QWidget* parent) : QWidget(parent), view_(new WebEngineMapView) {
  view_->onDocumentComplete = [this] {
    if (onDocumentComplete) onDocumentComplete();
  };
  // The engine puts its drawing widget into the view only once a page starts loading, and the
  // toolkit would then remake the view's window for that widget's surface, out from under the
  // container. A hidden widget of the same kind makes the window with that surface at once.
  auto* surfaceKind = new QQuickWidget(view_);
  surfaceKind->hide();
  // The view's window is made before it is shown, so that it is first mapped inside the panel
  // rather than as a window the window manager would frame.
  view_->winId();
  QWidget* container = QWidget::createWindowContainer(view_->windowHandle(), this);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(container);
}

void HostedMapView::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  view_->show();
}

void HostedMapView::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // The container sizes the view's window only while it is on the screen; the view is kept the
  // panel's size, so that it is never an empty window, which the toolkit would not show.
  view_->resize(size());
}

HostedMapView::~HostedMapView() {
  // Before the container, which would otherwise destroy the window the view still draws in.
  delete view_;
}

void HostedMapView::Navigate(const QString& path) { view_->Navigate(path); }

IMapDocument* HostedMapView::Document() { return view_->Document() != nullptr ? this : nullptr; }

bool HostedMapView::HasParentWindow() const { return view_->HasParentWindow(); }

bool HostedMapView::RunScript(const QString& code, const QString& language) {
  return view_->RunScript(code, language);
}

QWebEngineView* HostedMapView::EngineView() const { return view_; }

}  // namespace web
