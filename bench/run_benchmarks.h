// The one way every benchmark binary runs its benchmarks, so that a benchmark that measured
// nothing fails the run instead of passing silently.
#pragma once

namespace bench {

// Runs the benchmarks the command line chooses, reported as Google Benchmark's own main reports
// them (--benchmark_format and --benchmark_out included). Returns the process's exit status:
// 0 when every run ended well; 1 when an argument was not understood or any run ended in error,
// which is what SkipWithError marks: a set-up that failed, so nothing was measured.
int RunBenchmarks(int argc, char** argv);

}  // namespace bench
