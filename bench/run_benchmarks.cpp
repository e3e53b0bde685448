#include "bench/run_benchmarks.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace bench {
namespace {

// Passes everything on to the reporter the command line chose, and remembers whether any run
// ended in error. The library prints such a run and goes on, leaving the exit status to main.
class ErrorRememberingReporter : public benchmark::BenchmarkReporter {
 public:
  explicit ErrorRememberingReporter(benchmark::BenchmarkReporter* display) : display_(display) {}

  bool ReportContext(const Context& context) override { return display_->ReportContext(context); }
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) anyError_ = anyError_ || run.error_occurred;
    display_->ReportRuns(runs);
  }
  void Finalize() override { display_->Finalize(); }

  bool AnyError() const { return anyError_; }

 private:
  benchmark::BenchmarkReporter* display_;
  bool anyError_ = false;
};

}  // namespace

int RunBenchmarks(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  // The library keeps the default reporter for the life of the process.
  ErrorRememberingReporter reporter(benchmark::CreateDefaultDisplayReporter());
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return reporter.AnyError() ? 1 : 0;
}

}  // namespace bench
