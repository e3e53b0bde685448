// Writes the seed corpus of the CSV import fuzzer: small exports as the program writes them, in
// both decimal forms (the fuzzer takes "." for an even length and "," for an odd one).
// Usage: csv_fuzz_seeds <folder>
#include <cstdio>
#include <fstream>
#include <numeric>
#include <string>
#include <vector>

#include "colour/color_result.h"
#include "colour/tables.h"
#include "dataset/csv_file.h"
#include "dataset/float_row_table.h"
#include "dataset/measure_table.h"

namespace {

bool WriteSeed(const std::string& path, char separator, int rows) {
  CMeasureTable table(separator);
  std::vector<int> ids(kParamCount);
  std::iota(ids.begin(), ids.end(), 0);
  table.SetParamMap(ids.data(), kParamCount);
  FloatRowTable spectra;
  spectra.Init(250, 401, 250, 401, 0, 401, false);
  std::vector<std::vector<std::u16string>> grid(6);
  grid[1].push_back(u"");
  grid[4].push_back(u"Name");
  grid[5].push_back(u"E(lx)");
  for (int r = 0; r < rows; ++r) {
    table.AddDeviceMeasurement(r, r == 0, 1700000000 + r, 21.5f, 40, 3.5f, 0.2f, 100,
                               r % 2 ? "KVT-9" : "KVX-1");
    table.SetFileValue(kColNotes, r, r == 0 ? u"a, \"quoted\" note" : u"");
    std::vector<float> spectrum(401);
    for (int i = 0; i < 401; ++i)
      spectrum[static_cast<size_t>(i)] = 0.01f * static_cast<float>(i % 50 + r);
    if (!spectra.PutRow(spectrum, r)) return false;
    grid[1].push_back(std::u16string(1, static_cast<char16_t>(u'1' + r)));
    grid[4].push_back(u"lamp " + std::u16string(1, static_cast<char16_t>(u'A' + r)));
    grid[5].push_back(r == 1 ? u"" : u"250");
  }
  for (auto& column : grid) {
    for (const char16_t* title : {u"Max", u"Min", u"Range", u"Avg."}) column.push_back(title);
  }
  const std::vector<std::uint8_t> all(static_cast<size_t>(rows), 1);
  std::string text = CsvVersionLine() +
                     table.ExportCsv(grid, all, spectra, {GetWavelengthGrid1nm(), 401}, rows + 5);
  if (text.size() % 2 != (separator == '.' ? 0u : 1u)) text += ' ';
  std::ofstream out(path, std::ios::binary);
  out << text;
  return static_cast<bool>(out);
}

// A text whose every field opens a double quote that nothing closes, long enough that reading it
// in more than linear time shows as a time-out.
bool WriteUnclosedQuotes(const std::string& path) {
  std::string text;
  while (text.size() < 256 * 1024) text += "\"a,";
  std::ofstream out(path, std::ios::binary);
  out << CsvVersionLine() << text;
  return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
    return 2;
  }
  const std::string folder = argv[1];
  const bool ok = WriteSeed(folder + "/one_row_point", '.', 1) &&
                  WriteSeed(folder + "/three_rows_point", '.', 3) &&
                  WriteSeed(folder + "/two_rows_comma", ',', 2) &&
                  WriteUnclosedQuotes(folder + "/unclosed_quotes");
  return ok ? 0 : 1;
}
