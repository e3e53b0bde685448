// The colour differences of tlci.cpp on whole rows of colours. Internal to tlci.cpp and its
// tests.
#pragma once

// n CIELAB colours as three rows.
struct LabRows {
  const double* L;
  const double* a;
  const double* b;
};

// dE[j] = DeltaE2000 (tlci.h) of colour j of lab1 and colour j of lab2, for j < n: the same
// operations, with the arc tangents, cosines, sines and exponentials of the row each taken as
// one row of vector_math.h. On the scalar path it gives DeltaE2000 to the last digit.
void DeltaE2000Row(LabRows lab1, LabRows lab2, double* dE, int n);
