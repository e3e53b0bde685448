// From the program's start to the welcome window standing above the disabled main window:
// the forms in their order, the language files read, the windows shown offscreen.

#include <benchmark/benchmark.h>
#include <time.h>
#include <unistd.h>

#include <QCoreApplication>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "app/core/program_paths.h"
#include "app/forms/forms.h"
#include "app/main_window/History.h"
#include "app/program/startup.h"
#include "bench/run_benchmarks.h"
#include "language/LanguageChoose.h"
#include "platform/ui/application.h"

namespace {

// Seconds since the kernel started this process (clock-tick resolution).
double SecondsSinceProcessStart() {
  std::ifstream stat("/proc/self/stat");
  std::string text((std::istreambuf_iterator<char>(stat)), {});
  // Fields after the command name, which is in parentheses and may hold blanks.
  std::istringstream rest(text.substr(text.rfind(')') + 2));
  std::string field;
  for (int i = 3; i < 22; ++i) rest >> field;
  unsigned long long startTicks = 0;
  rest >> startTicks;
  timespec now{};
  clock_gettime(CLOCK_BOOTTIME, &now);
  return static_cast<double>(now.tv_sec) + now.tv_nsec * 1e-9 -
         static_cast<double>(startTicks) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

void StartAndShow() {
  StartProgram();
  // Until the shown windows have been laid out and painted.
  QCoreApplication::processEvents();
  benchmark::DoNotOptimize(LanguageForm->isVisible() && HistoryForm->isVisible());
}

void BM_StartToWelcomeWindow(benchmark::State& state) {
  // The program finds its language files beside itself; the bench stands in for it there.
  SetProgramFolderForTest(std::filesystem::path(DOVO_PROGRAM_DIR));
  static double coldSeconds = 0;
  if (coldSeconds == 0) {
    StartAndShow();
    coldSeconds = SecondsSinceProcessStart();
    EndProgram();
  }
  for (auto _ : state) {
    StartAndShow();
    state.PauseTiming();
    EndProgram();
    state.ResumeTiming();
  }
  // The first start in this process, counted from the process's own start: the figure a user
  // sees, with the toolkit's start-up included.
  state.counters["process_start_to_welcome_s"] = coldSeconds;
}
BENCHMARK(BM_StartToWelcomeWindow)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace

// The one application object lives on main's stack, so it goes before the toolkit's statics.
int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  ui::TApplication application(argc, argv);
  application.SetTitle(QStringLiteral("Orvilux"));
  return bench::RunBenchmarks(argc, argv);
}
