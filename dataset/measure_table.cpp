/*
 * Keeps the data set's metadata columns in step with its row and file counts. filePointCounts_
 * holds how many rows each source file owns, in file order, so a row's file is found by a running
 * sum. Per-row columns are indexed by row and the others by that file. AddDeviceMeasurement and
 * DeleteRow update counts, device codes and columns together, and EntryOfRow is the lookup behind
 * GetRowInfoText and SetFileValue.
 */
#include "dataset/measure_table.h"

#include <algorithm>

#include "dataset/data_helpers.h"
#include "dataset/number_text.h"
#include "foundation/utf16.h"

namespace {

// Tabs and line breaks inside a value would split the information text's fields.
CMeasureTable::Text WithoutFieldBreaks(std::u16string_view text) {
  // Copies the text and turns each tab, CR and LF into a blank, so "a\tb" becomes "a b".
  CMeasureTable::Text clean(text);
  for (char16_t& c : clean) {
    if (c == u'\t' || c == u'\r' || c == u'\n') c = u' ';
  }
  return clean;
}

// Widens each char to one UTF-16 code unit without decoding; used here for number and time text.
CMeasureTable::Text Ascii(std::string_view text) {
  return CMeasureTable::Text(text.begin(), text.end());
}

}  // namespace

bool IsPerRowColumn(int column) {
  return column == kColTimestamp || column == kColFlickerPercent || column == kColFlickerIndex ||
         column == kColFlickerFrequency;
}

CMeasureTable::CMeasureTable(char decimalSeparator) : decimalSeparator_(decimalSeparator) {}

void CMeasureTable::SetParamMap(const int* paramIds, int count) {
  // A negative count gives an empty map, and one above kMaxParamColumns copies only the first
  // kMaxParamColumns ids.
  count = std::clamp(count, 0, kMaxParamColumns);
  paramIds_.assign(paramIds, paramIds + count);
}

const CMeasureTable::Column* CMeasureTable::GetColumn(int column) const {
  if (column < 0 || column >= kMetaColumnCount) return nullptr;
  return &ColumnRef(column);
}

CMeasureTable::Text CMeasureTable::GetColumnTitle(int column) {
  // clang-format off
  static const char16_t* const kTitles[kMetaColumnCount] = {
      u"Product Name", u"Manufacture", u"timestamp", u"File Name", u"User",
      u"Temperature(\u2103)", u"Humidity(%)", u"Distance(m)", u"Lamp warm-up period(min)",
      u"With Background", u"DE-ZE Measure", u"Latitude", u"Longitude", u"Device Name", u"",
      u"Flicker %", u"Flicker Index", u"Flicker Frequency", u"Notes"};
  // clang-format on
  if (column < 0 || column >= kMetaColumnCount) return {};
  return kTitles[column];
}

// Worked case: a column of 3 entries with n = 5 and k = 4 gets one empty entry, then three copies
// of it, ending at 7; k below 1 adds no copies.
void CMeasureTable::PadColumns(int n, int k) {
  for (Column& column : columns_) {
    if (static_cast<int>(column.size()) < n) column.emplace_back();
    if (column.empty()) continue;
    const int copies = std::min(k - 1, kMaxDataRows - static_cast<int>(column.size()));
    for (int i = 0; i < copies; ++i) column.push_back(column.back());
  }
}

void CMeasureTable::PadColumnsTo(int fileEntries, int rowEntries) {
  for (int c = 0; c < kMetaColumnCount; ++c) {
    Column& column = ColumnRef(c);
    const int wanted = IsPerRowColumn(c) ? rowEntries : fileEntries;
    if (static_cast<int>(column.size()) < wanted) column.resize(static_cast<size_t>(wanted));
  }
}

