// The CSV export: the grid transposed (one line per grid column, one field per selected row),
// the spectra and the metadata columns.
#include <algorithm>
#include <cfloat>
#include <string>

#include "dataset/csv_file.h"
#include "dataset/float_row_table.h"
#include "dataset/measure_table.h"
#include "dataset/number_text.h"
#include "dataset/vocabulary.h"
#include "foundation/utf16.h"

namespace {

constexpr std::string_view kLineEnd = "\r\n";
// "Spectrum Data(µW/cm^2)" with the micro sign as the Big5 code page writes it (0xA3 0x67); the
// files have always carried these two bytes.
constexpr std::string_view kSpectrumHeader = "Spectrum Data(\xA3\x67W/cm^2)";

// Grid columns that the export writes.
constexpr int kGridRowNumbers = 1;
constexpr int kGridNames = 4;
constexpr int kGridFirstParameter = 5;

}  // namespace

char CMeasureTable::GetCsvDelimiter() const { return decimalSeparator_ == '.' ? ',' : ';'; }

std::string CMeasureTable::CsvMetadataLine(int column,
                                           std::span<const std::uint8_t> selection) const {
  const char d = GetCsvDelimiter();
  std::string line = CsvField(Utf16ToUtf8(GetColumnTitle(column)), d);
  line += d;
  const bool perRow = IsPerRowColumn(column);
  const bool notes = column == kColNotes;
  int lastFile = -1;  // file of the previous selected row
  const int rows = std::min(rows_, static_cast<int>(selection.size()));
  for (int r = 0; r < rows; ++r) {
    if (selection[static_cast<std::size_t>(r)] == 0) continue;
    const int file = FileOfRow(r);
    if (perRow || file != lastFile) {
      const Text* entry = EntryOfRow(column, r);
      line += CsvField(entry ? Utf16ToUtf8(*entry) : std::string(), d, notes);
    }
    line += d;
    lastFile = file;
  }
  line += kLineEnd;
  return line;
}

std::string CMeasureTable::ExportCsv(std::span<const std::vector<Text>> gridColumns,
                                     std::span<const std::uint8_t> selection,
                                     const FloatRowTable& spectra,
                                     std::span<const double> wavelengths,
                                     int textsPerColumn) const {
  const char sep = decimalSeparator_;
  const char d = GetCsvDelimiter();
  const int measured = std::max(textsPerColumn - 1 - kStatisticsRows, 0);
  std::vector<int> selected;
  for (int r = 0; r < measured && r < static_cast<int>(selection.size()); ++r) {
    if (selection[static_cast<std::size_t>(r)] != 0) selected.push_back(r);
  }

  std::string text;
  text.reserve(2048 + selected.size() * (kSpectrumWidth * 14 + 1024));
  auto cell = [&](int column, int index) -> std::u16string_view {
    const auto& texts = gridColumns[static_cast<std::size_t>(column)];
    if (index < 0 || index >= static_cast<int>(texts.size())) return {};
    return texts[static_cast<std::size_t>(index)];
  };
  // A grid text as written: the decimal point of the display made the locale's.
  auto gridField = [&](std::u16string_view value) {
    return CsvField(Utf16ToUtf8(NormalizeDecimal(value, sep)), d);
  };
  auto put = [&](std::string_view field) {
    text += field;
    text += d;
  };

  for (int c = 0; c < static_cast<int>(gridColumns.size()); ++c) {
    if (c == kGridRowNumbers) {
      for (std::size_t n = 1; n <= selected.size(); ++n) put(std::to_string(n));
    } else if (c == kGridNames) {
      put(gridField(cell(c, 0)));
      for (int r : selected) put(gridField(cell(c, r + 1)));
      for (int s = 0; s < kStatisticsRows; ++s) {
        put(CsvField(Utf16ToUtf8(cell(c, measured + 1 + s)), d));
      }
    } else if (c >= kGridFirstParameter) {
      put(gridField(cell(c, 0)));
      double maximum = -static_cast<double>(FLT_MAX);
      double minimum = static_cast<double>(FLT_MAX);
      double sum = 0;
      int count = 0;
      // A row without a value keeps its field, empty, so that every value stands under its own
      // row number; the statistics count only the values.
      for (int r : selected) {
        const std::u16string value = NormalizeDecimal(cell(c, r + 1), sep);
        double v = 0;
        if (!ReadNumber(value, sep, &v) || v == kMissingValue) {
          put("");
          continue;
        }
        put(CsvField(Utf16ToUtf8(value), d));
        maximum = std::max(maximum, v);
        minimum = std::min(minimum, v);
        sum += v;
        ++count;
      }
      if (count == 0) {
        for (int s = 0; s < kStatisticsRows; ++s) put("");
      } else {
        put(FormatGeneral15(maximum, sep));
        put(FormatGeneral15(minimum, sep));
        put(FormatGeneral15(maximum - minimum, sep));
        put(FormatGeneral15(sum / count, sep));
      }
    } else {
      continue;  // selection box, info icon and device icon
    }
    text += kLineEnd;
  }

  text += kSpectrumHeader;
  text += kLineEnd;
  for (int w = 0; w < kSpectrumWidth; ++w) {
    const double nm = w < static_cast<int>(wavelengths.size())
                          ? wavelengths[static_cast<std::size_t>(w)]
                          : 380.0 + w;
    put(FormatGeneral6(nm, sep));
    for (int r : selected) {
      const float* spectrum = spectra.Row(r);
      put(spectrum && spectra.Width() > w ? FormatGeneral6(spectrum[w], sep) : std::string());
    }
    text += kLineEnd;
  }
  for (int c = 0; c < kMetaColumnCount; ++c) text += CsvMetadataLine(c, selection);
  return text;
}
