// The steps of tlci.cpp over whole rows of patches and colours: the fast form of the TLCI.
// Internal to the engine's sources and its tests.
#pragma once

namespace fast {

// The TLCI's coloured patches; the neutral patches that follow do not count.
inline constexpr int kTlciColouredPatchCount = 18;

// Camera signals Σ E·R·patch, Σ E·G·patch, Σ E·B·patch of every coloured patch on the TLCI
// grid: rows 0..2 under the reference, 3..5 under the test light.
void FilmPatches(const double* reference, const double* test,
                 double (&signals)[6][kTlciColouredPatchCount]);

// CIELAB L*, a*, b* (lab[0..2][j]) of what the model camera and display make of the camera
// signals camera[0..2][j] (already divided by the white level), j < n <= 18: the steps of
// kernels::TlciRender, with the powers of a row taken as one vector row.
void RenderSignals(const double* const (&camera)[3], int n, double* const (&lab)[3]);

// n CIELAB colours as three rows.
struct LabRows {
  const double* L;
  const double* a;
  const double* b;
};

// dE[j] = DeltaE2000 (tlci.h) of colour j of lab1 and colour j of lab2, for j < n: the same
// operations, with the arc tangents, cosines, sines and exponentials of the row each taken as
// one row of vector_math.h. On the plain path it gives DeltaE2000 to the last digit.
void DeltaE2000Row(LabRows lab1, LabRows lab2, double* dE, int n);

}  // namespace fast
