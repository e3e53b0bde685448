// The meter measurement file reader: a forgiving scanner of "key":value pairs, not a full JSON
// parser. The meters write the pairs without blanks around the colon; text between pairs
// (braces, brackets, commas, blanks, line ends) is skipped.
#include <algorithm>
#include <cfloat>
#include <numeric>

#include "colour/color_result.h"
#include "colour/tables.h"
#include "dataset/data_helpers.h"
#include "dataset/float_row_table.h"
#include "dataset/measure_table.h"
#include "dataset/number_text.h"
#include "dataset/vocabulary.h"
#include "dataset/whole_file.h"

namespace {

enum class Taken { kNone, kPair, kDataPoints };

// Braces and brackets opened minus those closed in a stretch of structure text.
int Nesting(std::string_view text) {
  int n = 0;
  for (char c : text) {
    if (c == '{' || c == '[') ++n;
    if (c == '}' || c == ']') --n;
  }
  return n;
}

// Takes the first complete pair off the front of *text. A key is the text between a double quote
// and the next `":`; the value's first character, right after the colon, decides its kind:
// a string runs to the next double quote, an array to its matching "]", an object to the next
// "}", anything else up to the nearer of the next "," and "}" (or to the end of the text). The
// value's closing character is taken too. "data_points" is not a pair: only its key is taken,
// so that the pairs of its points follow like top-level pairs. Nothing is taken when no complete
// pair is present.
//
// When depth is given, it follows the nesting of the structure around the pairs: the braces and
// brackets of the text skipped before the key, those inside an object value, and a "}" that ends
// a number or word. Array values are complete by the time they are taken and leave it unchanged.
//
// skipped, when given, receives the structure text passed over before the key.
Taken TakePair(std::string_view* text, std::string_view* key, std::string_view* value,
               int* depth = nullptr, std::string_view* skipped = nullptr) {
  const std::string_view t = *text;
  size_t searchFrom = 0;
  for (;;) {
    const size_t marker = t.find("\":", searchFrom);
    if (marker == std::string_view::npos) return Taken::kNone;
    // The key's opening quote, looked for only in the text not yet skipped.
    const size_t quote = t.substr(searchFrom, marker - searchFrom).rfind('"');
    const size_t open = quote == std::string_view::npos ? quote : searchFrom + quote;
    if (open == std::string_view::npos) {
      // A `":` with no key before it: skip it.
      searchFrom = marker + 2;
      continue;
    }
    *key = t.substr(open + 1, marker - open - 1);
    if (skipped) *skipped = t.substr(0, open);
    const size_t start = marker + 2;
    if (*key == "data_points") {
      if (depth) *depth += Nesting(t.substr(0, open));
      text->remove_prefix(start);
      return Taken::kDataPoints;
    }
    if (start >= t.size()) return Taken::kNone;
    size_t end = 0;       // one past the value
    size_t consumed = 0;  // what the pair takes off the text
    switch (t[start]) {
      case '"': {
        const size_t close = t.find('"', start + 1);
        if (close == std::string_view::npos) return Taken::kNone;
        *value = t.substr(start + 1, close - start - 1);
        consumed = close + 1;
        break;
      }
      case '[': {
        int depth = 0;
        size_t i = start;
        for (; i < t.size(); ++i) {
          if (t[i] == '[') ++depth;
          if (t[i] == ']' && --depth == 0) break;
        }
        if (i >= t.size()) return Taken::kNone;
        *value = t.substr(start + 1, i - start - 1);
        consumed = i + 1;
        break;
      }
      case '{': {
        const size_t close = t.find('}', start + 1);
        if (close == std::string_view::npos) return Taken::kNone;
        *value = t.substr(start + 1, close - start - 1);
        consumed = close + 1;
        break;
      }
      default:
        end = t.find_first_of(",}", start);
        if (end == std::string_view::npos) {
          end = t.size();
          consumed = end;
        } else {
          consumed = end + 1;
        }
        *value = t.substr(start, end - start);
        break;
    }
    if (depth) {
      *depth += Nesting(t.substr(0, open));
      if (t[start] == '{') *depth += Nesting(*value);
      if (t[start] != '"' && t[start] != '[' && t[start] != '{' && end < t.size() &&
          t[end] == '}') {
        --*depth;
      }
    }
    text->remove_prefix(consumed);
    return Taken::kPair;
  }
}

// Line ends arrive as LF or CRLF; the scanner sees LF.
std::string WithLfLineEnds(const std::string& bytes) {
  std::string text;
  text.reserve(bytes.size());
  for (size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') continue;
    text += bytes[i];
  }
  return text;
}

// Tabs and line breaks inside a value would split the information text's fields.
std::string WithoutFieldBreaks(std::string_view value) {
  std::string clean(value);
  std::replace_if(
      clean.begin(), clean.end(), [](char c) { return c == '\t' || c == '\r' || c == '\n'; }, ' ');
  return clean;
}

float ToFloat(double value) {
  if (value != value) return static_cast<float>(value);
  return static_cast<float>(
      std::clamp(value, -static_cast<double>(FLT_MAX), static_cast<double>(FLT_MAX)));
}

bool InsideTimestampRange(const std::optional<double>& t) {
  return t.has_value() && *t > 0 && *t < 9999999999.0;
}

}  // namespace

