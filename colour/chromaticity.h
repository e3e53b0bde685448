// Chromaticity steps of the engine: uniform coordinates, hue angle, dominant wavelength and
// purity, the correlated colour temperature and the distance from the Planckian locus.
#pragma once

// CIE 1960 (u, v) and CIE 1976 (u', v') of a chromaticity; both 0 when the denominator is 0.
void XyToUv1960(double x, double y, double* u, double* v);
void XyToUvPrime(double x, double y, double* u, double* v);

// Angle (radians) of (x, y) about the white point; true when it lies inside the angle range
// of the spectral locus (false in the purple region).
bool GetHueAngle(double x, double y, int observer, double* angle);

// Dominant wavelength and the spectral-locus point at a hue angle.
void GetDominantWavelength(double angle, int observer, double* wavelength, double* xl, double* yl);

// Excitation purity as a fraction; 0 when the locus point is the white point.
double ComputePurity(double x, double y, double xl, double yl);

// Correlated colour temperature in kelvin by Robertson's method; 0 when none is found.
double ComputeCct(double x, double y);

// Signed distance from the Planckian locus at cct in CIE 1960 uv (negative below it).
double ComputeDuv(double x, double y, double cct);
