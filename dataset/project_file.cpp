// The project file: the header here, the body in CMeasureTable::WriteDat and ReadDat.
#include "dataset/project_file.h"

#include <algorithm>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "dataset/atomic_file.h"
#include "dataset/byte_io.h"
#include "dataset/float_row_table.h"
#include "dataset/limits.h"
#include "dataset/measure_table.h"
#include "dataset/row_table_staging.h"
#include "dataset/whole_file.h"

namespace {

// Writes the 69-byte header in the order ReadHeader expects: two int32 fields, one shown flag per
// ParamId, then the four group bytes. With C = 57 that is 4 + 4 + 57 + 4 = 69. N comes from
// rowCount, not from header.rowCount, so the caller decides what is stored.
void PutHeader(const ProjectHeader& header, std::int32_t rowCount, ByteWriter* out) {
  out->PutInt32(rowCount);
  out->PutInt32(header.paramCount);
  for (std::uint8_t shown : header.paramShown) out->PutByte(shown);
  out->PutByte(header.statisticsOn);
  out->PutByte(header.criShown);
  out->PutByte(header.cqsShown);
  out->PutByte(header.specialShown);
}

// The && chain stops at the first short read, so later fields keep what they held.
// ReadProjectBytes reads into a local header, so a cut-off header never reaches the caller's.
bool ReadHeader(ByteReader* in, ProjectHeader* header) {
  bool ok = in->ReadInt32(&header->rowCount) && in->ReadInt32(&header->paramCount);
  for (std::uint8_t& shown : header->paramShown) ok = ok && in->ReadByte(&shown);
  return ok && in->ReadByte(&header->statisticsOn) && in->ReadByte(&header->criShown) &&
         in->ReadByte(&header->cqsShown) && in->ReadByte(&header->specialShown);
}

// Bytes of a text entry: its length field and its units.
std::size_t TextBytes(const std::u16string& text) { return 4 + 2 * text.size(); }

// Reads a text entry; a length of 0 or below is an empty entry.
std::optional<ProjectFileError> ReadText(ByteReader* in, std::u16string* text) {
  std::int32_t units = 0;
  if (!in->ReadInt32(&units)) return ProjectFileError::kTruncated;
  // Clearing first means a reused buffer, as in ReadDat's file-name loop, never keeps an earlier
  // entry's units when this one is empty.
  text->clear();
  if (units > 0 && !in->ReadUtf16(static_cast<std::size_t>(units), text)) {
    return ProjectFileError::kTruncated;
  }
  return std::nullopt;
}

}  // namespace

// Only bit 0 of the statistics and CRI bytes is tested: 3 passes, 2 is refused. A header with N =
// 0 is refused even when the body is well formed.
std::optional<ProjectFileError> CheckProjectHeader(const ProjectHeader& header) {
  if ((header.statisticsOn & 1) == 0 || (header.criShown & 1) == 0)
    return ProjectFileError::kRefused;
  if (header.rowCount < 1 || header.rowCount > kMaxSavedRows) return ProjectFileError::kRefused;
  if (header.paramCount != kParamCount) return ProjectFileError::kWrongColumnCount;
  return std::nullopt;
}

