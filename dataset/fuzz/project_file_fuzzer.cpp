// Feeds arbitrary bytes to the project file reader. A refused file must leave the data set exactly
// as it was; an accepted one must give a data set of consistent shape whose file, read again,
// writes the same bytes.
#include <cstdint>
#include <numeric>
#include <string>
#include <vector>

#include "colour/color_result.h"
#include "dataset/float_row_table.h"
#include "dataset/measure_table.h"
#include "dataset/project_file.h"
#include "dataset/tests/data_set_snapshot.h"

namespace {

void Check(bool condition) {
  if (!condition) __builtin_trap();
}

void Prepare(CMeasureTable* table, FloatRowTable* spectra, FloatRowTable* params) {
  std::vector<int> ids(kParamCount);
  std::iota(ids.begin(), ids.end(), 0);
  table->SetParamMap(ids.data(), kParamCount);
  spectra->Init(4, 401, 4, 401, 0, 401, false);
  params->Init(4, kParamCount, 4, kParamCount, 0, kParamCount, false);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  CMeasureTable table;
  FloatRowTable spectra;
  FloatRowTable params;
  Prepare(&table, &spectra, &params);
  // One live row, so that "unchanged" is more than "empty".
  std::vector<float> row(401, 1.0f);
  table.AddDeviceMeasurement(0, true, 1700000000, 25, 50, 5, 0.5f, 100, "KVX-1");
  Check(spectra.PutRow(row, 0));
  Check(params.PutRow(row, 0));
  const DataSetSnapshot before = Snapshot(table, spectra, params);

  ProjectHeader header;
  const auto error = ReadProjectBytes({data, size}, &header, &table, &spectra, &params);
  if (error) {
    Check(Snapshot(table, spectra, params) == before);
    return 0;
  }
  Check(!CheckProjectHeader(header).has_value());
  Check(table.GetRowCount() <= kMaxSavedRows && table.GetFileCount() <= kMaxSourceFiles);
  Check(spectra.UsedRows() == table.GetRowCount() && params.UsedRows() == table.GetRowCount());
  int rows = 0;
  for (int f = 0; f < table.GetFileCount(); ++f) rows += table.GetFileRowCount(f);
  Check(rows == table.GetRowCount());
  for (int c = 0; c < kMetaColumnCount; ++c) {
    const int expected = IsPerRowColumn(c) ? table.GetRowCount() : table.GetFileCount();
    Check(static_cast<int>(table.GetColumn(c)->size()) == expected);
  }

  std::string first;
  Check(!WriteProjectBytes(header, table, spectra, params, &first).has_value());
  CMeasureTable again;
  FloatRowTable spectra2;
  FloatRowTable params2;
  Prepare(&again, &spectra2, &params2);
  ProjectHeader header2;
  const std::vector<std::uint8_t> bytes(first.begin(), first.end());
  Check(!ReadProjectBytes(bytes, &header2, &again, &spectra2, &params2).has_value());
  std::string second;
  Check(!WriteProjectBytes(header2, again, spectra2, params2, &second).has_value());
  Check(first == second);
  return 0;
}
