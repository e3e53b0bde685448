/*
 * Checks a page path before loading: existing, regular, readable and size-capped.
 */
#include <QFileInfo>

#include "platform/web/map_view.h"

bool IsLoadableMapPage(const QString& path) {
  const QFileInfo info(path);
  return info.exists() && info.isFile() && info.isReadable() && info.size() <= kMaxMapPageBytes;
}
