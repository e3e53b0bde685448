// The CSV import: reads an export of this program back as a new data set, one source file per
// exported row, with every parameter computed again from the stored spectra.
#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cfloat>
#include <cmath>
#include <optional>
#include <string>

#include "colour/color_result.h"
#include "colour/tables.h"
#include "dataset/csv_file.h"
#include "dataset/float_row_table.h"
#include "dataset/measure_table.h"
#include "dataset/number_text.h"
#include "dataset/row_table_staging.h"
#include "dataset/whole_file.h"
#include "foundation/utf16.h"

namespace {

constexpr std::string_view kSpectrumMark = "Spectrum Data";
constexpr std::string_view kIlluminanceMark = "lx";
constexpr std::string_view kPhotoExtensions[] = {"bmp", "png", "jpg"};

bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           auto lower = [](char c) {
             return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
           };
           return lower(x) == lower(y);
         });
}

bool IsRegularFile(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// The photos beside the CSV file: for file e (0-based) the first of base-(e+1) with the
// extension bmp, png or jpg that exists, in any case of the extension (the export writes the
// extension in upper case). base is the CSV path without its extension.
std::vector<std::string> FindPhotos(const std::string& csvPath, int files) {
  std::vector<std::string> photos(static_cast<std::size_t>(files));
  const std::size_t slash = csvPath.rfind('/');
  const std::size_t dot = csvPath.rfind('.');
  const std::string base = dot != std::string::npos && (slash == std::string::npos || dot > slash)
                               ? csvPath.substr(0, dot)
                               : csvPath;
  const std::string folder = slash == std::string::npos ? "." : csvPath.substr(0, slash);
  const std::string stem = base.substr(slash == std::string::npos ? 0 : slash + 1);
  const std::string prefix = slash == std::string::npos ? std::string() : folder + "/";

  // Candidate names stem-N.ext of the folder, by N and extension.
  std::vector<std::array<std::string, 3>> found(static_cast<std::size_t>(files));
  DIR* dir = ::opendir(folder.c_str());
  if (dir == nullptr) return photos;
  while (const dirent* item = ::readdir(dir)) {
    const std::string_view name = item->d_name;
    if (name.size() <= stem.size() + 1 || name.substr(0, stem.size()) != stem ||
        name[stem.size()] != '-') {
      continue;
    }
    const std::size_t extDot = name.rfind('.');
    if (extDot == std::string_view::npos || extDot <= stem.size() + 1) continue;
    const std::string_view number = name.substr(stem.size() + 1, extDot - stem.size() - 1);
    if (number.size() > 4 || number.front() == '0' ||
        !std::all_of(number.begin(), number.end(), [](char c) { return c >= '0' && c <= '9'; })) {
      continue;
    }
    const int n = std::stoi(std::string(number));
    if (n < 1 || n > files) continue;
    const std::string_view extension = name.substr(extDot + 1);
    for (std::size_t k = 0; k < 3; ++k) {
      auto& slot = found[static_cast<std::size_t>(n - 1)][k];
      // The lower-case name wins over other spellings, the way an exact look-up would.
      if (EqualsIgnoringAsciiCase(extension, kPhotoExtensions[k]) &&
          (slot.empty() || extension == kPhotoExtensions[k]) &&
          IsRegularFile(prefix + std::string(name))) {
        slot = prefix + std::string(name);
      }
    }
  }
  ::closedir(dir);
  for (int e = 0; e < files; ++e) {
    for (const std::string& candidate : found[static_cast<std::size_t>(e)]) {
      if (!candidate.empty()) {
        photos[static_cast<std::size_t>(e)] = candidate;
        break;
      }
    }
  }
  return photos;
}

float ToFloat(double value) {
  return static_cast<float>(
      std::clamp(value, -static_cast<double>(FLT_MAX), static_cast<double>(FLT_MAX)));
}

// Tabs and line breaks inside a value would split the information text's fields.
std::u16string WithoutFieldBreaks(std::u16string text) {
  for (char16_t& c : text) {
    if (c == u'\t' || c == u'\r' || c == u'\n') c = u' ';
  }
  return text;
}

const std::string& FieldOr(const CsvRecord& record, int index) {
  static const std::string kEmpty;
  return index < static_cast<int>(record.fields.size())
             ? record.fields[static_cast<std::size_t>(index)]
             : kEmpty;
}

}  // namespace

