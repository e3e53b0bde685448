// The project file (".dat"): the measured rows of a data set with their parameter rows, spectra
// and metadata, and the main window's column settings. Binary, little-endian, no padding:
//
//   header (69 bytes)  int32 N (rows shown when saved), int32 C (parameter columns, 57),
//                      57 bytes shown flag per ParamId, statistics byte, CRI group byte,
//                      CQS group byte, special group byte
//   body               int32 F, F x int32 rows per file, F file names (texts), R x C floats of
//                      parameter rows, R x 401 floats of spectra, then for each of the 19
//                      metadata columns int32 n and n texts
//
// A text is an int32 length in UTF-16 units and that many UTF-16LE units. R is the sum of the
// rows per file. CMeasureTable::WriteDat and CMeasureTable::ReadDat handle the body.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "colour/color_result.h"
#include "dataset/file_errors.h"

class CMeasureTable;
class FloatRowTable;

inline constexpr std::size_t kProjectHeaderBytes = 69;

// Largest project file written or read. 999 rows of numbers take under 2 MiB; the rest is room
// for long metadata texts.
inline constexpr std::size_t kMaxProjectFileBytes = 64u * 1024u * 1024u;

// The main window's settings stored in front of the body.
struct ProjectHeader {
  std::int32_t rowCount = 0;              // N: measured plus standard-light rows when saved
  std::int32_t paramCount = kParamCount;  // C
  std::array<std::uint8_t, kParamCount> paramShown{};
  std::uint8_t statisticsOn = 1;
  std::uint8_t criShown = 1;
  std::uint8_t cqsShown = 1;
  std::uint8_t specialShown = 1;
};

// The header check of the open command: the statistics and CRI bytes have bit 0 set, N is
// 1 .. kMaxSavedRows and C is the program's kParamCount. nullopt when accepted.
std::optional<ProjectFileError> CheckProjectHeader(const ProjectHeader& header);

// The whole file as bytes. N is written as the header's row count, raised to the measured row
// count and limited to kMaxSavedRows, so that a saved file always passes the header check when it
// holds rows. Refused when the header's C is not kParamCount, when the tables are narrower than
// that or hold fewer rows than the data set, or when the data set has more measured rows than a
// project file may hold.
std::optional<ProjectFileError> WriteProjectBytes(const ProjectHeader& header,
                                                  const CMeasureTable& table,
                                                  const FloatRowTable& spectra,
                                                  const FloatRowTable& params, std::string* bytes);

// Reads a whole file's bytes. Only an accepted header and a complete, consistent body change
// anything: then *header, *table and the two row tables are replaced, else all four are left as
// they were. Bytes after the last metadata column are ignored.
std::optional<ProjectFileError> ReadProjectBytes(std::span<const std::uint8_t> bytes,
                                                 ProjectHeader* header, CMeasureTable* table,
                                                 FloatRowTable* spectra, FloatRowTable* params);

// Writes the file under a temporary name in the target's folder and renames it into place, so
// that an existing file is either replaced whole or left alone.
std::optional<ProjectFileError> SaveProjectFile(const std::string& path,
                                                const ProjectHeader& header,
                                                const CMeasureTable& table,
                                                const FloatRowTable& spectra,
                                                const FloatRowTable& params);

// Reads the file (a regular file of at most kMaxProjectFileBytes) with ReadProjectBytes.
std::optional<ProjectFileError> LoadProjectFile(const std::string& path, ProjectHeader* header,
                                                CMeasureTable* table, FloatRowTable* spectra,
                                                FloatRowTable* params);
