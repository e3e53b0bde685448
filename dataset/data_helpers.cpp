/*
 * Stateless helpers for the data set: they split and skip the tab-ended fields of a row's
 * information text, format a time as text, test byte arrays, map meter names to model codes and
 * give display colours. No function keeps state between calls. The colour functions all pack their
 * result through Rgb, and WavelengthToColor also clamps each channel through Channel.
 */
#include "dataset/data_helpers.h"

#include <cmath>
#include <cstdio>
#include <ctime>

namespace {

// Red goes in the low byte, green in the next and blue above it, so Rgb(255, 0, 0) is 0x000000FF.
std::uint32_t Rgb(int red, int green, int blue) {
  return static_cast<std::uint32_t>(red) | (static_cast<std::uint32_t>(green) << 8) |
         (static_cast<std::uint32_t>(blue) << 16);
}

// Display colours of the CRI test colour samples 1..15 (table 0) and the CQS samples 1..15
// (table 1), red, green, blue.
// clang-format off
constexpr unsigned char kSampleRgb[2][15][3] = {
    {{195, 157, 141}, {191, 127, 77}, {167, 160, 70}, {52, 123, 123}, {50, 140, 176},
     {64, 174, 172}, {133, 140, 189}, {172, 147, 191}, {217, 43, 40}, {221, 218, 80},
     {56, 121, 67}, {44, 50, 91}, {241, 230, 241}, {52, 100, 57}, {234, 184, 146}},
    {{128, 71, 118}, {93, 80, 138}, {34, 86, 146}, {0, 118, 157}, {0, 146, 158},
     {0, 148, 130}, {0, 151, 89}, {116, 170, 72}, {80, 190, 59}, {233, 196, 37},
     {215, 149, 20}, {235, 138, 54}, {222, 107, 65}, {176, 42, 54}, {158, 55, 86}},
};
// clang-format on

// A colour channel: the product in extended precision, truncated and kept within 0..255.
int Channel(long double value) {
  // Clamping comes before the cast, so the cast never sees a value outside 0..255. For example,
  // 400 nm gives (440 - 400) * 255 / 60 = 170.0, and the cast keeps 170.
  if (value <= 0.0L) return 0;
  if (value >= 255.0L) return 255;
  return static_cast<int>(value);
}

}  // namespace

// The fields fill in order. Once the text holds no further tab, every field still left is cleared.
// For example, "a\tb" gives "a" first and then empty fields, because "b" has no tab after it.
void SplitTabFields(std::string_view text, std::array<std::string, kMetaColumnCount>* fields) {
  for (auto& field : *fields) {
    const size_t tab = text.find('\t');
    if (tab == std::string_view::npos) {
      field.clear();
      continue;
    }
    field.assign(text.substr(0, tab));
    text.remove_prefix(tab + 1);
  }
}

// The loop drops at most kColProductPhoto tab-ended fields and stops early when no tab is left.
std::string SkipTabFields(std::string_view text) {
  for (int i = 0; i < kColProductPhoto; ++i) {
    const size_t tab = text.find('\t');
    if (tab == std::string_view::npos) break;
    text.remove_prefix(tab + 1);
  }
  // substr(0, 5) takes the whole rest when it is shorter, so a short rest never matches and is
  // returned unchanged.
  if (text.substr(0, 5) == "11810") return {};
  return std::string(text);
}

std::string FormatTime(int mode, double secondsSince1970) {
  if (mode != 0 && mode != 1) return {};
  // Beyond about 31,000 years the value no longer names a calendar date worth showing.
  if (!std::isfinite(secondsSince1970) || std::fabs(secondsSince1970) > 1e12) return {};
  // trunc goes toward zero, so both 1.9 and -1.9 lose their fraction in the same direction.
  const std::time_t seconds = static_cast<std::time_t>(std::trunc(secondsSince1970));
  std::tm local{};
  if (localtime_r(&seconds, &local) == nullptr) return {};
  char buffer[96];
  // %4d pads the year to four characters with spaces. Month and day are printed with no padding at
  // all.
  const char* format = mode == 0 ? "%4d/%d/%d %02d:%02d:%02d" : "%4d%d%d-%02d%02d%02d";
  std::snprintf(buffer, sizeof buffer, format, local.tm_year + 1900, local.tm_mon + 1,
                local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
  return buffer;
}

bool AllNonZero(const std::uint8_t* bytes, int length) {
  // An empty or negative length counts as "not all non-zero".
  if (length <= 0) return false;
  for (int i = 0; i < length; ++i) {
    if (bytes[i] == 0) return false;
  }
  return true;
}

bool AnyNonZero(const std::uint8_t* bytes, int length) {
  // A negative length skips the loop, giving false.
  for (int i = 0; i < length; ++i) {
    if (bytes[i] != 0) return true;
  }
  return false;
}

int CountNonZero(const std::uint8_t* bytes, int length) {
  int count = 0;
  for (int i = 0; i < length; ++i) {
    if (bytes[i] != 0) ++count;
  }
  return count;
}

int GetDeviceModelCode(std::string_view deviceName) {
  // substr takes the whole name when it has fewer than three characters, so such a name falls
  // through to kModelUnknown.
  const std::string_view prefix = deviceName.substr(0, 3);
  if (prefix == "KVT") return kModelKvt;
  if (prefix == "KVQ") return kModelKvq;
  if (prefix == "KVX") return kModelKvx;
  if (prefix == "KVZ") return kModelKvz;
  if (prefix == "KVR") return kModelKvr;
  return kModelUnknown;
}

bool ModelReportsFlicker(int modelCode) { return modelCode == kModelKvx || modelCode == kModelKvz; }

std::uint32_t GetSampleColor(int table, int index) {
  // Each check guards one dimension of kSampleRgb, which is 2 tables of 15 samples.
  if (table < 0 || table > 1 || index < 0 || index > 14) return 0;
  const unsigned char* rgb = kSampleRgb[table][index];
  return Rgb(rgb[0], rgb[1], rgb[2]);
}

std::uint32_t WavelengthToColor(int nm) {
  if (nm < 380) nm = 380;
  // The factors are the reciprocals of the band widths, applied in extended precision.
  const long double wl = nm;
  // Each band ramps one channel linearly. For example, 465 nm is in the 440..490 band: green = 25
  // * 255 * 0.02 = 127.5, which truncates to 127, giving 0x00FF7F00.
  if (nm < 440) return Rgb(Channel((440 - wl) * 255 * (1.0L / 60)), 0, 255);
  if (nm < 490) return Rgb(0, Channel((wl - 440) * 255 * 0.02L), 255);
  if (nm < 510) return Rgb(0, 255, Channel((510 - wl) * 255 * 0.05L));
  if (nm < 580) return Rgb(Channel((wl - 510) * 255 * (1.0L / 70)), 255, 0);
  if (nm < 645) return Rgb(255, Channel((645 - wl) * 255 * (1.0L / 65)), 0);
  return Rgb(255, 0, 0);
}