std::optional<ProjectFileError> CMeasureTable::WriteDat(const FloatRowTable& spectra,
                                                        const FloatRowTable& params,
                                                        ByteWriter* file, int paramColumns) const {
  // Every refusal comes before the first Put, so a refused write adds no body bytes.
  if (paramColumns != kParamCount) return ProjectFileError::kWrongColumnCount;
  if (rows_ > kMaxSavedRows) return ProjectFileError::kTooManyRows;
  if (files_ > kMaxSourceFiles) return ProjectFileError::kTooManyFiles;
  // The tables must hold rows_ rows at these widths, because the loops below call Row(r) up to
  // rows_ - 1 and read paramColumns and kSpectrumWidth floats from each.
  if (params.Width() < paramColumns || spectra.Width() < kSpectrumWidth ||
      params.Capacity() < rows_ || spectra.Capacity() < rows_) {
    return ProjectFileError::kInconsistent;
  }

  // Every column is written with exactly one entry per file or per row (missing entries empty),
  // so that the reader's consistency check always holds for what is written here.
  auto entryCount = [this](int c) { return IsPerRowColumn(c) ? rows_ : files_; };
  // Indices past a column's stored entries yield an empty text, which pads short columns to
  // entryCount. kEmpty is static so the returned reference stays valid after the lambda returns.
  auto entry = [this](int c, int i) -> const Text& {
    static const Text kEmpty;
    const Column& column = ColumnRef(c);
    return i < static_cast<int>(column.size()) ? column[static_cast<std::size_t>(i)] : kEmpty;
  };

  // Worked size: with files_ = 1, rows_ = 10 and 57 + 401 = 458 floats per row, this is 69 + 4 + 4
  // + 4 * 10 * 458 = 18397 bytes. Each text adds 4 + 2 * length, and each metadata column adds 4
  // for its count.
  std::size_t size = kProjectHeaderBytes + 4 + 4 * static_cast<std::size_t>(files_) +
                     4 * static_cast<std::size_t>(rows_) * (paramColumns + kSpectrumWidth);
  for (int f = 0; f < files_; ++f) size += TextBytes(entry(kColFileName, f));
  for (int c = 0; c < kMetaColumnCount; ++c) {
    size += 4;
    for (int i = 0; i < entryCount(c); ++i) size += TextBytes(entry(c, i));
  }
  // Refusing here keeps every written file within kMaxProjectFileBytes, the limit LoadProjectFile
  // reads with.
  if (size > kMaxProjectFileBytes) return ProjectFileError::kTooLarge;

  // This order must match ReadDat: file count, rows per file, names, parameter rows, spectra, then
  // the metadata columns.
  file->PutInt32(files_);
  for (int f = 0; f < files_; ++f) file->PutInt32(filePointCounts_[static_cast<std::size_t>(f)]);
  // ReadDat reads these names and throws them away, keeping the copy in the metadata columns.
  for (int f = 0; f < files_; ++f) file->PutText(entry(kColFileName, f));
  for (int r = 0; r < rows_; ++r) {
    file->PutFloats(params.Row(r), static_cast<std::size_t>(paramColumns));
  }
  for (int r = 0; r < rows_; ++r) file->PutFloats(spectra.Row(r), kSpectrumWidth);
  for (int c = 0; c < kMetaColumnCount; ++c) {
    file->PutInt32(entryCount(c));
    for (int i = 0; i < entryCount(c); ++i) file->PutText(entry(c, i));
  }
  return std::nullopt;
}

std::optional<ProjectFileError> CMeasureTable::ReadDat(FloatRowTable* spectra,
                                                       FloatRowTable* params, ByteReader* file,
                                                       int paramColumns) {
  if (paramColumns < 1 || paramColumns > kMaxParamColumns) {
    return ProjectFileError::kWrongColumnCount;
  }
  std::int32_t files = 0;
  if (!file->ReadInt32(&files)) return ProjectFileError::kTruncated;
  // Checking the count against the bytes left, at 4 per count, before allocating means the
  // unchecked ReadInt32 below cannot run out of bytes.
  if (files < 0) return ProjectFileError::kInconsistent;
  if (files > kMaxSourceFiles) return ProjectFileError::kTooManyFiles;
  if (static_cast<std::size_t>(files) > file->Left() / 4) return ProjectFileError::kTruncated;

  std::vector<int> counts(static_cast<std::size_t>(files));
  std::int64_t rows = 0;
  for (int& count : counts) {
    std::int32_t value = 0;
    file->ReadInt32(&value);
    if (value < 0) return ProjectFileError::kInconsistent;
    count = value;
    // The sum is int64 so that up to kMaxSourceFiles int32 counts cannot overflow. Two counts of
    // 2147483647 would wrap an int.
    rows += value;
  }
  if (rows > kMaxSavedRows) return ProjectFileError::kTooManyRows;
  const int rowCount = static_cast<int>(rows);

  // The file names are stored once more in column 3 below, which is the copy that counts.
  Text text;
  for (int f = 0; f < files; ++f) {
    if (auto error = ReadText(file, &text)) return error;
  }

  const std::size_t floats = static_cast<std::size_t>(rowCount) * (paramColumns + kSpectrumWidth);
  // Example: 10 rows with 57 parameter columns need 10 * 458 = 4580 floats, so 18320 bytes must
  // remain. The check runs before allocating, which is why the ReadFloats calls go unchecked.
  if (floats > file->Left() / 4) return ProjectFileError::kTruncated;
  // Rows go into staging tables, so an error in the metadata below leaves the caller's tables
  // untouched.
  FloatRowTable nextParams = StagingRowTable(*params, paramColumns, rowCount);
  FloatRowTable nextSpectra = StagingRowTable(*spectra, kSpectrumWidth, rowCount);
  for (int r = 0; r < rowCount; ++r) {
    file->ReadFloats(nextParams.Row(r), static_cast<std::size_t>(paramColumns));
  }
  for (int r = 0; r < rowCount; ++r) file->ReadFloats(nextSpectra.Row(r), kSpectrumWidth);

  // The replacement table is built apart from *this and keeps this table's decimal separator and
  // paramIds_. Any return before the moves leaves *this as it was.
  CMeasureTable next(decimalSeparator_);
  next.paramIds_ = paramIds_;
  for (int c = 0; c < kMetaColumnCount; ++c) {
    std::int32_t entries = 0;
    if (!file->ReadInt32(&entries)) return ProjectFileError::kTruncated;
    // A column's entry count must be the row count for per-row columns and the file count for the
    // rest, exactly what WriteDat writes.
    if (entries != (IsPerRowColumn(c) ? rowCount : files)) return ProjectFileError::kInconsistent;
    Column& column = next.ColumnRef(c);
    column.resize(static_cast<std::size_t>(entries));
    for (Text& value : column) {
      if (auto error = ReadText(file, &value)) return error;
    }
  }
  next.files_ = files;
  next.rows_ = rowCount;
  next.filePointCounts_ = std::move(counts);
  // This is called only after files_, rows_, the counts and every column are set, so it sees the
  // loaded data. Only then are the staging tables and next moved over the caller's.
  next.RecomputeDeviceCodes();

  *params = std::move(nextParams);
  *spectra = std::move(nextSpectra);
  *this = std::move(next);
  return std::nullopt;
}

