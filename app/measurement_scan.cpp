#include "app/measurement_scan.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <array>
#include <string_view>
#include <system_error>

#include "dataset/measure_table.h"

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

// Opens path for reading only when it is a regular file: a FIFO or device never blocks the
// caller, since the type is checked on the open descriptor.
int OpenRegularFile(const fs::path& path, off_t* size) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return -1;
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    return -1;
  }
  *size = info.st_size;
  return fd;
}

// Reads the whole regular file (at most max bytes) into out; false when it is not a regular file,
// larger than max, or unreadable.
bool ReadRegularFile(const fs::path& path, std::size_t max, std::string* out) {
  off_t size = 0;
  const int fd = OpenRegularFile(path, &size);
  if (fd < 0) return false;
  bool ok = size >= 0 && static_cast<std::size_t>(size) <= max;
  out->clear();
  if (ok) {
    out->resize(static_cast<std::size_t>(size));
    std::size_t done = 0;
    while (done < out->size()) {
      const ssize_t got = ::read(fd, out->data() + done, out->size() - done);
      if (got < 0) {
        if (errno == EINTR) continue;
        ok = false;
        break;
      }
      if (got == 0) break;  // shrank while reading
      done += static_cast<std::size_t>(got);
    }
    out->resize(done);
  }
  ::close(fd);
  return ok;
}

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

// Reads profile.log's product (first line) and manufacturer (third line) as a line reader with
// room for kProfileLineChars characters takes them.
void ReadProfileLog(const fs::path& path, DataFolder* folder) {
  std::string text;
  // Only the first three lines are read; more than that is never looked at.
  constexpr std::size_t kProfileBytes = 3 * kProfileLineChars;
  off_t size = 0;
  const int fd = OpenRegularFile(path, &size);
  if (fd < 0) return;
  text.resize(kProfileBytes);
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t got = ::read(fd, text.data() + done, text.size() - done);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    done += static_cast<std::size_t>(got);
  }
  ::close(fd);
  text.resize(done);
  std::size_t position = 0;
  for (int line = 0; line < 3 && position < text.size(); ++line) {
    std::string_view chunk = NextChunk(text, &position, kProfileLineChars);
    chunk = chunk.substr(0, ContentLength(chunk));
    if (line == 0) folder->product.assign(chunk);
    if (line == 2) folder->manufacturer.assign(chunk);
  }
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
  SniffResult result;
  std::string text;
  if (!ReadRegularFile(path, kMaxMeterFileBytes, &text)) return result;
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
    if (position >= text.size()) break;
    chunk = NextChunk(text, &position, kChunkChars);
  }
  result.isMeasurement = std::count(found.begin(), found.end(), true) >= kMinWordsFound;
  return result;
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
      ReadProfileLog(item, &data);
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
