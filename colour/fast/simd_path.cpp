#include "colour/fast/simd_path.h"

#include <atomic>

namespace {

// The AVX2 path's sample sums also fuse multiply-adds (sample_sums_avx2.cpp). Processors with
// AVX2 have FMA as well; the check makes sure.
bool CpuHasAvx2() {
#if defined(__x86_64__) || defined(__i386__)
  return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
#else
  return false;
#endif
}

SimdPath WidestSupported() { return CpuHasAvx2() ? SimdPath::kAvx2 : SimdPath::kBaseline; }

// The chosen path; read on every kernel call, so it is one relaxed atomic load.
std::atomic<SimdPath>& ActivePath() {
  static std::atomic<SimdPath> path{WidestSupported()};
  return path;
}

}  // namespace

bool SimdPathSupported(SimdPath path) {
  switch (path) {
    case SimdPath::kBaseline:
    case SimdPath::kScalar:
      return true;
    case SimdPath::kAvx2:
      return CpuHasAvx2();
  }
  return false;
}

SimdPath ActiveSimdPath() { return ActivePath().load(std::memory_order_relaxed); }

bool SetSimdPath(SimdPath path) {
  if (!SimdPathSupported(path)) return false;
  ActivePath().store(path, std::memory_order_relaxed);
  return true;
}