bool CMeasureTable::ReadNumberBetween(std::string_view text, std::string_view startMarker,
                                      std::string_view endMarker, float* value) const {
  std::size_t begin = 0;
  if (startMarker != "0") {
    const std::size_t at = text.find(startMarker);
    if (at == std::string_view::npos) {
      *value = 0;
      return true;
    }
    begin = at + startMarker.size();
  }
  std::size_t end = endMarker.empty() ? std::string_view::npos : text.find(endMarker, begin);
  if (end == std::string_view::npos) end = text.size();
  const std::string_view between = text.substr(begin, end - begin);
  if (between.empty() || between.find_first_of("\nV[]:/\\") != std::string_view::npos) {
    *value = 0;
    return true;
  }
  double number = 0;
  if (!ReadNumber(NormalizeDecimal(between, decimalSeparator_), decimalSeparator_, &number) ||
      std::fabs(number) > static_cast<double>(FLT_MAX)) {
    return false;
  }
  *value = static_cast<float>(number);
  return true;
}

std::optional<CsvImportError> CMeasureTable::ImportCsv(const std::string& path,
                                                       FloatRowTable* spectra,
                                                       std::vector<Text>* fileNames,
                                                       FloatRowTable* params) {
  std::string text;
  if (auto error = ReadWholeFile<CsvImportError>(path, kMaxCsvFileBytes, &text)) return error;
  return ImportCsvText(text, path, spectra, fileNames, params);
}

