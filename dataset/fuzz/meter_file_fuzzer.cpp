// Feeds arbitrary bytes to the meter file reader as one measurement file and checks that the data
// set keeps its shape: within its bounds and with one entry per file or per row in every column.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <numeric>
#include <string>
#include <vector>

#include "colour/color_result.h"
#include "dataset/float_row_table.h"
#include "dataset/measure_table.h"

namespace {

// The input file, removed when the fuzzer exits.
struct InputFile {
  std::string path = "/tmp/dovo-meter-fuzz-" + std::to_string(::getpid()) + ".TXT";
  ~InputFile() { ::unlink(path.c_str()); }
};

const std::string& InputPath() {
  static const InputFile file;
  return file.path;
}

void Check(bool condition) {
  if (!condition) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::FILE* file = std::fopen(InputPath().c_str(), "wb");
  if (file == nullptr) std::abort();
  if (size > 0 && std::fwrite(data, 1, size, file) != size) std::abort();
  std::fclose(file);

  // The last byte picks the decimal separator, so both forms of number text are explored.
  CMeasureTable table(size > 0 && (data[size - 1] & 1) ? ',' : '.');
  std::vector<int> ids(kParamCount);
  std::iota(ids.begin(), ids.end(), 0);
  table.SetParamMap(ids.data(), kParamCount);
  FloatRowTable params;
  FloatRowTable spectra;
  params.Init(250, kParamCount, 250, kParamCount, 0, kParamCount, false);
  spectra.Init(250, 401, 250, 401, 0, 401, false);

  const MeterLoadResult result = table.LoadJsonFiles({InputPath(), InputPath()}, &params, &spectra);
  Check(result.loadedFiles + static_cast<int>(result.failed.size()) == 2);
  Check(result.changed == (result.loadedFiles > 0));
  Check(table.GetRowCount() <= kMaxSavedRows && table.GetFileCount() <= kMaxSourceFiles);
  Check(table.GetFileCount() == (result.changed ? result.loadedFiles : 0));
  int rows = 0;
  for (int f = 0; f < table.GetFileCount(); ++f) rows += table.GetFileRowCount(f);
  Check(rows == table.GetRowCount());
  for (int c = 0; c < kMetaColumnCount; ++c) {
    const int expected = IsPerRowColumn(c) ? table.GetRowCount() : table.GetFileCount();
    Check(static_cast<int>(table.GetColumn(c)->size()) == expected);
  }
  for (int r = 0; r < table.GetRowCount(); ++r) {
    const std::u16string info = table.GetRowInfoText(r);
    int tabs = 0;
    for (char16_t ch : info) tabs += ch == u'\t';
    Check(tabs == kMetaColumnCount);
  }
  return 0;
}