bool CMeasureTable::AddDeviceMeasurement(int rowIndex, bool backgroundOn, double secondsSince1970,
                                         float temperature, float humidity, float flickerPercent,
                                         float flickerIndex, float flickerFrequency,
                                         std::string_view deviceName) {
  (void)rowIndex;  // always the current row count: the new row is appended
  // Checked before any column is touched, so a refused call changes nothing.
  if (files_ >= kMaxSourceFiles || rows_ >= kMaxSavedRows) return false;
  const char sep = decimalSeparator_;
  auto number = [sep](float value) { return Ascii(FormatGeneral15(value, sep)); };

  // Padding first makes each push below land at index files_ or rows_, even when an earlier call
  // skipped a value.
  PadColumnsTo(files_, rows_);
  ColumnRef(kColTimestamp).push_back(Ascii(FormatTime(0, secondsSince1970)));
  // Ranges are strict: a temperature of 100 or a humidity of 1 is dropped and left as an empty
  // entry.
  if (temperature > -20 && temperature < 100)
    ColumnRef(kColTemperature).push_back(number(temperature));
  if (humidity > 1 && humidity < 100) ColumnRef(kColHumidity).push_back(number(humidity));
  if (backgroundOn) ColumnRef(kColWithBackground).push_back(u"YES");
  ColumnRef(kColPcMeasurement).push_back(u"YES");
  ColumnRef(kColDeviceName).push_back(WithoutFieldBreaks(Utf8ToUtf16(deviceName)));
  if (flickerPercent >= 0) ColumnRef(kColFlickerPercent).push_back(number(flickerPercent));
  if (flickerIndex >= 0 && flickerIndex <= 1)
    ColumnRef(kColFlickerIndex).push_back(number(flickerIndex));
  if (flickerFrequency >= 0) ColumnRef(kColFlickerFrequency).push_back(number(flickerFrequency));

  ++rows_;
  // Fills every column the pushes skipped, so each per-file column holds at least files_ + 1
  // entries and each per-row one at least rows_.
  PadColumnsTo(files_ + 1, rows_);
  filePointCounts_.push_back(1);
  rowDeviceCodes_.push_back(GetDeviceModelCode(deviceName));
  ++files_;
  return true;
}

// Erasing shifts later files' entries down one place; counts and per-row columns are untouched.
void CMeasureTable::RemoveFileEntries(int file) {
  if (file < 0) return;
  for (int c = 0; c < kMetaColumnCount; ++c) {
    Column& column = ColumnRef(c);
    if (IsPerRowColumn(c) || file >= static_cast<int>(column.size())) continue;
    column.erase(column.begin() + file);
  }
}

void CMeasureTable::ResetCounts() {
  files_ = 0;
  rows_ = 0;
  filePointCounts_.clear();
  rowDeviceCodes_.clear();
}

void CMeasureTable::ClearColumns() {
  for (Column& column : columns_) column.clear();
}

void CMeasureTable::RecomputeDeviceCodes() {
  rowDeviceCodes_.assign(static_cast<size_t>(rows_), kModelUnknown);
  const Column& names = ColumnRef(kColDeviceName);
  int row = 0;
  // With row counts {2, 1} and names A, B the codes become A, A, B; a file beyond the names column
  // gives kModelUnknown.
  for (int file = 0; file < files_ && row < rows_; ++file) {
    const int code = file < static_cast<int>(names.size())
                         ? GetDeviceModelCode(Utf16ToUtf8(names[static_cast<size_t>(file)]))
                         : kModelUnknown;
    for (int i = 0; i < filePointCounts_[static_cast<size_t>(file)] && row < rows_; ++i) {
      rowDeviceCodes_[static_cast<size_t>(row++)] = code;
    }
  }
}

int CMeasureTable::FileOfRow(int row) const {
  if (row < 0) return -1;
  // With counts {2, 1}, rows 0 and 1 give file 0, row 2 file 1 and row 3 -1.
  int sum = 0;
  for (int file = 0; file < files_; ++file) {
    sum += filePointCounts_[static_cast<size_t>(file)];
    if (sum > row) return file;
  }
  return -1;
}

