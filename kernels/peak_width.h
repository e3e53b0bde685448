// The peak wavelength and the full width at half of the value range of a spectrum, on a number
// type T, for the engine (double) and the device library (float).
#pragma once

#include "kernels/integration.h"

namespace kernels {

// Scans from the largest value (its first occurrence) to either side for the first sample below
// half of the value range and places each edge by a straight line through that sample and its
// inner neighbour; an edge the scan does not cross stays at the end of the grid. Needs
// count >= 1. Returns false when an edge's two samples are equal, so that no line runs through
// them: that edge is then 0 and the other results are still written.
template <typename T>
bool PeakAndHalfWidth(const T* wavelengths, const T* values, int count, T* peak, T* fwhm) {
  T minimum = T(0);
  T maximum = T(0);
  int minIndex = 0;
  int maxIndex = 0;
  FindMinIndex(values, count, &minIndex, &minimum);
  FindMaxIndex(values, count, &maxIndex, &maximum);
  const T level = (maximum - minimum) * T(0.5);
  bool edgesFound = true;

  T right = wavelengths[count - 1];
  int i = maxIndex;
  while (i < count && values[i] >= level) ++i;
  if (i > count - 1) i = count - 1;
  if (i != maxIndex && values[i] < level) {
    if (!LookupInterpolate(values + i - 1, wavelengths + i - 1, 2, level, &right)) {
      right = T(0);
      edgesFound = false;
    }
  }
  T left = wavelengths[0];
  i = maxIndex;
  while (i > 0 && values[i] >= level) --i;
  if (i != maxIndex) {
    if (!LookupInterpolate(values + i, wavelengths + i, 2, level, &left)) {
      left = T(0);
      edgesFound = false;
    }
  }
  *fwhm = right - left;
  *peak = wavelengths[maxIndex];
  return edgesFound;
}

}  // namespace kernels
