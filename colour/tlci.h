// Television Lighting Consistency Index (EBU Tech 3355, TLCI-2012) and the CIELAB and
// CIEDE2000 helpers it uses.
#pragma once

// Rates the source spectrum (count samples on an ascending grid, normally the 401-point 1 nm
// spectrum) for cameras: Qa from 0 to 100. The CCT is recomputed from the spectrum where its
// chromaticity allows and replaces cct. Writes *qa only when the evaluation completes; it stops
// without writing for a CCT of 0 and for a spectrum whose 560 nm value is 0 or not finite
// (there is nothing to normalise by).
void ComputeTlci(const double* wavelengths, const double* values, int count, double cct,
                 double* qa);

// The same from the spectrum already on the 5 nm grid (at least its first 77 points, 380..760
// nm, as ResampleToGrid5nm gives them), so that a caller that has resampled once hands its
// samples on.
void ComputeTlciOnGrid5nm(const double* grid5nmValues, double cct, double* qa);

// CIELAB from the ratios X/Xn, Y/Yn, Z/Zn; a negative or NaN ratio counts as 0.
void XyzToCieLab(double xRatio, double yRatio, double zRatio, double* L, double* a, double* b);

// CIEDE2000 colour difference (kL = kC = kH = 1) of two CIELAB colours (L*, a*, b*).
double DeltaE2000(const double lab1[3], const double lab2[3]);
