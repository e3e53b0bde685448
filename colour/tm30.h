// IES TM-30-15 fidelity and gamut: the 99 colour evaluation samples (CES) under a source and
// under a reference illuminant of the same CCT, compared in CAM02-UCS.
#pragma once

#include "colour/tables.h"

// Positions in Tm30Result::values.
inline constexpr int kTm30BinHue = 0;   // 16 pairs: cos, sin of each bin's mean reference hue
inline constexpr int kTm30Vertex = 32;  // 16 pairs: x, y of each bin's test vertex
inline constexpr int kTm30Rf = 64;      // fidelity index Rf
inline constexpr int kTm30Rg = 65;      // gamut index Rg
inline constexpr int kTm30RfHue = 66;   // 16 values: fidelity per hue bin
inline constexpr int kTm30RfCes = 82;   // 99 values: fidelity per sample
inline constexpr int kTm30ResultCount = kTm30RfCes + kCesCount;

// Everything one TM-30 evaluation produces, in the order above. The colour vector graphic's
// vertex of bin k is (cos h̄ + Δā'/r̄, sin h̄ + Δb̄'/r̄), with h̄ the bin's mean reference hue,
// Δā', Δb̄' the mean test-minus-reference shift and r̄ the length of the mean reference (a', b').
// A hue bin that receives no sample holds 0 in all its values.
struct Tm30Result {
  double values[kTm30ResultCount];

  double& operator[](int i) { return values[i]; }
  const double& operator[](int i) const { return values[i]; }
};
static_assert(kTm30ResultCount == 181 && sizeof(Tm30Result) == 181 * sizeof(double),
              "Tm30Result is exactly 181 doubles");

// Evaluates the source spectrum (count samples over any ascending grid that covers 380..780 nm;
// it is resampled onto the 5 nm grid) against the reference for cct (kelvin) and fills
// *result completely. A null result is left alone.
void ComputeTm30(const double* wavelengths, const double* values, int count, float cct,
                 Tm30Result* result);

// CAM02-UCS coordinates J', a', b' of a sample (XYZ, white Y = 100) seen against white (XYZ)
// under the TM-30 viewing conditions: La = 100 cd/m², Yb = 20, average surround, complete
// adaptation.
void Cam02Ucs(const double white[3], const double sample[3], double out[3]);