const CMeasureTable::Text* CMeasureTable::EntryOfRow(int column, int row) const {
  if (column < 0 || column >= kMetaColumnCount) return nullptr;
  int index = row;
  // A row no file holds falls back to file 0's entry for per-file columns.
  if (!IsPerRowColumn(column)) index = std::max(FileOfRow(row), 0);
  const Column& entries = ColumnRef(column);
  if (index < 0 || index >= static_cast<int>(entries.size())) return nullptr;
  return &entries[static_cast<size_t>(index)];
}

CMeasureTable::Text* CMeasureTable::EntryOfRow(int column, int row) {
  return const_cast<Text*>(static_cast<const CMeasureTable*>(this)->EntryOfRow(column, row));
}

void CMeasureTable::SetFileValue(int column, int row, std::u16string_view text) {
  if (Text* entry = EntryOfRow(column, row)) *entry = WithoutFieldBreaks(text);
}

CMeasureTable::Text CMeasureTable::GetRowInfoText(int row) const {
  Text info;
  for (int c = 0; c < kMetaColumnCount; ++c) {
    if (const Text* entry = EntryOfRow(c, row)) info += *entry;
    // The tab follows every column, present or not, so each row gives exactly kMetaColumnCount
    // tabs.
    info += u'\t';
  }
  return info;
}

bool CMeasureTable::IsLastRowOfFile(int row) const {
  const int file = FileOfRow(row);
  if (file < 0) return false;
  int sum = 0;
  // With counts {2, 1}, row 1 sums to 2 and is last; row 0 is not.
  for (int i = 0; i <= file; ++i) sum += filePointCounts_[static_cast<size_t>(i)];
  return row + 1 == sum;
}

int CMeasureTable::GetRowDeviceCode(int row) const {
  if (row < 0 || row >= static_cast<int>(rowDeviceCodes_.size())) return kModelUnknown;
  return rowDeviceCodes_[static_cast<size_t>(row)];
}

bool CMeasureTable::DeleteRow(int row) {
  const int file = FileOfRow(row);
  if (file < 0) return false;
  // Only the per-row columns lose the row's own entry; per-file entries go only when the file's
  // last row does.
  for (int c : {kColTimestamp, kColFlickerPercent, kColFlickerIndex, kColFlickerFrequency}) {
    Column& column = ColumnRef(c);
    if (row < static_cast<int>(column.size())) column.erase(column.begin() + row);
  }
  --filePointCounts_[static_cast<size_t>(file)];
  --rows_;
  if (row < static_cast<int>(rowDeviceCodes_.size())) {
    rowDeviceCodes_.erase(rowDeviceCodes_.begin() + row);
  }
  // An emptied file is removed whole, so later files move down; counts {1, 2} after deleting row 0
  // become {2}.
  if (filePointCounts_[static_cast<size_t>(file)] == 0) {
    --files_;
    RemoveFileEntries(file);
    filePointCounts_.erase(filePointCounts_.begin() + file);
  }
  return true;
}

CMeasureTable::Text CMeasureTable::GetRowFileName(int row) const {
  const int file = FileOfRow(row);
  const Column& names = ColumnRef(kColFileName);
  if (file < 0 || file >= static_cast<int>(names.size())) return {};
  return names[static_cast<size_t>(file)];
}

int CMeasureTable::GetFileRowCount(int file) const {
  if (file < 0 || file >= files_) return 0;
  return filePointCounts_[static_cast<size_t>(file)];
}

int CMeasureTable::FindFrom(std::string_view text, std::string_view pattern, int start) {
  // Searching starts at index start - 1: in "abcabc", "c" from start 4 is found at index 5,
  // returned as 6.
  if (start < 1 || static_cast<size_t>(start) > text.size()) return 0;
  const size_t at = text.find(pattern, static_cast<size_t>(start - 1));
  return at == std::string_view::npos ? 0 : static_cast<int>(at) + 1;
}

CMeasureTable::Text CMeasureTable::Utf8ToWide(std::string_view bytes) { return Utf8ToUtf16(bytes); }
