// A 50 MB transfer from a client on 127.0.0.1 to the server, written to a temporary folder.

#include "wifi/server.h"
#include "wifi/tests/loopback.h"
#include "wifi/tests/transfer_builder.h"
#include "wifi/transfer_msg.h"

#include <benchmark/benchmark.h>

#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace fs = std::filesystem;

namespace {

// Decimal megabytes: 50 000 000 bytes.
constexpr std::size_t kFileSize = 50u * 1000 * 1000;

void BM_WifiTransfer50MB(benchmark::State& state) {
  // mkdtemp rewrites the X's in place, so pattern then names the created folder.
  char pattern[] = "/tmp/wifi_bench.XXXXXX";
  if (!::mkdtemp(pattern)) {
    state.SkipWithError("no temporary folder");
    return;
  }
  const fs::path base = pattern;

  const bool text = state.range(0) != 0;
  std::string content(kFileSize, '\0');
  for (std::size_t i = 0; i < content.size(); ++i)
    content[i] = static_cast<char>(text ? "0123456789,.\n"[i % 13] : i * 131 + 7);
  // One trial, folder M, and a file name whose extension matches the content kind. The header
  // carries the content length.
  const std::string head = TransferBuilder()
                               .TotalTrial(1)
                               .FolderName(u"M")
                               .FileName(text ? u"data.TXT" : u"data.png")
                               .Header(4, static_cast<std::uint32_t>(content.size()))
                               .bytes();
  const std::string tail = TransferBuilder().Done().Close().bytes();

  Server server;
  server.SetBaseFolder(base.string());
  // Port 0 leaves the choice to the system. The client reads the bound port back through
  // BoundPort.
  server.SetPort(0);
  for (auto _ : state) {
    // Each iteration starts the server, makes one full transfer and shuts it down, all timed. Real
    // time is used because the work runs on the server's thread.
    if (!server.Start()) {
      state.SkipWithError("server did not start");
      break;
    }
    const int client = loopback::Connect(server.BoundPort());
    if (client < 0) {
      state.SkipWithError("connect failed");
      break;
    }
    server.StartClientThread(server.AcceptClient());
    bool ok = loopback::SendAll(client, head) && loopback::SendAll(client, content) &&
              loopback::SendAll(client, tail);
    char reply[kDoneReplySize];
    std::size_t got = 0;
    // recv may return part of the reply, so reads accumulate until kDoneReplySize bytes arrive. A
    // return of 0 or less ends the transfer as failed.
    while (ok && got < sizeof reply) {
      const ssize_t n = ::recv(client, reply + got, sizeof reply - got, 0);
      ok = n > 0;
      got += ok ? static_cast<std::size_t>(n) : 0;
    }
    char end;
    // Reading until the worker closes makes the iteration wait for the worker to finish.
    while (ok && ::recv(client, &end, 1, 0) > 0) {
    }  // the worker closes the connection after Close
    ::close(client);
    server.Shutdown();
    // Byte 10 of the reply must be 1 for the transfer to count.
    if (!ok || reply[10] != 1) {
      state.SkipWithError("transfer failed");
      break;
    }
  }
  // The byte count reported is iterations × 50 000 000, from which the library reports a transfer
  // rate.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(kFileSize));
  fs::remove_all(base);
}

}  // namespace

// Two runs: binary content (text = 0) and text content (text = 1).
BENCHMARK(BM_WifiTransfer50MB)
    ->Arg(0)
    ->Arg(1)
    ->ArgName("text")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
