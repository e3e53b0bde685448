// Which instruction set the engine's vector kernels run on.
//
// The vector paths differ from the plain evaluation (kScalar) and from each other in the last
// digits only, within 1e-12 relative (absolute below 1): the vector functions of vector_math.h
// stay within a few ULP, and the AVX2 path fuses the multiply-adds of its large sums (vec4.h). Each
// kernel comes in one variant per vector path, and the engine calls the active one.
#pragma once

enum class SimdPath {
  kBaseline,  // SSE2, present on every x86-64 processor (and the plain build elsewhere)
  kAvx2,      // 256-bit vectors and fused multiply-add
  // The plain evaluation of colour/, one sample at a time with the C library's scalar pow,
  // exp, log, atan2, cos and sin: the reference that the vector paths are checked against. The C
  // library picks those functions per processor, so its last digits, too, can differ from one
  // machine to another. Never chosen by default.
  kScalar,
};

// True when this processor can run the path.
bool SimdPathSupported(SimdPath path);

// The path the kernels use: the widest supported one unless SetSimdPath chose another.
SimdPath ActiveSimdPath();

// Makes the kernels of the whole process use path, when the processor supports it; returns
// whether it did. For tests and benchmarks that compare the paths.
bool SetSimdPath(SimdPath path);

// Marks the AVX2 variant of a kernel. Elsewhere than on x86 the variant is plain code that
// ActiveSimdPath never selects.
#if defined(__x86_64__) || defined(__i386__)
#define DOVO_TARGET_AVX2 __attribute__((target("avx2")))
#else
#define DOVO_TARGET_AVX2
#endif