std::optional<CsvImportError> CMeasureTable::ImportCsvText(std::string_view text,
                                                           const std::string& path,
                                                           FloatRowTable* spectra,
                                                           std::vector<Text>* fileNames,
                                                           FloatRowTable* params) {
  const char sep = decimalSeparator_;
  const char d = GetCsvDelimiter();
  const std::vector<CsvRecord> lines = SplitCsvRecords(text, d);
  if (lines.empty() || lines[0].raw.find(kCsvTitleMark) == std::string_view::npos) {
    return CsvImportError::kNotAnExport;
  }
  if (lines.size() < 3) return CsvImportError::kTruncated;
  // No export of at most kMaxSavedRows rows has a longer line.
  for (const CsvRecord& line : lines) {
    if (line.tooManyFields) return CsvImportError::kBadRowCount;
  }

  // The row numbers: k is the largest of them.
  double largest = 0;
  for (const std::string& field : lines[1].fields) {
    double n = 0;
    if (ReadNumber(NormalizeDecimal(field, sep), sep, &n)) largest = std::max(largest, n);
  }
  if (largest < 1 || largest >= kMaxSavedRows + 1) return CsvImportError::kBadRowCount;
  const int k = static_cast<int>(largest);

  // The names after the title field, one per row; every row is a source file of its own.
  std::vector<Text> names(static_cast<std::size_t>(k));
  for (int r = 0; r < k; ++r) {
    names[static_cast<std::size_t>(r)] = Utf8ToUtf16(FieldOr(lines[2], r + 1));
  }

  // Parameter lines up to the spectrum header; only the recorded illuminance is kept, the rest is
  // computed again.
  std::size_t line = 3;
  // A row whose field is there but empty had no illuminance when it was exported: it keeps the
  // one computed from its spectrum, as every row does in a file without the line. A field
  // missing at the end of a short line reads as 0.
  std::optional<std::vector<std::optional<float>>> recordedLux;
  for (; line < lines.size() && lines[line].raw.find(kSpectrumMark) == std::string_view::npos;
       ++line) {
    const CsvRecord& record = lines[line];
    if (record.fields.empty() || record.fields[0].find(kIlluminanceMark) == std::string::npos) {
      continue;
    }
    std::vector<std::optional<float>> lux(static_cast<std::size_t>(k));
    for (int r = 0; r < k; ++r) {
      const bool present = r + 1 < static_cast<int>(record.fields.size());
      if (present && record.fields[static_cast<std::size_t>(r + 1)].empty()) continue;
      float value = 0;
      if (!ReadNumberBetween(FieldOr(record, r + 1), "0", std::string_view(&d, 1), &value)) {
        return CsvImportError::kBadNumber;
      }
      lux[static_cast<std::size_t>(r)] = value;
    }
    recordedLux = std::move(lux);
  }
  ++line;  // past the spectrum header
  if (line + kSpectrumWidth + kMetaColumnCount > lines.size()) return CsvImportError::kTruncated;

  FloatRowTable nextSpectra = StagingRowTable(*spectra, kSpectrumWidth, k);
  for (int w = 0; w < kSpectrumWidth; ++w, ++line) {
    const CsvRecord& record = lines[line];
    double wavelength = 0;
    if (!ReadNumber(NormalizeDecimal(FieldOr(record, 0), sep), sep, &wavelength)) {
      return CsvImportError::kBadNumber;
    }
    for (int r = 0; r < k; ++r) {
      if (!ReadNumberBetween(FieldOr(record, r + 1), "0", std::string_view(&d, 1),
                             &nextSpectra.Row(r)[w])) {
        return CsvImportError::kBadNumber;
      }
    }
  }

  CMeasureTable next(decimalSeparator_);
  next.paramIds_ = paramIds_;
  for (int c = 0; c < kMetaColumnCount; ++c, ++line) {
    Column& column = next.ColumnRef(c);
    column.resize(static_cast<std::size_t>(k));
    for (int r = 0; r < k; ++r) {
      column[static_cast<std::size_t>(r)] =
          WithoutFieldBreaks(Utf8ToUtf16(FieldOr(lines[line], r + 1)));
    }
  }
  const std::vector<std::string> photos = FindPhotos(path, k);
  for (int e = 0; e < k; ++e) {
    if (!photos[static_cast<std::size_t>(e)].empty()) {
      next.ColumnRef(kColProductPhoto)[static_cast<std::size_t>(e)] =
          WithoutFieldBreaks(Utf8ToUtf16(photos[static_cast<std::size_t>(e)]));
    }
  }
  next.files_ = k;
  next.rows_ = k;
  next.filePointCounts_.assign(static_cast<std::size_t>(k), 1);
  next.RecomputeDeviceCodes();

  // Every parameter from the stored spectrum; illuminance, foot-candles and PPFD follow the
  // recorded illuminance when the file has one, so that a re-imported row shows what was exported.
  const int count = ParamCount();
  const int width = params->Width() > 0 ? params->Width() : count;
  FloatRowTable nextParams = StagingRowTable(*params, width, k);
  std::vector<float> row(static_cast<std::size_t>(std::max(count, width)));
  for (int r = 0; r < k; ++r) {
    double values[kSpectrumWidth];
    const float* spectrum = nextSpectra.Row(r);
    for (int w = 0; w < kSpectrumWidth; ++w) values[w] = spectrum[w];
    ColorResult result{};
    ComputeColorResult(GetWavelengthGrid1nm(), values, kGrid1nmCount, 0, &result);
    if (recordedLux && (*recordedLux)[static_cast<std::size_t>(r)]) {
      const double recorded = *(*recordedLux)[static_cast<std::size_t>(r)];
      double computed = result[kParamLux];
      if (computed == 0) computed = 1;
      result[kParamPpfd] *= recorded / computed;
      result[kParamLux] = recorded;
      result[kParamFootCandle] = recorded * static_cast<double>(0.09290304f);
    }
    std::fill(row.begin(), row.end(), kMissingValue);
    for (int j = 0; j < count; ++j) {
      const int id = paramIds_[static_cast<std::size_t>(j)];
      if (id >= 0 && id < kColorResultCount) row[static_cast<std::size_t>(j)] = ToFloat(result[id]);
    }
    if (count >= 3) {
      for (int f = 0; f < 3; ++f) {
        const Text& entry = next.ColumnRef(kColFlickerPercent + f)[static_cast<std::size_t>(r)];
        row[static_cast<std::size_t>(count - 3 + f)] =
            ToFloat(ReadNumberOr(entry, sep, kMissingValue));
      }
    }
    std::copy_n(row.begin(), width, nextParams.Row(r));
  }

  *spectra = std::move(nextSpectra);
  *params = std::move(nextParams);
  *fileNames = std::move(names);
  *this = std::move(next);
  return std::nullopt;
}
