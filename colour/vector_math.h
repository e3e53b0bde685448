// Transcendental functions over rows of doubles, for the engine's kernels.
//
// On the vector paths (simd_path.h) each row goes through SLEEF's 1-ULP vector functions, four
// or two elements per call; on the scalar path through the C library, one element per call.
// Both vector paths use SLEEF's forms without fused multiply-add, which give the same digits
// at every vector width, so the AVX2 and baseline paths still agree to the last bit. Against the
// scalar path the results differ in the last digit or two.
//
// Every function works in place when out is the input row.
#pragma once

// out[j] = x[j]^exponent for j < n, with a fixed exponent > 0 that is not an integer: 0 at
// x = 0, +∞ at ±∞, NaN for a negative x, as pow gives them. The vector paths take
// exp(exponent · log x): SLEEF's own pow is hardly faster than the C library's, the two calls
// take half its time. The rounding of the product costs a relative error of about
// 2·|exponent · log x| ULP; over the ranges of the colour models, where |exponent · log x|
// stays below 10 or so, a few ULP.
void PowRow(const double* x, double exponent, double* out, int n);

// out[j] = e^x[j].
void ExpRow(const double* x, double* out, int n);

// out[j] = ln x[j].
void LogRow(const double* x, double* out, int n);

// out[j] = atan2(y[j], x[j]).
void Atan2Row(const double* y, const double* x, double* out, int n);

// out[j] = 10 · ln(e^(x[j] / 10) + 1): the soft floor at 0 of the CQS and TM-30 scores.
void SoftFloorRow(const double* x, double* out, int n);
