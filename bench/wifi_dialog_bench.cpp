// A peer on 127.0.0.1 floods the Wi-Fi dialog with a million refused folder names: how long the
// dialog takes from the flood's Done to a stopped server with every log line shown, how many
// lines the memo holds and how much the process grew.

#include "wifi/Wifi.h"
#include "wifi/tests/loopback.h"
#include "wifi/tests/transfer_builder.h"

#include <benchmark/benchmark.h>

#include <unistd.h>
#include <QCoreApplication>
#include <QLineEdit>
#include <QPlainTextEdit>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "platform/ui/timer.h"
#include "widget_bench_main.h"

namespace fs = std::filesystem;

namespace {

constexpr int kRefusedNames = 1000000;

// Resident set size of this process in kB, from /proc/self/status.
long ResidentKb() {
  std::ifstream status("/proc/self/status");
  std::string key;
  while (status >> key) {
    if (key == "VmRSS:") {
      long kb = 0;
      status >> kb;
      return kb;
    }
    status.ignore(1 << 16, '\n');
  }
  return 0;
}

void BM_WifiDialogRefusedNameFlood(benchmark::State& state) {
  char pattern[] = "/tmp/wifi_dialog_bench.XXXXXX";
  if (!::mkdtemp(pattern)) {
    state.SkipWithError("no temporary folder");
    return;
  }
  const fs::path base = pattern;
  TransferBuilder flood;
  for (int i = 0; i < kRefusedNames; ++i) flood.FolderName(u"..\\x");
  flood.Done();

  TWifiForm form;
  form.server->SetAcceptWait(1);
  form.scanTimer->SetInterval(3600 * 1000);  // the polls are driven below
  form.lab_Path->setText(QString::fromStdString(base.string()));
  const long residentBefore = ResidentKb();
  for (auto _ : state) {
    state.PauseTiming();
    form.TntMemo1->clear();
    const int port = loopback::FreePort();
    form.portEdit->setText(QString::number(port));
    form.openConnect_labClick(nullptr);
    const int phone = loopback::Connect(port);
    form.scanTimerTimer();  // accepts
    form.scanTimerTimer();  // starts the worker
    if (phone < 0 || !form.started) {
      state.SkipWithError("the phone did not connect");
      break;
    }
    const bool sent = loopback::SendAll(phone, flood.bytes());
    state.ResumeTiming();
    // From the last byte sent: the polls and the lines the worker queued for the memo.
    while (sent && form.running) {
      form.scanTimerTimer();
      QCoreApplication::processEvents();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    QCoreApplication::processEvents();
    ::close(phone);
    if (!sent) {
      state.SkipWithError("the flood could not be sent");
      break;
    }
  }
  state.counters["memo_lines"] = static_cast<double>(form.TntMemo1->blockCount());
  state.counters["rss_growth_MB"] = static_cast<double>(ResidentKb() - residentBefore) / 1024.0;
  fs::remove_all(base);
}

}  // namespace

BENCHMARK(BM_WifiDialogRefusedNameFlood)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv) { return RunWidgetBenchmarks(argc, argv); }
