// Transcendental functions over rows of doubles, for the engine's kernels.
//
// On the vector paths (simd_path.h) each row goes through the C library's vector math library
// (libmvec, on x86-64), four or two elements per call; on the scalar path, and where there is no
// vector library, through the C library's scalar functions, one element per call. The vector forms
// stay within 4 ULP of the true result, so the vector paths differ from the scalar path, and from
// each other, in the last digit or two.
//
// Every function works in place when out is the input row.
#pragma once

// out[j] = x[j]^exponent for j < n, with a fixed exponent > 0 that is not an integer: 0 at
// x = 0, +∞ at ±∞, NaN for a negative x, as pow gives them. The vector paths take
// exp(exponent · log x), in less than half the time of the library's vector pow. The error of
// the logarithm, scaled by the exponent, costs a relative error of about 4·|exponent · log x|
// ULP on top of the exponential's own; over the ranges of the colour models, where
// |exponent · log x| stays below 10 or so, a few tens of ULP at most.
void PowRow(const double* x, double exponent, double* out, int n);

// out[j] = e^x[j].
void ExpRow(const double* x, double* out, int n);

// out[j] = ln x[j].
void LogRow(const double* x, double* out, int n);

// out[j] = atan2(y[j], x[j]).
void Atan2Row(const double* y, const double* x, double* out, int n);

// out[j] = cos x[j], x in radians.
void CosRow(const double* x, double* out, int n);

// out[j] = sin x[j], x in radians.
void SinRow(const double* x, double* out, int n);

// out[j] = 10 · ln(e^(x[j] / 10) + 1): the soft floor at 0 of the CQS and TM-30 scores.
void SoftFloorRow(const double* x, double* out, int n);
