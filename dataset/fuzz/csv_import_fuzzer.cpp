// Feeds arbitrary text to the CSV import. A refused text must leave the data set, the tables and
// the name list exactly as they were; an accepted one must give a data set of consistent shape
// whose export imports again with the same rows and the same metadata.
#include <cstdint>
#include <numeric>
#include <string>
#include <string_view>
#include <vector>

#include "colour/color_result.h"
#include "colour/tables.h"
#include "dataset/csv_file.h"
#include "dataset/float_row_table.h"
#include "dataset/measure_table.h"
#include "dataset/tests/data_set_snapshot.h"

namespace {

constexpr const char* kPath = "/nonexistent/dovo-fuzz.csv";  // no photos beside it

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

void CheckShape(const CMeasureTable& table, const FloatRowTable& spectra,
                const FloatRowTable& params) {
  Check(table.GetRowCount() >= 1 && table.GetRowCount() <= kMaxSavedRows);
  Check(table.GetFileCount() == table.GetRowCount());
  Check(spectra.UsedRows() == table.GetRowCount() && params.UsedRows() == table.GetRowCount());
  for (int c = 0; c < kMetaColumnCount; ++c) {
    Check(static_cast<int>(table.GetColumn(c)->size()) == table.GetRowCount());
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The length picks the decimal separator, so both forms of number text are explored.
  const char separator = size % 2 == 0 ? '.' : ',';
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  CMeasureTable table(separator);
  FloatRowTable spectra;
  FloatRowTable params;
  Prepare(&table, &spectra, &params);
  std::vector<float> row(401, 2.0f);
  table.AddDeviceMeasurement(0, false, 1700000000, 25, 50, 5, 0.5f, 100, "KVZ-1");
  Check(spectra.PutRow(row, 0));
  Check(params.PutRow(row, 0));
  std::vector<std::u16string> names{u"before"};
  const DataSetSnapshot before = Snapshot(table, spectra, params);

  if (table.ImportCsvText(text, kPath, &spectra, &names, &params)) {
    Check(Snapshot(table, spectra, params) == before);
    Check(names == std::vector<std::u16string>{u"before"});
    return 0;
  }
  CheckShape(table, spectra, params);
  Check(static_cast<int>(names.size()) == table.GetRowCount());

  // Export every row with the row numbers and names of the grid, and import that again.
  const int k = table.GetRowCount();
  std::vector<std::vector<std::u16string>> grid(5);
  grid[1].push_back(u"");
  grid[4].push_back(u"Name");
  for (int r = 0; r < k; ++r) {
    grid[1].push_back(u"");
    grid[4].push_back(names[static_cast<std::size_t>(r)]);
  }
  const std::vector<std::uint8_t> all(static_cast<std::size_t>(k), 1);
  const std::string exported =
      CsvVersionLine() + table.ExportCsv(grid, all, spectra, {GetWavelengthGrid1nm(), 401}, k + 5);

  CMeasureTable again(separator);
  FloatRowTable spectra2;
  FloatRowTable params2;
  Prepare(&again, &spectra2, &params2);
  std::vector<std::u16string> names2;
  Check(!again.ImportCsvText(exported, kPath, &spectra2, &names2, &params2).has_value());
  CheckShape(again, spectra2, params2);
  Check(again.GetRowCount() == k);
  for (int c = 0; c < kMetaColumnCount; ++c) Check(*again.GetColumn(c) == *table.GetColumn(c));
  return 0;
}
