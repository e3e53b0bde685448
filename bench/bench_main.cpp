// The main of every benchmark binary that needs nothing around its runs. A binary with its own
// main (an application object around the runs) calls bench::RunBenchmarks itself; this file
// sits in a static library, so the linker then leaves it out.
#include "bench/run_benchmarks.h"

int main(int argc, char** argv) { return bench::RunBenchmarks(argc, argv); }
