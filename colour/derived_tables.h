// Tables the engine derives from the CIE 1931 observer: the spectral locus and the
// iso-temperature table. Both are built once, on first use (thread-safe), and then only read.
#pragma once

#include "colour/tables.h"

struct SpectralLocusTable {
  double x[kGrid1nmCount];
  double y[kGrid1nmCount];
  double angle[kGrid1nmCount];
};

struct IsoTemperatureTable {
  double reciprocal[kIsoTemperatureCount];  // reciprocal megakelvin
  float u[kIsoTemperatureCount];
  float v[kIsoTemperatureCount];
  double slope[kIsoTemperatureCount];  // t = -dv/du of the Planckian locus
};

const SpectralLocusTable& GetSpectralLocus2();
const IsoTemperatureTable& GetIsoTemperatureTable();
