// Everything a loader may change: the metadata table and the two row tables, captured so that a
// test can check that a refused file left the data set exactly as it was.
#pragma once

#include <vector>

#include "dataset/float_row_table.h"
#include "dataset/measure_table.h"

struct DataSetSnapshot {
  int rows = 0;
  int files = 0;
  std::vector<int> fileRows;
  std::vector<int> deviceCodes;
  std::vector<CMeasureTable::Column> columns;
  std::vector<int> tableShapes;  // capacity, width, used rows, grow step of each table
  std::vector<float> values;     // every allocated float of both tables

  bool operator==(const DataSetSnapshot&) const = default;
};

inline void AppendTable(const FloatRowTable& table, DataSetSnapshot* s) {
  s->tableShapes.insert(s->tableShapes.end(),
                        {table.Capacity(), table.Width(), table.UsedRows(), table.GrowStep()});
  for (int r = 0; r < table.Capacity(); ++r) {
    const float* row = table.Row(r);
    if (row != nullptr) s->values.insert(s->values.end(), row, row + table.Width());
  }
}

inline DataSetSnapshot Snapshot(const CMeasureTable& table, const FloatRowTable& spectra,
                                const FloatRowTable& params) {
  DataSetSnapshot s;
  s.rows = table.GetRowCount();
  s.files = table.GetFileCount();
  for (int f = 0; f < s.files; ++f) s.fileRows.push_back(table.GetFileRowCount(f));
  for (int r = 0; r < s.rows; ++r) s.deviceCodes.push_back(table.GetRowDeviceCode(r));
  for (int c = 0; c < kMetaColumnCount; ++c) s.columns.push_back(*table.GetColumn(c));
  AppendTable(spectra, &s);
  AppendTable(params, &s);
  return s;
}