bool CMeasureTable::ParseNextPair(std::string_view* text, FileScratch* scratch, bool allowNestedLux,
                                  int* depth) {
  std::string_view key;
  std::string_view value;
  std::string_view skipped;
  const int depthBefore = depth ? *depth : 0;
  const Taken taken = TakePair(text, &key, &value, depth, &skipped);
  if (taken == Taken::kNone) return true;
  if (depth) FollowPoints(skipped, depthBefore, taken == Taken::kDataPoints, scratch);
  if (taken == Taken::kDataPoints) {
    scratch->insideDataPoints = true;
  } else {
    StoreKeyValue(key, value, scratch, allowNestedLux);
  }
  return text->find("\":") == std::string_view::npos;
}

void CMeasureTable::FollowPoints(std::string_view skipped, int depthBefore, bool dataPointsKey,
                                 FileScratch* scratch) {
  int depth = depthBefore;
  for (char c : skipped) {
    if (c == '}' || c == ']') {
      --depth;
      if (scratch->insideDataPoints && depth <= scratch->dataPointsDepth) {
        scratch->insideDataPoints = false;  // the "data_points" value has closed
      }
    }
    if (c == '{' || c == '[') {
      ++depth;
      // The first object opened inside the value sets the level of the point objects, so that
      // an array of objects and a lone object both read; every later object there is a new point.
      if (c == '{' && scratch->insideDataPoints && depth > scratch->dataPointsDepth &&
          (scratch->pointDepth < 0 || depth == scratch->pointDepth)) {
        scratch->pointDepth = depth;
        scratch->points.emplace_back();
      }
    }
  }
  if (dataPointsKey) scratch->dataPointsDepth = depth;
  if (!dataPointsKey && scratch->insideDataPoints && depth <= scratch->dataPointsDepth) {
    scratch->insideDataPoints = false;  // closed by a "}" taken with the last pair's value
  }
  scratch->insidePoint =
      scratch->insideDataPoints && !scratch->points.empty() && depth == scratch->pointDepth;
}

