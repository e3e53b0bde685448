// The map view comes from a module of its own beside the program, loaded the first time the map
// is shown: the web engine it links is large, and linking it into the program made every start
// wait for the engine's loading although most sessions never show the map.
#pragma once

#include <QString>

#include "platform/web/map_view.h"

class QWidget;

namespace web {

// The module's file name, and the name of the function in it that makes a view.
inline constexpr char kMapViewModuleName[] = "libdovo_map_view.so";
inline constexpr char kMakeMapViewFunction[] = "DovoMakeMapView";

// A web engine map view made by the module in `folder` (the program's own folder when empty),
// owned by `parent`. When the module cannot be loaded, a view that shows an empty panel and in
// which every script call fails without a word, as in a page that cannot be read; the reason
// is printed on the error output.
IMapView* LoadMapView(QWidget* parent, const QString& folder = QString());

}  // namespace web
