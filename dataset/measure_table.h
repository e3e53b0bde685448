// The descriptive side of the open data set: 19 text columns of metadata, the number of data rows
// each source file contributed and the device model code of every row. Data row r here is row r
// of the spectra and parameter tables (FloatRowTable). A source file is a loaded measurement
// file, a column of an imported CSV file or one live measurement.
//
// Columns 2 (timestamp) and 15 to 17 (flicker) hold one entry per data row; the others one entry
// per source file. Texts are UTF-16. Numbers are stored as text with the decimal separator the
// table was given.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "colour/color_result.h"
#include "dataset/file_errors.h"
#include "dataset/limits.h"
#include "dataset/meta_columns.h"

class ByteReader;
class ByteWriter;
class FloatRowTable;

// True for the columns that hold one entry per data row.
bool IsPerRowColumn(int column);

// Why a measurement file was not loaded.
enum class MeterFileError {
  kCannotOpen,    // missing, unreadable or not a regular file
  kTooLarge,      // larger than kMaxMeterFileBytes
  kTruncated,     // ends inside a key-value pair
  kBadNumber,     // a spectrum value or a recorded illuminance is missing or not a number
  kTooManyFiles,  // the data set already holds kMaxSourceFiles source files
  kTooManyRows,   // its points would take the data set past kMaxSavedRows rows
};

struct MeterFileFailure {
  std::string path;
  MeterFileError error;
};

// Outcome of CMeasureTable::LoadJsonFiles.
struct MeterLoadResult {
  int loadedFiles = 0;                   // files that became source files of the data set
  std::vector<MeterFileFailure> failed;  // every listed file that was not loaded, in list order
  bool changed = false;                  // false: the data set was left exactly as it was
};

// Largest measurement file the reader accepts (a full meter series is well below 1 MiB per
// hundred points).
inline constexpr std::size_t kMaxMeterFileBytes = 16u * 1024u * 1024u;

class CMeasureTable {
 public:
  using Text = std::u16string;
  using Column = std::vector<Text>;

  explicit CMeasureTable(char decimalSeparator = '.');

  char DecimalSeparator() const { return decimalSeparator_; }
  void SetDecimalSeparator(char separator) { decimalSeparator_ = separator; }

  // Copies the ParamId of each parameter column (at most kMaxParamColumns).
  void SetParamMap(const int* paramIds, int count);
  int ParamCount() const { return static_cast<int>(paramIds_.size()); }
  const std::vector<int>& ParamIds() const { return paramIds_; }

  // The column's entries; nullptr for numbers outside 0 .. 18.
  const Column* GetColumn(int column) const;
  // The column's title; empty for column 14 and for numbers outside 0 .. 18.
  static Text GetColumnTitle(int column);

  // For every column: when it holds fewer than n entries one empty entry is appended (one, not
  // up to n); then k - 1 copies of its last entry are appended, as long as the column stays
  // within kMaxDataRows entries.
  void PadColumns(int n, int k);

  // Adds one source file with one row from a live measurement. Temperature, humidity and the
  // flicker values are kept only inside their valid ranges (the meter reports a missing value as
  // -999); rejected values leave empty entries. rowIndex is the caller's measured-row count,
  // which equals GetRowCount(). Refused (false, nothing changed) when the data set is full: it
  // holds kMaxSavedRows rows or kMaxSourceFiles files.
  bool AddDeviceMeasurement(int rowIndex, bool backgroundOn, double secondsSince1970,
                            float temperature, float humidity, float flickerPercent,
                            float flickerIndex, float flickerFrequency,
                            std::string_view deviceName);

  // Deletes entry file of every per-file column (missing entries are skipped).
  void RemoveFileEntries(int file);
  void ResetCounts();   // no files, no rows
  void ClearColumns();  // empties the 19 columns
  // Sets every row's device code from its file's "Device Name" entry.
  void RecomputeDeviceCodes();

  // Replaces the column's entry for the row (the row's own entry in a per-row column, its file's
  // entry otherwise; file 0 when no file holds the row). Nothing is written when the entry does
  // not exist. Tabs and line breaks become blanks so that the information text keeps its fields.
  void SetFileValue(int column, int row, std::u16string_view text);

