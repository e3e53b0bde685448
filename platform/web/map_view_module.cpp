// The entry of the map view module, which the program loads when the map is first shown.
#include "platform/web/hosted_map_view.h"

extern "C" __attribute__((visibility("default"))) IMapView* DovoMakeMapView(QWidget* parent) {
  return new web::HostedMapView(parent);
}
