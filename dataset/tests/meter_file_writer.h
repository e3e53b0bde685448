// Writes measurement files in the meters' format for the tests: compact "key":value pairs,
// descriptive keys first, then the "data_points" array with one object per point.
#pragma once

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "testing/temp_folder.h"

struct MeterPoint {
  std::string timestamp = "1700000000";  // written as is (a bare number unless quoted here)
  std::string lux = "250";               // as is; see luxAsObject
  bool luxAsObject = false;              // {"lux":<lux>,"fc":23.2}
  std::vector<double> spectrum;          // values from 380 nm on
  std::optional<std::string> flickerPercent;
  std::optional<std::string> flickerIndex;
  std::optional<std::string> flickerFrequency;
  std::vector<std::string> leftOut;  // keys among timestamp, lux, integrationTime not written
};

struct MeterFile {
  // Descriptive pairs in order; each value is written as given (quote strings yourself).
  std::vector<std::pair<std::string, std::string>> header = {
      {"product_name", "\"Lamp A\""},
      {"manufacturer", "\"Acme\""},
      {"agent", "\"Kim\""},
      {"temperature", "23.5"},
      {"humidity", "\"41.0\""},
      {"distance", "\"1.5\""},
      {"lampWarmingTime", "\"10\""},
      {"withBackgroundLight", "false"},
      {"latitude", "\"52.0907\""},
      {"longitude", "\"5.1214\""},
      {"device_name", "\"KVX-0042\""},
      {"notes", "\"first series\""},
  };
  std::vector<MeterPoint> points;
  std::vector<std::pair<std::string, std::string>> trailer;  // pairs after the points
  std::string lineEnd = "\n";                                // "" writes the whole file on one line
};

// A smooth lamp-like spectrum, scaled by level.
inline std::vector<double> LampSpectrum(double level = 1.0, double peakNm = 560) {
  std::vector<double> values(401);
  for (int i = 0; i < 401; ++i) {
    const double nm = 380 + i;
    const double d = (nm - peakNm) / 90.0;
    values[static_cast<size_t>(i)] = level * (0.05 + 2.0 / (1.0 + d * d));
  }
  return values;
}

inline std::string Number(double value) {
  char buffer[40];
  std::snprintf(buffer, sizeof buffer, "%.17g", value);
  return buffer;
}

inline std::string MeterFileText(const MeterFile& file) {
  const std::string& nl = file.lineEnd;
  std::string text = "{" + nl;
  auto pair = [&](const std::string& key, const std::string& value, bool last) {
    text += "\"" + key + "\":" + value + (last ? "" : ",") + nl;
  };
  for (const auto& [key, value] : file.header) pair(key, value, false);
  text += "\"data_points\":[" + nl;
  for (size_t p = 0; p < file.points.size(); ++p) {
    const MeterPoint& point = file.points[p];
    text += "{" + nl;
    auto written = [&point](const std::string& key) {
      return std::find(point.leftOut.begin(), point.leftOut.end(), key) == point.leftOut.end();
    };
    if (written("timestamp")) pair("timestamp", point.timestamp, false);
    if (written("lux")) {
      pair("lux", point.luxAsObject ? "{\"lux\":" + point.lux + ",\"fc\":23.2}" : point.lux, false);
    }
    if (written("integrationTime")) pair("integrationTime", "120", false);
    if (point.flickerPercent) pair("flickerPercent", *point.flickerPercent, false);
    if (point.flickerIndex) pair("flickerIndex", *point.flickerIndex, false);
    if (point.flickerFrequency) pair("flickerFrequency", *point.flickerFrequency, false);
    std::string spectrum = "[";
    for (size_t i = 0; i < point.spectrum.size(); ++i) {
      if (i > 0) spectrum += ",";
      spectrum += "\"" + std::to_string(380 + i) + "\":" + Number(point.spectrum[i]);
    }
    spectrum += "]";
    pair("spectrumPoints", spectrum, true);
    text += std::string("}") + (p + 1 < file.points.size() ? "," : "") + nl;
  }
  text += "]" + std::string(file.trailer.empty() ? "" : ",") + nl;
  for (size_t i = 0; i < file.trailer.size(); ++i) {
    pair(file.trailer[i].first, file.trailer[i].second, i + 1 == file.trailer.size());
  }
  text += "}" + nl;
  return text;
}

// The test's own folder, with meter files written as the meter writes them.
class TempFolder : public test_support::TempFolder {
 public:
  TempFolder() : test_support::TempFolder("dovo-dataset") {}

  std::string Write(const std::string& name, const std::string& bytes) const {
    return WriteBytes(name, bytes);
  }
  std::string Write(const std::string& name, const MeterFile& file) const {
    return Write(name, MeterFileText(file));
  }
};