  // The row's 19 entries, each followed by a tab (missing entries are empty).
  Text GetRowInfoText(int row) const;

  bool IsLastRowOfFile(int row) const;
  int GetRowCount() const { return rows_; }
  int GetFileCount() const { return files_; }
  int GetRowDeviceCode(int row) const;  // kModelUnknown for rows that do not exist
  // Removes one data row; false (nothing changed) when the row does not exist.
  bool DeleteRow(int row);
  Text GetRowFileName(int row) const;   // empty for rows that do not exist
  int GetFileRowCount(int file) const;  // 0 for files that do not exist
  // The file that holds the row, or -1.
  int FileOfRow(int row) const;

  // Reads the listed meter measurement files into the data set as files 0, 1, ...: their
  // metadata into the columns, and one spectrum row and one parameter row per data point into
  // the two tables at rows 0, 1, ... (points of a file ordered by timestamp). Each file is read
  // whole and checked before anything of it is kept; a file that cannot be read or parsed, or
  // that would not fit (past kMaxSourceFiles files or kMaxSavedRows rows; a later, smaller file
  // may still fit), is left out and named in the result. When no listed file can be loaded
  // the data set stays exactly as it was; otherwise it is replaced by the loaded files.
  MeterLoadResult LoadJsonFiles(const std::vector<std::string>& paths, FloatRowTable* paramTable,
                                FloatRowTable* spectraTable);

  // Ranks of points by timestamp, 0 = earliest: timestamps above 0 and below 9999999999 in
  // ascending order, equal ones in file order, then the points whose timestamp is missing or out
  // of that range, in file order. Every point gets its own rank.
  static std::vector<int> RankByTimestamp(const std::vector<std::optional<double>>& timestamps);

  // 1-based position of the first occurrence of pattern that begins at or after the 1-based
  // position start; 0 when there is none.
  static int FindFrom(std::string_view text, std::string_view pattern, int start);

  // UTF-8 bytes as UTF-16; malformed sequences become U+FFFD.
  static Text Utf8ToWide(std::string_view bytes);

  // Project file body (layout in project_file.h): the files, their row counts and names, the
  // first GetRowCount() rows of the parameter table (paramColumns floats each) and of the spectra
  // table, and the 19 columns. Refused when paramColumns is not kParamCount, when a table is
  // narrower or holds fewer rows than that, or when the data set has more than kMaxSavedRows rows.
  std::optional<ProjectFileError> WriteDat(const FloatRowTable& spectra,
                                           const FloatRowTable& params, ByteWriter* file,
                                           int paramColumns) const;
  // Reads a body written by WriteDat. Every count is checked against its bound and against the
  // bytes left before anything is allocated; only a complete, consistent body replaces the table
  // and the two row tables (both then hold exactly the file's rows, the parameter table
  // paramColumns wide). On an error all three are left as they were.
  std::optional<ProjectFileError> ReadDat(FloatRowTable* spectra, FloatRowTable* params,
                                          ByteReader* file, int paramColumns);

  // CSV field delimiter: "," when the decimal separator is ".", otherwise ";".
  char GetCsvDelimiter() const;

  // The CSV export's text after its first line (csv_file.h CsvVersionLine): the grid's columns
  // transposed, with statistics, then the spectra and the 19 metadata columns, for the measured
  // rows whose selection flag is set. gridColumns holds the texts of each grid column: the header,
  // one cell per measured row and the four statistics rows; textsPerColumn is the measured row
  // count + 5. Grid columns 0, 2 and 3 are not written, 1 gives the row numbers, 4 the names and
  // 5 on the parameters. Lines end in CR LF; a field holding the delimiter, a double quote or a
  // line break is quoted (RFC 4180), as is every Notes value.
  std::string ExportCsv(std::span<const std::vector<Text>> gridColumns,
                        std::span<const std::uint8_t> selection, const FloatRowTable& spectra,
                        std::span<const double> wavelengths, int textsPerColumn) const;
  // One metadata line of the export: the column's title, then one field per selected row (a
  // per-file value only in the first selected row of its file), each followed by the delimiter.
  std::string CsvMetadataLine(int column, std::span<const std::uint8_t> selection) const;

