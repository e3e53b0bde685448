// Bounds of one data set. Every per-row and per-file container of the data set is bounded by
// these, and anything that would add past them is refused instead of written.
#pragma once

#include "dataset/vocabulary.h"

// Data rows of the row tables, measured rows (at most kMaxSavedRows) and the computed
// standard-light rows together. The main window keeps per-row arrays (selection flags, row
// colours) of this size, so it must keep measured rows plus standard-light rows within it.
inline constexpr int kMaxDataRows = 1000;

// Source files of the metadata table (loaded measurement files, CSV columns, live readings).
inline constexpr int kMaxSourceFiles = 1000;

// Parameter columns a parameter row can have (the program uses 57).
inline constexpr int kMaxParamColumns = 64;

// Values of one spectrum row: 380 nm to 780 nm in 1 nm steps.
inline constexpr int kSpectrumWidth = 401;

// Measured rows a file holds: a project file, a CSV export and its import. The data set holds no
// more measured rows than this, whichever way they come (meter files, an opened file, live
// measuring), so that whatever it holds can be saved and read back. One below kMaxDataRows, so
// that a full data set still has room for a standard-light row.
inline constexpr int kMaxSavedRows = 999;