bool CMeasureTable::StoreKeyValue(std::string_view key, std::string_view value,
                                  FileScratch* scratch, bool allowNestedLux) {
  const char sep = decimalSeparator_;
  auto setFileValue = [scratch](int column, std::string text) {
    auto& slot = scratch->fileValues[static_cast<size_t>(column)];
    if (!slot) slot = std::move(text);  // the first occurrence in a file counts
  };
  auto isNumber = [sep](std::string_view text) {
    double unused = 0;
    return ReadNumber(text, sep, &unused);
  };
  // Per-point keys outside a point object have no point to go to. Within a point the first
  // occurrence of a key counts, like the per-file values (of the flicker keys, the first kept).
  PointTexts* point = scratch->insidePoint ? &scratch->points.back() : nullptr;
  auto setPointValue = [](std::optional<std::string>* slot, std::string_view text) {
    if (!*slot) slot->emplace(text);
  };
  auto perPointFlicker = [&](int which) {
    const std::string normal = NormalizeDecimal(value, sep);
    double v = 0;
    const bool keep = ReadNumber(normal, sep, &v) && v != 0 && v != kMissingValue;
    if (point && keep) {
      auto& slot = point->flicker[static_cast<size_t>(which)];
      if (slot.empty()) slot = normal;
    }
  };

  if (key == "product_name") {
    setFileValue(kColProductName, WithoutFieldBreaks(value));
  } else if (key == "manufacturer") {
    setFileValue(kColManufacturer, WithoutFieldBreaks(value));
  } else if (key == "timestamp") {
    if (point) setPointValue(&point->timestamp, value);
  } else if (key == "agent") {
    setFileValue(kColUser, WithoutFieldBreaks(value));
  } else if (key == "temperature") {
    const std::string normal = NormalizeDecimal(value, sep);
    double t = 0;
    if (ReadNumber(normal, sep, &t) && t > -100 && t < 120) setFileValue(kColTemperature, normal);
  } else if (key == "humidity") {
    const std::string normal = NormalizeDecimal(value, sep);
    double h = 0;
    if (ReadNumber(normal, sep, &h) && h != kMissingValue) setFileValue(kColHumidity, normal);
  } else if (key == "distance") {
    if (isNumber(value)) setFileValue(kColDistance, WithoutFieldBreaks(value));
  } else if (key == "lampWarmingTime") {
    if (isNumber(value)) setFileValue(kColLampWarmUp, WithoutFieldBreaks(value));
  } else if (key == "withBackgroundLight") {
    const bool yes = value == "true" || value == "TRUE" || value == "YES";
    setFileValue(kColWithBackground, yes ? "YES" : "NO");
  } else if (key == "latitude") {
    setFileValue(kColLatitude, WithoutFieldBreaks(value));
  } else if (key == "longitude") {
    setFileValue(kColLongitude, WithoutFieldBreaks(value));
  } else if (key == "device_name") {
    setFileValue(kColDeviceName, WithoutFieldBreaks(value));
  } else if (key == "flickerPercent") {
    perPointFlicker(0);
  } else if (key == "flickerIndex") {
    perPointFlicker(1);
  } else if (key == "flickerFrequency") {
    perPointFlicker(2);
  } else if (key == "notes") {
    setFileValue(kColNotes, WithoutFieldBreaks(value));
  } else if (key == "lux") {
    if (allowNestedLux && value.find("lux") != std::string_view::npos) {
      // An object such as {"lux":512.3,...}: its first pair is read like any pair, once.
      std::string_view inner = value;
      ParseNextPair(&inner, scratch, false);
    } else if (point) {
      setPointValue(&point->lux, value);
    }
  } else if (key == "integrationTime") {
    if (point) setPointValue(&point->integrationTime, value);
  } else if (key == "spectrumPoints") {
    if (point) setPointValue(&point->spectrum, value);
  } else {
    return false;
  }
  return true;
}

