// Asking the update server for the newest version. Blocking; call it off the GUI thread.
#pragma once

#include <string>

#include "app/update/settings.h"

namespace update {

constexpr std::size_t kMaxVersionBytes = 64;

enum class FetchStatus {
  Version,      // the body was fetched and holds a version text (RemoteVersionText)
  Unreachable,  // the server could not be reached, or not safely
  NotAccepted,  // the server answered, but with no usable version text
};

struct FetchResult {
  FetchStatus status = FetchStatus::Unreachable;
  std::string text;  // the version text, without the body's line end; set only with Version
};

// The body of an HTTPS GET of at most kMaxVersionBytes.
struct TextResult {
  FetchStatus status = FetchStatus::Unreachable;
  std::string body;
};
TextResult HttpGetText(const Settings& settings, const std::string& url);

std::string VersionUrl(const Settings& settings);
FetchResult FetchRemoteVersion(const Settings& settings);

}  // namespace update
