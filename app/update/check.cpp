/*
 * Fetches the server's Version.txt and turns it into a FetchResult. HttpGetText runs one capped,
 * time-limited HTTPS GET into a string and maps the transfer outcome onto FetchStatus.
 * FetchRemoteVersion then hands the body to RemoteVersionText and keeps the text only when that
 * accepts it.
 */
#include "app/update/check.h"

#include "app/update/https_get.h"
#include "app/update/version.h"

namespace update {

std::string VersionUrl(const Settings& settings) { return settings.baseUrl + "/Version.txt"; }

TextResult HttpGetText(const Settings& settings, const std::string& url) {
  TextResult result;
  HttpRequest request;
  request.url = url;
  request.maxBytes = kMaxVersionBytes;
  request.totalTimeout = settings.versionTimeout;
  // The sink never refuses, so the only limits on the body are the byte cap and the time-out.
  request.sink = [&result](const char* data, std::size_t size) {
    result.body.append(data, size);
    return true;
  };
  switch (HttpsGet(settings, request)) {
    case HttpOutcome::Ok:
      result.status = FetchStatus::Version;
      break;
    case HttpOutcome::Refused:
      result.status = FetchStatus::NotAccepted;
      // A partial or refused body is dropped, so callers only ever see a body with Version.
      result.body.clear();
      break;
    // Cancelled and SinkFailed land here too; this request sets no cancel flag.
    default:
      result.status = FetchStatus::Unreachable;
      result.body.clear();
      break;
  }
  return result;
}

FetchResult FetchRemoteVersion(const Settings& settings) {
  // Runs on a worker thread, where nothing may escape.
  try {
    TextResult fetched = HttpGetText(settings, VersionUrl(settings));
    if (fetched.status != FetchStatus::Version) return {fetched.status, {}};
    std::optional<std::string> version = RemoteVersionText(fetched.body);
    // The server answered, but the body is not a version text, so this counts as not accepted.
    if (!version) return {FetchStatus::NotAccepted, {}};
    return {FetchStatus::Version, std::move(*version)};
  } catch (...) {
    return {FetchStatus::Unreachable, {}};
  }
}

}  // namespace update