std::optional<ProjectFileError> WriteProjectBytes(const ProjectHeader& header,
                                                  const CMeasureTable& table,
                                                  const FloatRowTable& spectra,
                                                  const FloatRowTable& params, std::string* bytes) {
  if (header.paramCount != kParamCount) return ProjectFileError::kWrongColumnCount;
  const int measured = table.GetRowCount();
  // Example: header N = 5 and 12 measured rows give N = 12. The result is never above
  // kMaxSavedRows, though it is 0 when both are 0.
  const std::int32_t rowCount = std::min(std::max(header.rowCount, measured), kMaxSavedRows);
  std::string out;
  // The reservation covers the header, 8 KiB for texts and every row's floats, so most saves need
  // one allocation.
  out.reserve(kProjectHeaderBytes + 8 * 1024 +
              4 * static_cast<std::size_t>(measured) * (kParamCount + kSpectrumWidth));
  ByteWriter writer(&out);
  PutHeader(header, rowCount, &writer);
  // out is local, so on an error *bytes is left as it was.
  if (auto error = table.WriteDat(spectra, params, &writer, header.paramCount)) return error;
  *bytes = std::move(out);
  return std::nullopt;
}

std::optional<ProjectFileError> ReadProjectBytes(std::span<const std::uint8_t> bytes,
                                                 ProjectHeader* header, CMeasureTable* table,
                                                 FloatRowTable* spectra, FloatRowTable* params) {
  ByteReader reader(bytes);
  ProjectHeader read;
  if (!ReadHeader(&reader, &read)) return ProjectFileError::kTruncated;
  if (auto error = CheckProjectHeader(read)) return error;
  // read.paramCount has already passed CheckProjectHeader, so ReadDat gets kParamCount columns.
  if (auto error = table->ReadDat(spectra, params, &reader, read.paramCount)) return error;
  *header = read;
  return std::nullopt;
}

std::optional<ProjectFileError> SaveProjectFile(const std::string& path,
                                                const ProjectHeader& header,
                                                const CMeasureTable& table,
                                                const FloatRowTable& spectra,
                                                const FloatRowTable& params) {
  std::string bytes;
  if (auto error = WriteProjectBytes(header, table, spectra, params, &bytes)) return error;
  // The bytes are complete before the file is touched, so a refused table never disturbs an
  // existing file.
  if (!WriteFileAtomically(path, bytes)) return ProjectFileError::kCannotWrite;
  return std::nullopt;
}

std::optional<ProjectFileError> LoadProjectFile(const std::string& path, ProjectHeader* header,
                                                CMeasureTable* table, FloatRowTable* spectra,
                                                FloatRowTable* params) {
  std::string bytes;
  if (auto error = ReadWholeFile<ProjectFileError>(path, kMaxProjectFileBytes, &bytes)) {
    return error;
  }
  // The string's chars are viewed as unsigned bytes without copying; bytes outlives the call.
  return ReadProjectBytes(
      std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()), header, table,
      spectra, params);
}
