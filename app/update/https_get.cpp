/*
 * Runs one blocking HTTPS GET through a libcurl easy handle and reduces its result to an
 * HttpOutcome. HttpsGet sets the options and points both callbacks at a Transfer on its own stack.
 * OnBody enforces the byte cap and forwards each piece to the request's sink. OnProgress reports
 * progress and polls the cancel flag.
 */
#include "app/update/https_get.h"

#include <curl/curl.h>

#include <memory>
#include <mutex>

#include "app/update/version.h"

namespace update {
namespace {

constexpr long kMaxRedirects = 5;
constexpr long kHttpOk = 200;
// Below one byte a second for the stall time counts as a stall.
constexpr long kStallBytesPerSecond = 1;

// Per-transfer state shared by both callbacks; it lives only for one HttpsGet call.
struct Transfer {
  const HttpRequest* request;
  std::size_t received = 0;
  bool overCap = false;
  bool sinkFailed = false;
};

std::size_t OnBody(char* data, std::size_t size, std::size_t count, void* user) {
  auto* transfer = static_cast<Transfer*>(user);
  const std::size_t bytes = size * count;
  // received never exceeds maxBytes, because it grows only after this check, so the subtraction
  // cannot wrap. For example, with a cap of 64 and 60 received, a 5-byte piece is refused.
  if (bytes > transfer->request->maxBytes - transfer->received) {
    transfer->overCap = true;
    // Returning less than bytes makes libcurl stop with a write error; the flag tells HttpsGet
    // why.
    return 0;
  }
  transfer->received += bytes;
  if (!transfer->request->sink(data, bytes)) {
    transfer->sinkFailed = true;
    return 0;
  }
  return bytes;
}

int OnProgress(void* user, curl_off_t total, curl_off_t done, curl_off_t, curl_off_t) {
  auto* transfer = static_cast<Transfer*>(user);
  const HttpRequest& request = *transfer->request;
  // A non-zero return aborts the transfer with CURLE_ABORTED_BY_CALLBACK, which HttpsGet maps to
  // Cancelled.
  if (request.cancel != nullptr && request.cancel->load()) return 1;
  if (request.progress) request.progress(done, total);
  return 0;
}

void InitCurlOnce() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct EasyDeleter {
  void operator()(CURL* easy) const { curl_easy_cleanup(easy); }
};

}  // namespace

std::string UserAgent() { return "Orvilux/" + GetVersionText(); }

bool IsHttpsUrl(std::string_view url) { return url.substr(0, 8) == "https://"; }

HttpOutcome HttpsGet(const Settings& settings, const HttpRequest& request) {
  // Checked before libcurl is touched; the protocol options below also keep redirects on https.
  if (!IsHttpsUrl(request.url)) return HttpOutcome::Unreachable;
  InitCurlOnce();
  std::unique_ptr<CURL, EasyDeleter> easy(curl_easy_init());
  if (!easy) return HttpOutcome::Unreachable;
  CURL* e = easy.get();
  Transfer transfer{&request};
  const std::string agent = UserAgent();

  curl_easy_setopt(e, CURLOPT_URL, request.url.c_str());
  curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "https");
  curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "https");
  curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(e, CURLOPT_MAXREDIRS, kMaxRedirects);
  curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
  curl_blob trusted{};
  if (!settings.trustedCertificates.empty()) {
    trusted.data = const_cast<char*>(settings.trustedCertificates.data());
    trusted.len = settings.trustedCertificates.size();
    trusted.flags = CURL_BLOB_COPY;
    curl_easy_setopt(e, CURLOPT_CAINFO_BLOB, &trusted);
    // With a built-in bundle, the system certificate folder is not consulted.
    curl_easy_setopt(e, CURLOPT_CAPATH, nullptr);
  }
  // Straight to the server, as the check always went; no proxy from the environment.
  curl_easy_setopt(e, CURLOPT_PROXY, "");
  curl_easy_setopt(e, CURLOPT_USERAGENT, agent.c_str());
  // Worker threads must not get the resolver's alarm signals.
  curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT, static_cast<long>(settings.connectTimeout.count()));
  curl_easy_setopt(e, CURLOPT_LOW_SPEED_LIMIT, kStallBytesPerSecond);
  curl_easy_setopt(e, CURLOPT_LOW_SPEED_TIME, static_cast<long>(settings.stallTimeout.count()));
  // A total time-out of zero means no overall limit; stalls are still cut by the low-speed options
  // above.
  if (request.totalTimeout.count() > 0) {
    curl_easy_setopt(e, CURLOPT_TIMEOUT, static_cast<long>(request.totalTimeout.count()));
  }
  // Statuses of 400 and above become CURLE_HTTP_RETURNED_ERROR instead of a delivered body.
  curl_easy_setopt(e, CURLOPT_FAILONERROR, 1L);
  // This rejects a body whose announced size is too large before any of it arrives; OnBody covers
  // bodies whose size is not announced.
  curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(request.maxBytes));
  curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, OnBody);
  curl_easy_setopt(e, CURLOPT_WRITEDATA, &transfer);
  curl_easy_setopt(e, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(e, CURLOPT_XFERINFOFUNCTION, OnProgress);
  curl_easy_setopt(e, CURLOPT_XFERINFODATA, &transfer);

  const CURLcode code = curl_easy_perform(e);
  long status = 0;
  curl_easy_getinfo(e, CURLINFO_RESPONSE_CODE, &status);
  // Both flags make OnBody return 0, which libcurl reports as a write error. They are read first
  // so that case does not fall through to Unreachable.
  if (transfer.sinkFailed) return HttpOutcome::SinkFailed;
  if (transfer.overCap) return HttpOutcome::Refused;
  switch (code) {
    case CURLE_OK:
      // A completed transfer that did not end in 200 is still an answer from the server, so it is
      // Refused.
      return status == kHttpOk ? HttpOutcome::Ok : HttpOutcome::Refused;
    case CURLE_HTTP_RETURNED_ERROR:
    case CURLE_FILESIZE_EXCEEDED:
    case CURLE_TOO_MANY_REDIRECTS:
      return HttpOutcome::Refused;
    case CURLE_ABORTED_BY_CALLBACK:
      return HttpOutcome::Cancelled;
    default:
      return HttpOutcome::Unreachable;
  }
}

}  // namespace update
