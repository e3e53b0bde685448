// The AVX2 path's row loops of vector_math.cpp. Internal to those sources.
#pragma once

#include "colour/fast/mvec.h"

#if defined(DOVO_HAVE_MVEC)

// 256-bit forms, built in vector_math_avx2.cpp with the AVX2 instruction set; called only on
// the AVX2 path.
void PowRowAvx2(const double* x, double exponent, double* out, int n);
void ExpRowAvx2(const double* x, double* out, int n);
void LogRowAvx2(const double* x, double* out, int n);
void Atan2RowAvx2(const double* y, const double* x, double* out, int n);
void CosRowAvx2(const double* x, double* out, int n);
void SinRowAvx2(const double* x, double* out, int n);

#endif
