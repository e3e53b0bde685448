#include "app/core/measurement_scan.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <system_error>

#include "dataset/measure_table.h"
#include "foundation/regular_file.h"

namespace fs = std::filesystem;

namespace {

// A chunk is what one line read takes: up to this many characters, or less at a line end.
constexpr std::size_t kChunkChars = 29999;
// The first chunk of a meter file is its long header line.
constexpr std::size_t kMinFirstChunkChars = 5000;
constexpr int kMinWordsFound = 5;
constexpr std::array<std::string_view, 10> kWords = {
    "version",     "manufacturer",     "agent",       "device_name", "notes", "measurement_type",
    "data_points", "integration_time", "temperature", "timestamp"};
constexpr std::size_t kManufacturerWord = 1;
constexpr std::string_view kManufacturerMarker = "\"manufacturer\":\"";
// The manufacturer is looked for only in this many characters from the marker's start.
constexpr std::size_t kManufacturerWindow = 30;
// profile.log lines are read with room for this many characters each.
constexpr std::size_t kProfileLineChars = 299;

// The next chunk from position: up to limit characters, ending after the first '\n'.
std::string_view NextChunk(std::string_view text, std::size_t* position, std::size_t limit) {
  const std::size_t start = *position;
  const std::size_t span = std::min(limit, text.size() - start);
  const std::size_t newline = text.substr(start, span).find('\n');
  const std::size_t length = newline == std::string_view::npos ? span : newline + 1;
  *position = start + length;
  return text.substr(start, length);
}

// The chunk's characters without its line end ("\n" or "\r\n", which text mode reads as one).
std::size_t ContentLength(std::string_view chunk) {
  if (!chunk.empty() && chunk.back() == '\n') {
    chunk.remove_suffix(1);
    if (!chunk.empty() && chunk.back() == '\r') chunk.remove_suffix(1);
  }
  return chunk.size();
}

std::string ManufacturerIn(std::string_view chunk) {
  const std::size_t marker = chunk.find(kManufacturerMarker);
  if (marker == std::string_view::npos) return {};
  // The window ends at the chunk's end.
  const std::string_view window = chunk.substr(marker, kManufacturerWindow);
  if (window.size() < kManufacturerMarker.size()) return {};
  const std::size_t end = window.find("\",", kManufacturerMarker.size());
  if (end == std::string_view::npos) return {};
  return std::string(window.substr(kManufacturerMarker.size(), end - kManufacturerMarker.size()));
}

// The item names of a folder in byte order of their names; nothing when it cannot be listed.
std::vector<fs::path> SortedItems(const fs::path& folder) {
  std::vector<fs::path> items;
  std::error_code error;
  fs::directory_iterator it(folder, fs::directory_options::skip_permission_denied, error);
  if (error) return items;
  for (const fs::directory_iterator end; it != end; it.increment(error)) {
    if (error) break;
    items.push_back(it->path());
  }
  std::sort(items.begin(), items.end(),
            [](const fs::path& a, const fs::path& b) { return a.native() < b.native(); });
  return items;
}

bool IsFolder(const fs::path& path) {
  std::error_code error;
  return fs::is_directory(path, error);
}

}  // namespace

bool HasTxtExtension(const fs::path& path) {
  const std::string& name = path.native();
  if (name.size() < 4) return false;
  const std::string_view tail = std::string_view(name).substr(name.size() - 4);
  return tail[0] == '.' && (tail[1] | 0x20) == 't' && (tail[2] | 0x20) == 'x' &&
         (tail[3] | 0x20) == 't';
}

SniffResult SniffMeasurementFile(const fs::path& path) {
  RegularFileReader file(path);
  return SniffMeasurementFile(file);
}

