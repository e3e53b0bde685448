// Row tables that a loader fills before it replaces the caller's tables.
#pragma once

#include "dataset/float_row_table.h"

// A table with the settings of current that holds rows used rows of width floats (all 0 until
// written). The capacity is kept when it suffices; otherwise capacity and grow step both become
// rows / 250 * 250 + 250, as the main window sizes its tables for a loaded data set.
inline FloatRowTable StagingRowTable(const FloatRowTable& current, int width, int rows) {
  int capacity = current.Capacity();
  int growStep = current.GrowStep();
  if (capacity < rows) {
    capacity = rows / 250 * 250 + 250;
    growStep = capacity;
  }
  FloatRowTable staging;
  staging.Init(growStep, current.SpareA(), capacity, width, rows, current.SpareB(),
               current.OwnsRows());
  return staging;
}
