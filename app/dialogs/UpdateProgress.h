// The download of an update with a progress dialog whose Cancel stops it. Shared by the main
// window's update check and the welcome window's download.
#pragma once

#include <QString>
#include <functional>

#include "app/update/install.h"

class QWidget;

// statusLine gets "Download Status:" and the per cent whenever the total is known.
update::InstallResult RunUpdateDownload(QWidget* owner, const update::Settings& settings,
                                        const QString& cancelTitle,
                                        const std::function<void(const QString&)>& statusLine);
