// Feeds arbitrary byte streams to the receiving worker over a socket pair, against a temporary
// base folder that is emptied after every input.

#include "wifi/server.h"

#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <thread>

namespace fs = std::filesystem;

namespace {

struct FuzzBase {
  FuzzBase() {
    char pattern[] = "/tmp/wifi_fuzz.XXXXXX";
    if (!::mkdtemp(pattern)) std::abort();
    root = pattern;
    base = root / "base";
    fs::create_directories(base);
    server.SetBaseFolder(base.string());
    // Small bounds so that inputs reach them.
    server.SetLimits(TransferLimits{1 << 16, 1 << 20});
  }
  ~FuzzBase() { fs::remove_all(root); }

  fs::path root, base;
  Server server;
};

FuzzBase& Base() {
  static FuzzBase instance;
  return instance;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzBase& fuzz = Base();
  int pair[2];
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0) std::abort();

  // The writer runs on its own thread so inputs larger than the socket buffer cannot block;
  // replies the worker sends pile up unread and are dropped with the socket.
  std::thread writer([&] {
    std::size_t sent = 0;
    while (sent < size) {
      const ssize_t n = ::send(pair[0], data + sent, size - sent, MSG_NOSIGNAL);
      if (n <= 0) break;
      sent += static_cast<std::size_t>(n);
    }
    ::shutdown(pair[0], SHUT_WR);
  });
  ClientThreadProc(fuzz.server, pair[1]);  // closes pair[1]
  writer.join();
  ::close(pair[0]);

  // Nothing may appear beside the base folder.
  for (const auto& entry : fs::directory_iterator(fuzz.root))
    if (entry.path() != fuzz.base) std::abort();
  for (const auto& entry : fs::directory_iterator(fuzz.base)) fs::remove_all(entry.path());
  return 0;
}
