// Colour rendering of a light source: the CIE 13.3 colour rendering index (with R15), the
// Colour Quality Scale and the gamut-area indices.
//
// All three take the source spectrum on the 5 nm grid (count values, at most 81), its CCT in
// kelvin and the CIE 1931 observer sampled at the same wavelengths. They compare the test
// samples lit by the source with the same samples lit by a reference illuminant of that CCT
// (Planck up to 5000 K, CIE daylight above). None of them changes the caller's arrays.
//
// Giving up (a negative tristimulus value, a CCT of 0 where noted, a count outside 2..81)
// returns at once and leaves every output not yet written as it was; callers start their
// outputs at 0.
#pragma once

// Writes R1..R15 to r[0..14] and Re (the mean of all fifteen) to r[15]; returns Ra (the mean
// of R1..R8). A CCT of 0 returns 0 and writes nothing.
double ComputeCri(const double* grid, const double* spectrum, int count, double cct,
                  const double* xbar, const double* ybar, const double* zbar, double* r);

// Writes Q1..Q15 to q[0..14]; returns Qa. Both are on the 0..100 scale of the CQS, so a
// source without colour shifts scores 10·ln(e^10 + 1) = 100.000454.
double ComputeCqs(const double* grid, const double* spectrum, int count, double cct,
                  const double* xbar, const double* ybar, const double* zbar, double* q);

// Writes GAI (eight samples against the equal-energy area), GAI BB8 and GAI BB15 (eight and
// fifteen samples against the reference illuminant, in percent) to g[0..2]. A CCT of 0 writes
// nothing.
void ComputeGamutIndices(const double* grid, const double* spectrum, int count, double cct,
                         const double* xbar, const double* ybar, const double* zbar, double* g);

// The three methods at once, as ComputeColorResult needs them, with the work they share done
// once: the CRI and CQS reference, the test light's samples for the CRI and the gamut indices,
// and the gamut reference itself when it is the CRI's. Every value has exactly the digits of the
// separate functions; ra and qa are 0 where those return 0, and r, q and g are written exactly
// where those write them (callers start them at 0).
struct RenderingIndices {
  double ra;
  double r[16];  // R1..R15, Re
  double qa;
  double q[15];  // Q1..Q15
  double g[3];   // GAI, GAI BB8, GAI BB15
};
void ComputeRenderingIndices(const double* grid, const double* spectrum, int count, double cct,
                             const double* xbar, const double* ybar, const double* zbar,
                             RenderingIndices* out);
