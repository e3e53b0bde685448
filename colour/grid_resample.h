// Spectra onto the engine's two grids.
//
// Spectra from meters, files and the standard lights already lie on the 1 nm grid, where
// ResampleLinear hands back every sample unchanged: a grid point that equals a source
// abscissa takes that sample as it stands. These helpers take that short way for such input
// and resample anything else; either way the digits are those of ResampleLinear.
#pragma once

// True when the count wavelengths are exactly 380, 381, ..., 780 nm.
bool OnGrid1nm(const double* wavelengths, int count);

// The first m (at most 81) points of the 5 nm grid, 380 + 5k nm, from the spectrum.
void ResampleToGrid5nm(const double* wavelengths, const double* values, int count, double* out,
                       int m);
