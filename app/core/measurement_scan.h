// Recognising meter measurement files by their content, and the measurement folders the Wi-Fi
// transfer and the meters' export leave behind. Free of Qt so the folder picker, its tests and
// the benchmark share one scan.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

class RegularFileReader;

// What a look into one file found.
struct SniffResult {
  bool isMeasurement = false;
  // The manufacturer of the last chunk that held the word "manufacturer"; no value when no chunk
  // did.
  std::optional<std::string> manufacturer;
};

// A meter measurement file: a regular file no larger than the meter reader accepts whose first
// chunk holds at least 5000 characters and in which at least five of the ten words of a meter
// file occur. Anything that cannot be opened, or fails while it is read, is not one.
SniffResult SniffMeasurementFile(const std::filesystem::path& path);
// The same look into a file already open.
SniffResult SniffMeasurementFile(RegularFileReader& file);

// What a measurement folder holds: its measurement file, and the product and manufacturer it
// names (empty when none).
struct DataFolder {
  std::filesystem::path measurementFile;
  std::string product;
  std::string manufacturer;
};

// A measurement folder has a measurement file in its "metadata" sub-folder when it has one, else
// in itself; its profile.log names the product (line 1) and the manufacturer (line 3), and names
// neither when it fails while it is read. Items are taken in name order, so the last file in that
// order wins on every file system.
std::optional<DataFolder> IsDataFolder(const std::filesystem::path& folder);

// Takes the product (line 1) and the manufacturer (line 3) that an open profile.log names into
// folder, each line cut at 299 characters; a log that does not open or fails while it is read
// changes nothing.
void ReadProfileLog(RegularFileReader& file, DataFolder* folder);

// One entry found in a folder: a loose measurement file (dataFolder empty) or a measurement
// folder.
struct MeasurementEntry {
  std::filesystem::path measurementFile;
  std::filesystem::path dataFolder;
  std::string product;
  std::string manufacturer;
};

// The entries of folder in name order: sub-folders that are measurement folders (folder mode
// only), then nothing else but files named *.txt in any case that are measurement files (a file
// the Wi-Fi transfer left incomplete ends in ".part", and so is never one). A folder that cannot
// be listed gives none.
std::vector<MeasurementEntry> ScanMeasurementFolder(const std::filesystem::path& folder,
                                                    bool folderMode);

// The text a row shows: file name (mode 0), product (1) or manufacturer (2); an empty text or
// "N/A" falls back to the file name. Returned as the file system's bytes.
std::string EntryDisplayText(const MeasurementEntry& entry, int displayMode);

// True when the file name's extension is ".txt" in any case.
bool HasTxtExtension(const std::filesystem::path& path);