  // Reads a CSV export back as a new data set: one source file per exported row, the spectra as
  // stored and every parameter computed again from them (illuminance and PPFD follow the
  // recorded illuminance line when there is one). fileNames receives the exported row names.
  // A photo base-(n).bmp/.png/.jpg beside the file (any case of the extension) becomes file n's
  // photo. On an error the table, both row tables and fileNames are left as they were.
  std::optional<CsvImportError> ImportCsv(const std::string& path, FloatRowTable* spectra,
                                          std::vector<Text>* fileNames, FloatRowTable* params);
  // The same over text already read; path names the file for the photo look-up.
  std::optional<CsvImportError> ImportCsvText(std::string_view text, const std::string& path,
                                              FloatRowTable* spectra, std::vector<Text>* fileNames,
                                              FloatRowTable* params);
  // The number between startMarker ("0": the start of the text) and the first endMarker after it
  // (or the end of the text), normalised. It is 0 when that text is empty or holds a line feed,
  // "V", "[", "]", ":", "/" or a backslash, and when startMarker is not found. Returns false
  // when the text is none of these and does not read as a single-precision number.
  bool ReadNumberBetween(std::string_view text, std::string_view startMarker,
                         std::string_view endMarker, float* value) const;

 private:
  // Values of the measurement file being read, kept apart until the file is accepted.
  // The per-point values of one data point object. Each is filled only from the point's own
  // pairs, so a key one point lacks stays missing there instead of borrowing a neighbour's.
  struct PointTexts {
    std::optional<std::string> timestamp;  // raw text
    std::array<std::string, 3> flicker;    // normalised text or empty
    std::optional<std::string> lux;
    std::optional<std::string> integrationTime;
    std::optional<std::string> spectrum;
  };
  struct FileScratch {
    std::array<std::optional<std::string>, kMetaColumnCount> fileValues;
    std::vector<PointTexts> points;  // one per data point object, in file order
    bool insideDataPoints = false;
    // Nesting of the "data_points" key, and that of the pairs of its point objects once the
    // first object has opened (-1 before).
    int dataPointsDepth = 0;
    int pointDepth = -1;
    bool insidePoint = false;  // the pair being stored belongs to points.back()
  };

  // A data point evaluated into its two rows.
  struct PointRows {
    std::array<float, kSpectrumWidth> spectrum;
    std::vector<float> params;
  };

  // depth, when given, follows the brace and bracket nesting of the text taken (see the reader).
  bool ParseNextPair(std::string_view* text, FileScratch* scratch, bool allowNestedLux = true,
                     int* depth = nullptr);
  bool StoreKeyValue(std::string_view key, std::string_view value, FileScratch* scratch,
                     bool allowNestedLux);
  // Follows the structure text skipped before a pair (entered at nesting depthBefore): the
  // "data_points" key, the point objects opened and closed after it.
  static void FollowPoints(std::string_view skipped, int depthBefore, bool dataPointsKey,
                           FileScratch* scratch);
  bool ComputeDataPoint(const PointTexts& point, bool useFlicker, PointRows* out) const;
  std::optional<MeterFileError> LoadOneFile(const std::string& path, const std::string& bytes,
                                            std::vector<PointRows>* rowsOut);

  Column& ColumnRef(int column) { return columns_[static_cast<size_t>(column)]; }
  const Column& ColumnRef(int column) const { return columns_[static_cast<size_t>(column)]; }
  const Text* EntryOfRow(int column, int row) const;
  Text* EntryOfRow(int column, int row);
  void PadColumnsTo(int fileEntries, int rowEntries);

  char decimalSeparator_;
  int files_ = 0;
  int rows_ = 0;
  std::vector<int> filePointCounts_;  // one per source file
  std::vector<int> rowDeviceCodes_;   // one per data row
  std::vector<int> paramIds_;
  std::array<Column, kMetaColumnCount> columns_;
};