bool CMeasureTable::ComputeDataPoint(const PointTexts& point, bool useFlicker,
                                     PointRows* out) const {
  const char sep = decimalSeparator_;
  if (!point.spectrum || !point.lux) return false;

  // Values in file order, one per wavelength from 380 nm; missing wavelengths stay 0.
  double values[kSpectrumWidth] = {};
  std::string_view spectrum = *point.spectrum;
  int i = 0;
  while (spectrum.size() > 5 && i < kSpectrumWidth) {
    std::string_view key;
    std::string_view value;
    const Taken taken = TakePair(&spectrum, &key, &value);
    if (taken == Taken::kNone) break;
    if (taken == Taken::kDataPoints) continue;
    double v = 0;
    if (!ReadNumber(NormalizeDecimal(value, sep), sep, &v)) return false;
    values[i++] = v < 0 ? 0 : v;
  }

  ColorResult result{};
  ComputeColorResult(GetWavelengthGrid1nm(), values, kGrid1nmCount, 0, &result);

  double recorded = 0;  // the illuminance the meter recorded
  if (!ReadNumber(NormalizeDecimal(Utf8ToWide(*point.lux), sep), sep, &recorded)) {
    return false;
  }
  double computed = result[kParamLux];
  if (computed == 0) computed = 1;
  const double scale = recorded != 0 ? recorded / computed : 1;
  result[kParamLux] = recorded;
  result[kParamFootCandle] = recorded * static_cast<double>(0.09290304f);
  result[kParamPpfd] *= scale;
  result[kParamPpfd380] *= scale;

  const int count = ParamCount();
  out->params.assign(static_cast<size_t>(count), kMissingValue);
  for (int j = 0; j < count; ++j) {
    const int id = paramIds_[static_cast<size_t>(j)];
    if (id >= 0 && id < kColorResultCount)
      out->params[static_cast<size_t>(j)] = ToFloat(result[id]);
  }
  if (count >= 3) {
    for (int k = 0; k < 3; ++k) {
      const std::string& text = point.flicker[static_cast<size_t>(k)];
      const double v = useFlicker ? ReadNumberOr(text, sep, kMissingValue) : kMissingValue;
      out->params[static_cast<size_t>(count - 3 + k)] = ToFloat(v);
    }
  }
  for (int w = 0; w < kSpectrumWidth; ++w)
    out->spectrum[static_cast<size_t>(w)] = ToFloat(values[w] * scale);
  return true;
}

std::vector<int> CMeasureTable::RankByTimestamp(
    const std::vector<std::optional<double>>& timestamps) {
  std::vector<int> order(timestamps.size());
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(), [&timestamps](int a, int b) {
    const auto& ta = timestamps[static_cast<size_t>(a)];
    const auto& tb = timestamps[static_cast<size_t>(b)];
    const bool inA = InsideTimestampRange(ta);
    const bool inB = InsideTimestampRange(tb);
    if (inA != inB) return inA;
    return inA && *ta < *tb;
  });
  std::vector<int> ranks(timestamps.size());
  for (size_t k = 0; k < order.size(); ++k)
    ranks[static_cast<size_t>(order[k])] = static_cast<int>(k);
  return ranks;
}

