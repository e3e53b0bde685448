// Spectral grids and the read-only reference tables of the colour engine.
//
// Every accessor returns a pointer into constant data that lives for the whole process; the
// caller never frees it. Tables marked "1 nm" hold 401 values on 380..780 nm, tables marked
// "5 nm" hold 81 values on 380..780 nm, the TLCI tables hold 77 values on 380..760 nm.
#pragma once

#include <cstdint>

inline constexpr int kGrid1nmCount = 401;
inline constexpr int kGrid5nmCount = 81;
inline constexpr int kTlciGridCount = 77;
inline constexpr int kTlciPatchCount = 24;
inline constexpr int kCesCount = 99;
inline constexpr int kTcsCount = 15;
inline constexpr int kCqsCount = 15;
inline constexpr int kHueBinCount = 16;
inline constexpr int kIsoTemperatureCount = 65;

// 380, 381, ..., 780 nm and 380, 385, ..., 780 nm.
const double* GetWavelengthGrid1nm();
const double* GetWavelengthGrid5nm();

// CIE 1931 2° standard colorimetric observer, 1 nm.
const double* GetCmf2X();
const double* GetCmf2Y();
const double* GetCmf2Z();

// CIE 1964 10° supplementary standard observer, 1 nm.
const double* GetCmf10X();
const double* GetCmf10Y();
const double* GetCmf10Z();

// Spectral locus of the 2° observer, 1 nm: chromaticity and the angle about (1/3, 1/3) in
// radians (the angle column falls from 380 to 780 nm).
const double* GetLocus2X();
const double* GetLocus2Y();
const double* GetLocus2Angle();

// CIE 1951 scotopic luminous efficiency V'(λ), 1 nm.
const double* GetScotopicV();

// Test colour samples TCS01..TCS15 (15 rows of 81, row-major; row k is sample k+1).
const double* GetTcsTable();

// NIST Colour Quality Scale samples VS1..VS15 (15 rows of 81, row-major).
const double* GetCqsTable();

// CIE daylight components S0, S1, S2, 5 nm.
const double* GetDaylightBasisS0();
const double* GetDaylightBasisS1();
const double* GetDaylightBasisS2();

// Iso-temperature table for Robertson's CCT method, 65 rows: reciprocal temperature in
// reciprocal megakelvin, CIE 1960 u and v of the Planckian radiator (single precision) and t,
// minus the slope dv/du of the locus.
const double* GetIsoTemperatureReciprocal();
const float* GetIsoTemperatureU();
const float* GetIsoTemperatureV();
const double* GetIsoTemperatureSlope();

// EBU Tech 3355 standard camera sensitivities, 77 values on 380..760 nm.
const double* GetTlciCameraR();
const double* GetTlciCameraG();
const double* GetTlciCameraB();

// EBU Tech 3355 test patch i (0..23), 77 values on 380..760 nm; a row of zeros for another i.
const double* GetTlciPatch(int i);

// TM-30 colour evaluation sample i (0..98), 81 values on the 5 nm grid, each the
// single-precision value of the four-decimal figure; a row of zeros for another i.
const double* GetCesReflectance(int i);

// Display colours (0x00BBGGRR) of CES i (0..98) and of TM-30 hue bin i (0..15); each stored
// component is limited to 255. An index outside the table gives 0 (black).
uint32_t GetCesColor(int i);
uint32_t GetHueBinColor(int i);
