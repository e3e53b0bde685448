// Writes the seed corpus of the project file fuzzer: small project files as the program saves
// them. Usage: project_fuzz_seeds <folder>
#include <cstdio>
#include <fstream>
#include <numeric>
#include <string>
#include <vector>

#include "colour/color_result.h"
#include "dataset/float_row_table.h"
#include "dataset/measure_table.h"
#include "dataset/project_file.h"
#include "dataset/vocabulary.h"

namespace {

// Builds a data set of the given row count and saves it with WriteProjectBytes, returning false
// when a row does not fit the tables, the writer reports an error or the file cannot be written.
bool WriteSeed(const std::string& path, int rows, const char16_t* note) {
  CMeasureTable table;
  std::vector<int> ids(kParamCount);
  std::iota(ids.begin(), ids.end(), 0);
  table.SetParamMap(ids.data(), kParamCount);
  FloatRowTable spectra;
  FloatRowTable params;
  spectra.Init(250, 401, 250, 401, 0, 401, false);
  params.Init(250, kParamCount, 250, kParamCount, 0, kParamCount, false);
  for (int r = 0; r < rows; ++r) {
    // Odd rows get the background flag and device KVT-9, even rows KVX-1, so both variants appear;
    // the flicker percentage is passed as kMissingValue.
    table.AddDeviceMeasurement(r, r % 2 == 1, 1700000000 + r, 21.5f, 40, kMissingValue, 0.2f, 100,
                               r % 2 ? "KVT-9" : "KVX-1");
    std::vector<float> spectrum(401);
    for (int i = 0; i < 401; ++i)
      spectrum[static_cast<size_t>(i)] = 0.01f * static_cast<float>(i % 50 + r);
    std::vector<float> values(kParamCount, kMissingValue);
    // Only the first 54 parameter columns get values, j * 3 + r (row 1, column 2 gives 7); the
    // rest keep kMissingValue.
    for (int j = 0; j < 54; ++j) values[static_cast<size_t>(j)] = static_cast<float>(j * 3 + r);
    if (!spectra.PutRow(spectrum, r) || !params.PutRow(values, r)) return false;
  }
  if (rows > 0) table.SetFileValue(kColNotes, 0, note);
  ProjectHeader header;
  header.paramShown.fill(1);
  header.rowCount = rows + 2;
  std::string bytes;
  // WriteProjectBytes returns an error when it refuses, so a value here means failure.
  if (WriteProjectBytes(header, table, spectra, params, &bytes)) return false;
  std::ofstream out(path, std::ios::binary);
  out << bytes;
  return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
    return 2;
  }
  const std::string folder = argv[1];
  const bool ok = WriteSeed(folder + "/one_row", 1, u"first") &&
                  WriteSeed(folder + "/three_rows", 3, u"Gr\u00FCn \U0001F600") &&
                  WriteSeed(folder + "/empty", 0, u"");
  return ok ? 0 : 1;
}
