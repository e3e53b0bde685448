// One HTTPS GET through libcurl: https only (redirects too), the peer's certificate and name
// checked, time-outs, a cap on the body and the HTTP status checked. Blocking; call it off the
// GUI thread.
#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "app/update/settings.h"

namespace update {

enum class HttpOutcome {
  Ok,           // status 200, the whole body delivered
  Unreachable,  // no connection, a certificate refused, a time-out or a cut-off body
  Refused,      // the server answered, but not with 200 or with more than the cap
  Cancelled,    // the caller asked to stop
  SinkFailed,   // the body could not be stored
};

struct HttpRequest {
  std::string url;
  std::size_t maxBytes = 0;
  // Limits the whole exchange when set; stalls are limited in any case.
  std::chrono::seconds totalTimeout{0};
  // Takes each piece of the body; false stops the transfer.
  std::function<bool(const char* data, std::size_t size)> sink;
  // Bytes received and the announced total (0 while unknown), from the transfer's thread.
  std::function<void(std::int64_t done, std::int64_t total)> progress;
  const std::atomic<bool>* cancel = nullptr;
};

HttpOutcome HttpsGet(const Settings& settings, const HttpRequest& request);

// "Orvilux/" and our version text.
std::string UserAgent();

bool IsHttpsUrl(std::string_view url);

}  // namespace update
