// The Planckian locus and iso-CCT line tables shared by the CIE and CCT charts.
#pragma once

inline constexpr int kLocusPointCount = 170;
inline constexpr int kIsoLineCount = 11;
inline constexpr int kIsoPointCount = 41;

// Temperature (K) of locus point i (0..169): 1000..2500 by 100, 2520..4500 by 20,
// 4600..7000 by 100, 8000..20000 by 1000, 25000..100000 by 5000.
double LocusTemperature(int i);
// CIE 1931 chromaticity of locus point i, rounded to 5 decimals. x falls with the index.
const double* LocusX();
const double* LocusY();

// Iso-CCT line k (0..10) at 2000, 3000, 3200, 4000, 5000, 6000, 6500, 7000, 8000, 9000,
// 10000 K.
int IsoTemperature(int k);
// Point j (0..40) of iso line k: (j - 20) x 0.0025 from the locus along its normal in the
// CIE 1960 uv plane (positive toward greater v), as CIE 1931 x, y.
void IsoPoint(int k, int j, double* x, double* y);
// Where the temperature text of iso line k stands (CIE 1931 x, y).
float IsoLabelX(int k);
float IsoLabelY(int k);
