// The test's own folder (temp_folder.h) as the QString paths that Qt's file classes take, for the
// tests of Qt code. Needs Qt Core, which those tests link already.
#pragma once

#include <QChar>
#include <QString>

#include "testing/temp_folder.h"

namespace test_support {

// The folder itself.
inline QString QtPath(const TempFolder& folder) { return QString::fromStdString(folder.path()); }

// The full path of name inside the folder.
inline QString QtPath(const TempFolder& folder, const QString& name) {
  return QtPath(folder) + QLatin1Char('/') + name;
}

}  // namespace test_support
