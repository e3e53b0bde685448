// Why a project file or a CSV file was not written or read. Every reader that returns one of
// these has left the data set exactly as it was.
#pragma once

enum class ProjectFileError {
  kCannotOpen,        // the file cannot be opened or is not a regular file
  kCannotWrite,       // creating, writing or renaming the file failed
  kTooLarge,          // the file (or the one to be written) exceeds kMaxProjectFileBytes
  kRefused,           // header check: N outside 1 .. 999, or the statistics or CRI flag clear
  kWrongColumnCount,  // not the program's 57 parameter columns
  kTooManyFiles,      // more than kMaxSourceFiles source files
  kTooManyRows,       // more than kMaxSavedRows measured rows
  kTruncated,         // the file ends before its counts say
  kInconsistent,      // a negative count, a metadata column whose entry count is not the
                      // number of files or rows, or row tables that lack the rows to write
};

enum class CsvImportError {
  kCannotOpen,   // the file cannot be opened or is not a regular file
  kTooLarge,     // larger than kMaxCsvFileBytes
  kNotAnExport,  // the first line lacks "Orvilux V"
  kBadRowCount,  // the row numbers give no row, or more than kMaxSavedRows, or a line holds
                 // more fields than an export of kMaxSavedRows rows has
  kTruncated,    // the file ends before its spectrum lines or its metadata lines
  kBadNumber,    // a wavelength or a value that does not read as a number
};
