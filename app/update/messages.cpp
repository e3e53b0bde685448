#include "app/update/messages.h"

#include <algorithm>

#include "app/update/version.h"

namespace update {

CheckOutcome Classify(const FetchResult& remote) {
  // A server that answered without a version text did not tell us the newest version: that is
  // a failed check, never "latest".
  if (remote.status != FetchStatus::Version) return CheckOutcome::Unreachable;
  return IsRemoteNewer(remote.text, OwnVersion()) ? CheckOutcome::Newer : CheckOutcome::Latest;
}

QString InternetNeedCheckText() { return QStringLiteral("Internet need check!"); }

QString RemoteVersionBody(const QString& lead, const std::string& remote) {
  return lead + QStringLiteral("( V") + QString::fromUtf8(remote) + QStringLiteral(" )");
}

QString OwnVersionBody(const QString& lead) {
  return lead + QStringLiteral("(V") + QString::fromStdString(GetVersionText()) +
         QStringLiteral(" )");
}

std::optional<int> DownloadPercent(std::int64_t done, std::int64_t total) {
  if (total <= 0) return std::nullopt;
  const std::int64_t clamped = std::clamp<std::int64_t>(done, 0, total);
  // The total is the server's word and may be near the type's end; 128 bits keep it exact.
  return static_cast<int>(static_cast<__int128>(clamped) * 100 / total);
}

std::optional<QString> DownloadStatusText(std::int64_t done, std::int64_t total) {
  const std::optional<int> percent = DownloadPercent(done, total);
  if (!percent) return std::nullopt;
  return QStringLiteral("Download Status:") + QString::number(*percent);
}

}  // namespace update
