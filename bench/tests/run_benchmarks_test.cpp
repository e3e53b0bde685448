#include "bench/run_benchmarks.h"

#include <benchmark/benchmark.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

int measuredIterations = 0;

// Registered first, so that in a run of all of them the good runs come after the failed ones.
void BM_SetUpFailsBeforeTheLoop(benchmark::State& state) {
  state.SkipWithError("no temporary folder");
}
BENCHMARK(BM_SetUpFailsBeforeTheLoop);

void BM_CheckFailsInTheLoop(benchmark::State& state) {
  for (auto _ : state) {
    state.SkipWithError("the file was not written");
    break;
  }
}
BENCHMARK(BM_CheckFailsInTheLoop);

void BM_Measures(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(++measuredIterations);
}
BENCHMARK(BM_Measures);

// The exit status of one benchmark binary's run with these arguments after the program name,
// each benchmark run once.
int StatusOfRun(std::vector<std::string> arguments) {
  arguments.insert(arguments.begin(), {"bench", "--benchmark_min_time=0"});
  std::vector<char*> argv;
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  return bench::RunBenchmarks(static_cast<int>(argv.size()) - 1, argv.data());
}

TEST(RunBenchmarks, ARunThatEndedInErrorFailsTheWholeRun) {
  struct Case {
    const char* what;
    std::vector<std::string> arguments;
    int status;
    bool measures;  // BM_Measures is among the runs
  };
  const Case cases[] = {
      {"only a benchmark that measures", {"--benchmark_filter=^BM_Measures$"}, 0, true},
      {"a set-up that fails before the loop",
       {"--benchmark_filter=^BM_SetUpFailsBeforeTheLoop$"},
       1,
       false},
      {"a check that fails in the loop", {"--benchmark_filter=^BM_CheckFailsInTheLoop$"}, 1, false},
      {"failed runs followed by one that measures", {"--benchmark_filter=^BM_"}, 1, true},
      {"an argument it does not understand", {"--benchmark_no_such_flag=1"}, 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const int iterationsBefore = measuredIterations;
    EXPECT_EQ(StatusOfRun(c.arguments), c.status);
    EXPECT_EQ(measuredIterations > iterationsBefore, c.measures);
  }
}

}  // namespace
