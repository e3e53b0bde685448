#include "platform/web/map_view_loader.h"

#include <dlfcn.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QWidget>
#include <cstdio>

namespace web {
namespace {

using MakeMapView = IMapView* (*)(QWidget* parent);

// Stands in for the map when the module is missing: nothing to show, nothing to run.
class UnavailableMapView : public QWidget, public IMapView {
 public:
  explicit UnavailableMapView(QWidget* parent) : QWidget(parent) {}
  void Navigate(const QString&) override {
    navigated_ = true;
    if (onDocumentComplete) onDocumentComplete();
  }
  IMapDocument* Document() override { return navigated_ ? this : nullptr; }
  QWidget* Widget() override { return this; }
  bool HasParentWindow() const override { return navigated_; }
  bool RunScript(const QString&, const QString&) override { return false; }

 private:
  bool navigated_ = false;
};

// The module stays loaded for the rest of the process (the engine cannot be unloaded safely);
// loading it again only counts it once more.
MakeMapView LoadMaker(const QString& folder) {
  const QString path = QDir(folder.isEmpty() ? QCoreApplication::applicationDirPath() : folder)
                           .filePath(QString::fromLatin1(kMapViewModuleName));
  void* module = ::dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL);
  if (module == nullptr) {
    std::fprintf(stderr, "The map cannot be shown: %s\n", ::dlerror());
    return nullptr;
  }
  const auto maker = reinterpret_cast<MakeMapView>(::dlsym(module, kMakeMapViewFunction));
  if (maker == nullptr) std::fprintf(stderr, "The map cannot be shown: %s\n", ::dlerror());
  return maker;
}

}  // namespace

IMapView* LoadMapView(QWidget* parent, const QString& folder) {
  const MakeMapView maker = LoadMaker(folder);
  if (maker == nullptr) return new UnavailableMapView(parent);
  return maker(parent);
}

}  // namespace web