SniffResult SniffMeasurementFile(RegularFileReader& file) {
  SniffResult result;
  // The meter reader takes nothing larger, and every refresh reads each file to its end.
  if (!file.IsOpen() || file.Size() > kMaxMeterFileBytes) return result;
  // The first chunk decides whether the rest is read at all. A read error at any point makes it
  // no measurement file, as one that does not open: the bytes before the error are not the file.
  std::string text;
  if (!file.Append(std::min(file.Size(), kChunkChars), &text)) return result;
  std::size_t position = 0;
  std::string_view chunk = NextChunk(text, &position, kChunkChars);
  if (ContentLength(chunk) < kMinFirstChunkChars) return result;
  std::array<bool, kWords.size()> found{};
  for (bool first = true;; first = false) {
    bool any = false;
    bool hasManufacturer = false;
    for (std::size_t w = 0; w < kWords.size(); ++w) {
      if (chunk.find(kWords[w]) == std::string_view::npos) continue;
      found[w] = true;
      any = true;
      if (w == kManufacturerWord) hasManufacturer = true;
    }
    if (hasManufacturer) result.manufacturer = ManufacturerIn(chunk);
    if (first && !any) break;
    if (first && !file.Append(file.Size() - text.size(), &text)) return SniffResult{};
    if (position >= text.size()) break;
    chunk = NextChunk(text, &position, kChunkChars);
  }
  result.isMeasurement = std::count(found.begin(), found.end(), true) >= kMinWordsFound;
  return result;
}

// The lines are taken as a line reader with room for kProfileLineChars characters takes them.
void ReadProfileLog(RegularFileReader& file, DataFolder* folder) {
  if (!file.IsOpen()) return;
  // Only the first three lines are ever looked at.
  std::string text;
  // A read error leaves the folder without a product or manufacturer, as a log that does not open.
  if (!file.Append(3 * kProfileLineChars, &text)) return;
  std::size_t position = 0;
  for (int line = 0; line < 3 && position < text.size(); ++line) {
    std::string_view chunk = NextChunk(text, &position, kProfileLineChars);
    chunk = chunk.substr(0, ContentLength(chunk));
    if (line == 0) folder->product.assign(chunk);
    if (line == 2) folder->manufacturer.assign(chunk);
  }
}

std::optional<DataFolder> IsDataFolder(const fs::path& folder) {
  DataFolder data;
  const fs::path metadata = folder / "metadata";
  const fs::path source = IsFolder(metadata) ? metadata : folder;
  for (const fs::path& item : SortedItems(source)) {
    if (HasTxtExtension(item)) {
      SniffResult sniff = SniffMeasurementFile(item);
      if (sniff.isMeasurement) {
        data.measurementFile = item;
        if (sniff.manufacturer) data.manufacturer = std::move(*sniff.manufacturer);
      }
    } else if (item.filename() == "profile.log") {
      RegularFileReader log(item);
      ReadProfileLog(log, &data);
    }
  }
  if (data.measurementFile.empty()) return std::nullopt;
  return data;
}

std::vector<MeasurementEntry> ScanMeasurementFolder(const fs::path& folder, bool folderMode) {
  std::vector<MeasurementEntry> entries;
  for (const fs::path& item : SortedItems(folder)) {
    if (IsFolder(item)) {
      if (!folderMode) continue;
      if (std::optional<DataFolder> data = IsDataFolder(item)) {
        entries.push_back({std::move(data->measurementFile), item, std::move(data->product),
                           std::move(data->manufacturer)});
      }
    } else if (HasTxtExtension(item)) {
      SniffResult sniff = SniffMeasurementFile(item);
      if (sniff.isMeasurement) {
        entries.push_back({item, {}, {}, sniff.manufacturer.value_or(std::string())});
      }
    }
  }
  return entries;
}

std::string EntryDisplayText(const MeasurementEntry& entry, int displayMode) {
  const std::string* text = nullptr;
  if (displayMode == 1) text = &entry.product;
  if (displayMode == 2) text = &entry.manufacturer;
  if (text != nullptr && !text->empty() && *text != "N/A") return *text;
  return entry.measurementFile.filename().native();
}
