// CSV export text: 8-bit text (UTF-8 here), lines ending in CR LF, every field followed by the
// delimiter (CMeasureTable::GetCsvDelimiter). CMeasureTable::ExportCsv builds the text after the
// first line and CMeasureTable::ImportCsv reads a whole file back.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "dataset/limits.h"

// The first line of an export names the program and its version; an import requires the
// "Orvilux V" in it.
inline constexpr std::string_view kCsvTitle = "Veltrano Orvilux V";
inline constexpr std::string_view kCsvTitleMark = "Orvilux V";

// "Veltrano Orvilux V1.0.0" and the line end: the export's first line.
std::string CsvVersionLine();

// Largest CSV file the import reads: 999 rows of 401 spectral values stay well below 16 MiB.
inline constexpr std::size_t kMaxCsvFileBytes = 64u * 1024u * 1024u;

// One field as written (without the delimiter that follows it). A value holding the delimiter, a
// double quote, a carriage return or a line feed, and any value when alwaysQuote is set, is
// enclosed in double quotes with its own double quotes doubled; any other value stays as it is.
std::string CsvField(std::string_view value, char delimiter, bool alwaysQuote = false);

// The most fields an export line holds: a title, one field per row and the four statistics.
inline constexpr std::size_t kMaxCsvFieldsPerLine = 1 + kMaxSavedRows + 4;
// More lines than an export has: version, row numbers, names, one line per grid column, the
// spectrum header, 401 spectrum lines and 19 metadata lines. The import reads no further.
inline constexpr std::size_t kMaxCsvLines = 1024;

// One line of a CSV text: its raw text (without the line end) and its fields.
struct CsvRecord {
  std::string_view raw;
  std::vector<std::string> fields;
  bool tooManyFields = false;  // the line held more fields than were kept
};

// Splits the text into lines and fields. A line ends with LF or CR LF outside a quoted field. A
// field that begins with a double quote is quoted: "" inside stands for one double quote and the
// field closes at a double quote followed by the delimiter, a line end or the end of the text; any
// other double quote inside is kept as it is, and a quoted field that never closes is read as it
// stands, up to the next delimiter or line end. Every field is followed by the delimiter; what
// follows the last delimiter of a line is a field only when it is not empty or is quoted.
// At most maxFields fields of a line are kept (the line is marked when it held more) and at most
// maxRecords lines are split, so that a hostile text cannot make far more objects than bytes.
std::vector<CsvRecord> SplitCsvRecords(std::string_view text, char delimiter,
                                       std::size_t maxFields = kMaxCsvFieldsPerLine,
                                       std::size_t maxRecords = kMaxCsvLines);
