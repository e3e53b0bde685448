// The texts the update check shows, built from the interface texts and what the server said.
#pragma once

#include <QString>
#include <cstdint>
#include <optional>
#include <string>

#include "app/update/check.h"

namespace update {

// What a finished check found; Unreachable also when the server gave no version text.
enum class CheckOutcome { Unreachable, Newer, Latest };
CheckOutcome Classify(const FetchResult& remote);

// "Internet need check!": the server could not be reached, gave no version text, or the
// download failed.
QString InternetNeedCheckText();
// lead + "( V" + remote + " )": the newer version's offer, and the welcome window's
// up-to-date line.
QString RemoteVersionBody(const QString& lead, const std::string& remote);
// lead + "(V" + our version text + " )": the main window's up-to-date box.
QString OwnVersionBody(const QString& lead);
// "Download Status:" and the whole per cent done; none while the total is unknown.
std::optional<QString> DownloadStatusText(std::int64_t done, std::int64_t total);
// The progress bar's position in per cent, or none for a busy bar while the total is unknown.
std::optional<int> DownloadPercent(std::int64_t done, std::int64_t total);

}  // namespace update
