// Reference illuminants and the table of standard lights.
#pragma once

inline constexpr int kStandardLightCount = 20;

// Blackbody spectrum at T kelvin at n wavelengths (nm), in the formula's fixed units; T <= 0
// gives 0 everywhere.
void PlanckSpectrum(const double* wavelengths, double* out, int n, double T);

// CIE daylight at correlated colour temperature T on the 5 nm grid: out[k] belongs to
// 380 + 5k nm; n is limited to 81. wavelengths is not read.
void DaylightSpectrum(const double* wavelengths, double* out, int n, double T);

// Reference illuminant for CCT T with the blend band lo..hi kelvin on the 5 nm grid: Planck
// up to lo, daylight above hi, and between them a mix of Planck at lo and daylight at hi,
// each scaled to 1 at 560 nm.
void BlendReference(const double* wavelengths, double* out, int n, float T, int lo, int hi);

// The blend bands of the methods that mix two references, in kelvin.
inline constexpr int kTm30BlendLow = 4500;
inline constexpr int kTm30BlendHigh = 5500;
inline constexpr int kTlciBlendLow = 3400;
inline constexpr int kTlciBlendHigh = 5000;

// Spectrum of standard light index (0..19) as 401 floats on the 1 nm grid, in the table's own
// scale. Another index leaves out untouched.
void StandardIlluminant(int index, float* out);

// The standard light table: id text, description text and nominal CCT (kelvin) of entry i;
// nullptr / 0 for an index outside 0..19.
const char* GetStandardLightId(int i);
const char* GetStandardLightDescription(int i);
int GetStandardLightCct(int i);

// The id and description texts of the standard lights (20 each, in table order), read by the
// options dialog and the standard-light rows. Constant data: they exist for the whole process
// and nothing writes them.
struct Ciechartsetting {
  static const char* const ids[kStandardLightCount];
  static const char* const descriptions[kStandardLightCount];
};