std::optional<MeterFileError> CMeasureTable::LoadOneFile(const std::string& path,
                                                         const std::string& bytes,
                                                         std::vector<PointRows>* rowsOut) {
  const std::string text = WithLfLineEnds(bytes);
  FileScratch scratch;
  std::string_view rest = text;
  int depth = 0;
  while (!ParseNextPair(&rest, &scratch, true, &depth)) {
  }
  // What is left after the last complete pair is closing brackets and white space, unless the
  // file ends inside a key or a value. A file cut between two pairs reads like a shorter file;
  // the braces and brackets it leaves open tell it apart, so that no point is silently dropped.
  if (rest.find('"') != std::string_view::npos) return MeterFileError::kTruncated;
  if (depth + Nesting(rest) > 0) return MeterFileError::kTruncated;

  // A point object without a spectrum has nothing to show and gives no row.
  std::vector<PointTexts> pointTexts;
  for (PointTexts& point : scratch.points) {
    if (point.spectrum) pointTexts.push_back(std::move(point));
  }
  const int points = static_cast<int>(pointTexts.size());
  if (files_ >= kMaxSourceFiles) return MeterFileError::kTooManyFiles;
  if (points > kMaxSavedRows - rows_) return MeterFileError::kTooManyRows;

  const auto& deviceName = scratch.fileValues[kColDeviceName];
  const bool useFlicker = ModelReportsFlicker(GetDeviceModelCode(deviceName ? *deviceName : ""));
  std::vector<PointRows> computed(static_cast<size_t>(points));
  for (int p = 0; p < points; ++p) {
    if (!ComputeDataPoint(pointTexts[static_cast<size_t>(p)], useFlicker,
                          &computed[static_cast<size_t>(p)])) {
      return MeterFileError::kBadNumber;
    }
  }

  std::vector<std::optional<double>> times(static_cast<size_t>(points));
  for (size_t p = 0; p < times.size(); ++p) {
    // A point without a timestamp is one whose timestamp does not read as a number.
    const std::string stamp = pointTexts[p].timestamp.value_or(std::string());
    double t = 0;
    if (ReadNumber(NormalizeDecimal(Utf8ToWide(stamp), decimalSeparator_), decimalSeparator_, &t)) {
      times[p] = t;
    }
  }
  const std::vector<int> ranks = RankByTimestamp(times);

  // Accepted: append the file.
  const int firstRow = rows_;
  PadColumnsTo(files_, rows_);
  for (int c = 0; c < kMetaColumnCount; ++c) {
    if (IsPerRowColumn(c)) continue;
    Text entry;
    if (c == kColFileName) {
      entry = Utf8ToWide(WithoutFieldBreaks(path));
    } else if (c == kColPcMeasurement) {
      entry = u"NO";
    } else if (const auto& v = scratch.fileValues[static_cast<size_t>(c)]) {
      entry = Utf8ToWide(*v);
    }
    ColumnRef(c).push_back(std::move(entry));
  }
  PadColumnsTo(files_ + 1, firstRow + points);
  rowsOut->resize(static_cast<size_t>(firstRow + points));
  for (int p = 0; p < points; ++p) {
    const size_t row = static_cast<size_t>(firstRow + ranks[static_cast<size_t>(p)]);
    const auto& t = times[static_cast<size_t>(p)];
    ColumnRef(kColTimestamp)[row] = t ? Utf8ToWide(FormatTime(0, *t)) : Text();
    for (int k = 0; k < 3; ++k) {
      ColumnRef(kColFlickerPercent + k)[row] =
          Utf8ToWide(pointTexts[static_cast<size_t>(p)].flicker[static_cast<size_t>(k)]);
    }
    (*rowsOut)[row] = std::move(computed[static_cast<size_t>(p)]);
  }
  filePointCounts_.push_back(points);
  rows_ += points;
  ++files_;
  return std::nullopt;
}

MeterLoadResult CMeasureTable::LoadJsonFiles(const std::vector<std::string>& paths,
                                             FloatRowTable* paramTable,
                                             FloatRowTable* spectraTable) {
  MeterLoadResult result;
  CMeasureTable next(decimalSeparator_);
  next.paramIds_ = paramIds_;
  std::vector<PointRows> rows;
  std::string bytes;
  for (const std::string& path : paths) {
    auto error = ReadWholeFile<MeterFileError>(path, kMaxMeterFileBytes, &bytes);
    if (!error) error = next.LoadOneFile(path, bytes, &rows);
    if (error) {
      result.failed.push_back({path, *error});
    } else {
      ++result.loadedFiles;
    }
  }
  if (!paths.empty() && result.loadedFiles == 0) return result;

  next.RecomputeDeviceCodes();
  // The rows stay within kMaxSavedRows and the parameter rows are padded to their table, so only
  // a spectra table wider than a spectrum refuses a row, and then already the first one, before
  // anything is written: the data set stays as it was.
  for (size_t r = 0; r < rows.size(); ++r) {
    if (spectraTable && !spectraTable->PutRow(rows[r].spectrum, static_cast<int>(r)))
      return MeterLoadResult{};
    if (paramTable) {
      auto& params = rows[r].params;
      if (params.size() < static_cast<size_t>(paramTable->Width())) {
        params.resize(static_cast<size_t>(paramTable->Width()), kMissingValue);
      }
      if (!paramTable->PutRow(params, static_cast<int>(r))) return MeterLoadResult{};
    }
  }
  *this = std::move(next);
  result.changed = true;
  return result;
}
