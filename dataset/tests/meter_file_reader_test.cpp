/*
 * Drives CMeasureTable::LoadJsonFiles over meter files, described as MeterFile values and written
 * into a temporary folder, and checks the metadata columns, the parameter rows and the 401-value
 * spectrum rows it fills. Evaluate computes the expected row on its own through the colour engine,
 * scaling the spectrum, the lux-derived values and the PPFD figures to the illuminance the file
 * records, and ExpectRow compares a stored row with that result exactly. RefusedFile loads a good
 * file first and then uses a byte-level Snapshot to check that each refused file leaves the data
 * set unchanged. The last tests cover the row and file limits and the two static helpers used
 * while reading.
 */
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numeric>
#include <optional>
#include <string>
#include <vector>

#include "colour/color_result.h"
#include "colour/tables.h"
#include "dataset/float_row_table.h"
#include "dataset/measure_table.h"
#include "dataset/tests/meter_file_writer.h"
#include "foundation/utf16.h"
#include "testing/pinned_time_zone.h"

namespace {

MeterPoint Point(std::string timestamp, std::string lux, std::vector<double> spectrum) {
  MeterPoint point;
  point.timestamp = std::move(timestamp);
  point.lux = std::move(lux);
  point.spectrum = std::move(spectrum);
  return point;
}

// The result the reader is expected to give one point: the engine's evaluation of the spectrum,
// scaled to the recorded illuminance.
struct ExpectedPoint {
  ColorResult result;
  std::vector<float> spectrum;
};

ExpectedPoint Evaluate(std::vector<double> spectrum, double recordedLux) {
  // Short spectra are padded with zeros up to the 401 values of the 1 nm grid.
  spectrum.resize(401, 0.0);
  ExpectedPoint expected{};
  ComputeColorResult(GetWavelengthGrid1nm(), spectrum.data(), 401, 0, &expected.result);
  double computed = expected.result[kParamLux];
  // A computed lux of zero is taken as 1 so that the division below has a nonzero divisor.
  if (computed == 0) computed = 1;
  // A recorded lux of 0 leaves everything unscaled. Otherwise, for example, a computed 500 lux
  // recorded as 250 scales every scaled value by 0.5.
  const double scale = recordedLux != 0 ? recordedLux / computed : 1;
  expected.result[kParamLux] = recordedLux;
  // The foot-candle value follows the recorded lux, with the factor rounded to float before the
  // product is taken in double.
  expected.result[kParamFootCandle] = recordedLux * static_cast<double>(0.09290304f);
  // Only the PPFD figures and the spectrum are scaled; colour coordinates and the other results
  // keep their unscaled values.
  expected.result[kParamPpfd] *= scale;
  expected.result[kParamPpfd380] *= scale;
  for (double v : spectrum) expected.spectrum.push_back(static_cast<float>(v * scale));
  return expected;
}

class MeterReader : public ::testing::Test {
 protected:
  void SetUp() override {
    std::vector<int> ids(kParamCount);
    std::iota(ids.begin(), ids.end(), 0);
    // With an identity map, parameter id i is column i of each parameter row.
    table_.SetParamMap(ids.data(), kParamCount);
    params_.Init(250, kParamCount, 250, kParamCount, 0, kParamCount, false);
    spectra_.Init(250, 401, 250, 401, 0, 401, false);
  }
  MeterLoadResult Load(const std::vector<std::string>& paths) {
    return table_.LoadJsonFiles(paths, &params_, &spectra_);
  }
  std::string Entry(int column, int index) const {
    const auto& entries = *table_.GetColumn(column);
    if (index < 0 || index >= static_cast<int>(entries.size())) return "<missing>";
    return Utf16ToUtf8(entries[static_cast<size_t>(index)]);
  }
  int Entries(int column) const { return static_cast<int>(table_.GetColumn(column)->size()); }
  // Param and Spectrum read without checks, so the row must exist; the tests assert the row count
  // first.
  float Param(int row, int id) const { return params_.Row(row)[id]; }
  float Spectrum(int row, int i) const { return spectra_.Row(row)[i]; }

  void ExpectRow(int row, const ExpectedPoint& expected) const {
    for (int id = 0; id < kColorResultCount; ++id) {
      // Results are compared exactly after narrowing to float, so the stored value must equal the
      // engine's double rounded to float.
      EXPECT_EQ(Param(row, id), static_cast<float>(expected.result[id]))
          << "row " << row << " id " << id;
    }
    for (int i = 0; i < 401; ++i) {
      // ASSERT stops at the first differing wavelength instead of reporting all 401.
      ASSERT_EQ(Spectrum(row, i), expected.spectrum[static_cast<size_t>(i)])
          << "row " << row << " at " << i;
    }
  }

  // Everything the data set shows, to compare before and after a refused load.
  std::string Snapshot() const {
    // The counts, each row's info text and device code, and the raw bytes of its parameter and
    // spectrum rows are joined, so any change to a stored value alters the string.
    std::string all =
        std::to_string(table_.GetFileCount()) + "/" + std::to_string(table_.GetRowCount());
    for (int r = 0; r < table_.GetRowCount(); ++r) {
      all += Utf16ToUtf8(table_.GetRowInfoText(r)) + std::to_string(table_.GetRowDeviceCode(r));
      all.append(reinterpret_cast<const char*>(params_.Row(r)), sizeof(float) * kParamCount);
      all.append(reinterpret_cast<const char*>(spectra_.Row(r)), sizeof(float) * 401);
    }
    return all;
  }

  TempFolder folder_;
  CMeasureTable table_;
  FloatRowTable params_;
  FloatRowTable spectra_;
  // Dates and times read and written in UTC, whatever zone the tests were started in.
  const test_support::PinnedTimeZone zone_{"UTC0"};
};

TEST_F(MeterReader, ReadsTheDescriptiveKeysOfAFile) {
  MeterFile file;
  // The header keeps the writer's defaults, which the expectations below name.
  file.points = {Point("1700000000", "250", LampSpectrum())};
  const std::string path = folder_.Write("series.TXT", file);
  const MeterLoadResult result = Load({path});
  EXPECT_EQ(result.loadedFiles, 1);
  EXPECT_TRUE(result.failed.empty());
  EXPECT_TRUE(result.changed);
  ASSERT_EQ(table_.GetFileCount(), 1);
  ASSERT_EQ(table_.GetRowCount(), 1);
  EXPECT_EQ(Entry(kColProductName, 0), "Lamp A");
  EXPECT_EQ(Entry(kColManufacturer, 0), "Acme");
  EXPECT_EQ(Entry(kColTimestamp, 0), "2023/11/14 22:13:20");
  EXPECT_EQ(Entry(kColFileName, 0), path);
  EXPECT_EQ(Entry(kColUser, 0), "Kim");
  EXPECT_EQ(Entry(kColTemperature, 0), "23.5");
  // Humidity keeps its text as written, trailing zero included.
  EXPECT_EQ(Entry(kColHumidity, 0), "41.0");
  EXPECT_EQ(Entry(kColDistance, 0), "1.5");
  EXPECT_EQ(Entry(kColLampWarmUp, 0), "10");
  EXPECT_EQ(Entry(kColWithBackground, 0), "NO");
  EXPECT_EQ(Entry(kColPcMeasurement, 0), "NO");
  EXPECT_EQ(Entry(kColLatitude, 0), "52.0907");
  EXPECT_EQ(Entry(kColLongitude, 0), "5.1214");
  EXPECT_EQ(Entry(kColDeviceName, 0), "KVX-0042");
  EXPECT_EQ(Entry(kColProductPhoto, 0), "");
  EXPECT_EQ(Entry(kColNotes, 0), "first series");
  // A KVX device name gives code 55.
  EXPECT_EQ(table_.GetRowDeviceCode(0), 55);
  EXPECT_EQ(table_.GetFileRowCount(0), 1);
  for (int c = 0; c < kMetaColumnCount; ++c) EXPECT_EQ(Entries(c), 1) << c;
}

TEST_F(MeterReader, EvaluatesEachPointAndScalesItToTheRecordedLux) {
  MeterFile file;
  file.points = {Point("1700000000", "250", LampSpectrum(1.0)),
                 Point("1700000060", "1234.5", LampSpectrum(3.0, 450))};
  Load({folder_.Write("a.TXT", file)});
  ASSERT_EQ(table_.GetRowCount(), 2);
  ExpectRow(0, Evaluate(LampSpectrum(1.0), 250));
  ExpectRow(1, Evaluate(LampSpectrum(3.0, 450), 1234.5));
  // The stored lux is the recorded value, not the one computed from the spectrum.
  EXPECT_EQ(Param(1, kParamLux), 1234.5f);
  EXPECT_EQ(Param(1, kParamFootCandle),
            static_cast<float>(1234.5 * static_cast<double>(0.09290304f)));

  // The stored spectrum itself now evaluates to the recorded illuminance.
  std::vector<double> stored(spectra_.Row(1), spectra_.Row(1) + 401);
  ColorResult again{};
  ComputeColorResult(GetWavelengthGrid1nm(), stored.data(), 401, 0, &again);
  EXPECT_NEAR(again[kParamLux], 1234.5, 1234.5 * 1e-5);
}

TEST_F(MeterReader, ScaleFollowsTheRecordedLux) {
  ColorResult unscaled{};
  std::vector<double> values = LampSpectrum();
  ComputeColorResult(GetWavelengthGrid1nm(), values.data(), 401, 0, &unscaled);
  const double computedLux = unscaled[kParamLux];
  ASSERT_GT(computedLux, 0);
  MeterFile file;
  // The first point records 0 lux and stays unscaled. The second records twice the computed lux,
  // so its spectrum values and PPFD figures double.
  file.points = {Point("1700000000", "0", LampSpectrum()),
                 Point("1700000001", Number(2 * computedLux), LampSpectrum())};
  Load({folder_.Write("a.TXT", file)});
  ASSERT_EQ(table_.GetRowCount(), 2);

  EXPECT_EQ(Param(0, kParamLux), 0.0f);
  EXPECT_EQ(Param(0, kParamFootCandle), 0.0f);
  EXPECT_EQ(Spectrum(0, 180), static_cast<float>(LampSpectrum()[180]));

  EXPECT_EQ(Param(0, kParamPpfd), static_cast<float>(unscaled[kParamPpfd]));
  EXPECT_NEAR(Param(1, kParamPpfd), 2 * unscaled[kParamPpfd], 2 * unscaled[kParamPpfd] * 1e-6);
  EXPECT_NEAR(Param(1, kParamPpfd380), 2 * unscaled[kParamPpfd380],
              2 * unscaled[kParamPpfd380] * 1e-6);
  EXPECT_NEAR(Spectrum(1, 180), 2 * LampSpectrum()[180], 1e-5);
  EXPECT_NEAR(Param(1, kParamLux), 2 * computedLux, 2 * computedLux * 1e-6);
  EXPECT_EQ(Param(1, kParamCieX),
            static_cast<float>(unscaled[kParamCieX]));  // colour does not scale
}

TEST_F(MeterReader, LuxAsNumberOrAsObjectGivesTheSameRow) {
  MeterFile asNumber;
  asNumber.points = {Point("1700000000", "640.25", LampSpectrum())};
  MeterFile asObject = asNumber;
  // The object form wraps the lux value, and both forms must give identical parameter rows.
  asObject.points[0].luxAsObject = true;
  Load({folder_.Write("number.TXT", asNumber), folder_.Write("object.TXT", asObject)});
  ASSERT_EQ(table_.GetRowCount(), 2);
  for (int id = 0; id < kParamCount; ++id) EXPECT_EQ(Param(0, id), Param(1, id)) << id;
  EXPECT_EQ(Param(1, kParamLux), 640.25f);
}

TEST_F(MeterReader, FlickerIsUsedOnlyForTheTwoFlickerModels) {
  const struct {
    const char* device;
    bool used;
  } cases[] = {{"KVX-1", true},  {"KVZ-1", true},  {"KVT-1", false},
               {"KVQ-1", false}, {"KVR-1", false}, {"Other", false}};
  // Only KVX and KVZ device names put flicker values into the parameter row; the others store -999
  // there.
  for (const auto& c : cases) {
    MeterFile file;
    file.header = {{"device_name", std::string("\"") + c.device + "\""}};
    MeterPoint point = Point("1700000000", "100", LampSpectrum());
    point.flickerPercent = "12.5";
    point.flickerIndex = "0.04";
    // The frequency is written as a quoted string and is still read as the number 100.
    point.flickerFrequency = "\"100\"";
    file.points = {point};
    Load({folder_.Write("f.TXT", file)});
    ASSERT_EQ(table_.GetRowCount(), 1) << c.device;
    // The texts are kept for every model; only the parameter row depends on it.
    EXPECT_EQ(Entry(kColFlickerPercent, 0), "12.5") << c.device;
    EXPECT_EQ(Entry(kColFlickerIndex, 0), "0.04") << c.device;
    EXPECT_EQ(Entry(kColFlickerFrequency, 0), "100") << c.device;
    EXPECT_EQ(Param(0, kParamFlickerPercent), c.used ? 12.5f : -999.0f) << c.device;
    EXPECT_EQ(Param(0, kParamFlickerIndex), c.used ? 0.04f : -999.0f) << c.device;
    EXPECT_EQ(Param(0, kParamFlickerFrequency), c.used ? 100.0f : -999.0f) << c.device;
  }
}

TEST_F(MeterReader, MissingZeroAndNonNumberFlickerAreEmptyAndMissing) {
  MeterFile file;  // device KVX: flicker is used
  MeterPoint zero = Point("1700000000", "100", LampSpectrum());
  // Zero, the -999 marker and a word all count as no reading, the same as a key that is absent.
  zero.flickerPercent = "0";
  zero.flickerIndex = "-999";
  zero.flickerFrequency = "\"fast\"";
  MeterPoint absent = Point("1700000001", "100", LampSpectrum());
  file.points = {zero, absent};
  Load({folder_.Write("f.TXT", file)});
  ASSERT_EQ(table_.GetRowCount(), 2);
  for (int row = 0; row < 2; ++row) {
    for (int c : {kColFlickerPercent, kColFlickerIndex, kColFlickerFrequency}) {
      EXPECT_EQ(Entry(c, row), "") << "row " << row << " column " << c;
    }
    for (int id : {kParamFlickerPercent, kParamFlickerIndex, kParamFlickerFrequency}) {
      EXPECT_EQ(Param(row, id), -999.0f) << "row " << row << " id " << id;
    }
  }
}

TEST_F(MeterReader, PointsAreOrderedByTimestampAndKeepTheirOwnEntries) {
  MeterFile file;
  const double levels[] = {3, 1, 2};
  const char* stamps[] = {"30", "10", "20"};
  for (int p = 0; p < 3; ++p) {
    // The spectrum level tags each point, so its row can be traced after sorting.
    MeterPoint point = Point(stamps[p], "0", LampSpectrum(levels[p]));
    point.flickerPercent = std::to_string(p + 1);
    file.points.push_back(point);
  }
  Load({folder_.Write("f.TXT", file)});
  ASSERT_EQ(table_.GetRowCount(), 3);
  EXPECT_EQ(Entry(kColTimestamp, 0), "1970/1/1 00:00:10");
  EXPECT_EQ(Entry(kColTimestamp, 1), "1970/1/1 00:00:20");
  EXPECT_EQ(Entry(kColTimestamp, 2), "1970/1/1 00:00:30");
  // The point written first (timestamp 30) lands in the last row, with its flicker value.
  EXPECT_EQ(Entry(kColFlickerPercent, 0), "2");
  EXPECT_EQ(Entry(kColFlickerPercent, 1), "3");
  EXPECT_EQ(Entry(kColFlickerPercent, 2), "1");
  EXPECT_EQ(Spectrum(0, 100), static_cast<float>(LampSpectrum(1)[100]));
  EXPECT_EQ(Spectrum(1, 100), static_cast<float>(LampSpectrum(2)[100]));
  EXPECT_EQ(Spectrum(2, 100), static_cast<float>(LampSpectrum(3)[100]));
  EXPECT_EQ(Param(2, kParamFlickerPercent), 1.0f);
}

TEST_F(MeterReader, EqualMissingAndOutOfRangeTimestampsEachKeepARow) {
  // Points tagged by spectrum level 1..6; expected row order: the valid timestamps ascending
  // (equal ones in file order), then the others in file order.
  const char* stamps[] = {"500", "0", "500", "abc", "99999999999", "100"};
  MeterFile file;
  for (int p = 0; p < 6; ++p) file.points.push_back(Point(stamps[p], "0", LampSpectrum(p + 1)));
  Load({folder_.Write("f.TXT", file)});
  ASSERT_EQ(table_.GetRowCount(), 6);
  // Rows hold the valid stamps 100, 500 and 500 first, then stamp 0, "abc" and the value that is
  // too large, in file order. Stamp 0 is not sorted, yet it is still shown as a time.
  const int levelByRow[] = {6, 1, 3, 2, 4, 5};
  for (int row = 0; row < 6; ++row) {
    EXPECT_EQ(Spectrum(row, 0), static_cast<float>(LampSpectrum(levelByRow[row])[0])) << row;
  }
  EXPECT_EQ(Entry(kColTimestamp, 0), "1970/1/1 00:01:40");
  EXPECT_EQ(Entry(kColTimestamp, 3), "1970/1/1 00:00:00");
  EXPECT_EQ(Entry(kColTimestamp, 4), "");  // not a number
  EXPECT_EQ(Entries(kColTimestamp), 6);
}

TEST_F(MeterReader, TimestampsOutsideTheDataPointsAreNotStored) {
  MeterFile file;
  // A timestamp before data_points belongs to no point and must not become an entry.
  file.header.insert(file.header.begin(), {"timestamp", "1600000000"});
  file.points = {Point("20", "0", LampSpectrum(1)), Point("10", "0", LampSpectrum(2))};
  file.trailer = {{"timestamp", "5"}};  // read as a surplus per-point entry and dropped
  Load({folder_.Write("f.TXT", file)});
  ASSERT_EQ(table_.GetRowCount(), 2);
  EXPECT_EQ(Entries(kColTimestamp), 2);
  EXPECT_EQ(Entry(kColTimestamp, 0), "1970/1/1 00:00:10");
  EXPECT_EQ(Entry(kColTimestamp, 1), "1970/1/1 00:00:20");
}

TEST_F(MeterReader, LineEndsAndLineLengthDoNotChangeWhatIsRead) {
  MeterFile lf;
  lf.header.push_back({"notes", "\"second\""});  // a repeated key: the first one counts
  for (int p = 0; p < 12; ++p)
    lf.points.push_back(Point(std::to_string(100 + p), "300", LampSpectrum(1 + p)));
  // The same file is written with CRLF line ends and with no line ends at all. The one-line
  // version exceeds 40000 bytes, so what is read cannot depend on line length.
  MeterFile crlf = lf;
  crlf.lineEnd = "\r\n";
  MeterFile oneLine = lf;
  oneLine.lineEnd = "";
  ASSERT_GT(MeterFileText(oneLine).size(), 40000u);
  ASSERT_EQ(MeterFileText(oneLine).find('\n'), std::string::npos);

  Load({folder_.Write("lf.TXT", lf), folder_.Write("crlf.TXT", crlf),
        folder_.Write("one.TXT", oneLine)});
  ASSERT_EQ(table_.GetFileCount(), 3);
  ASSERT_EQ(table_.GetRowCount(), 36);
  // Files 1 and 2 must match file 0 in every entry except the file name, and in every parameter.
  for (int file = 1; file < 3; ++file) {
    for (int c = 0; c < kMetaColumnCount; ++c) {
      if (c == kColFileName) continue;
      if (IsPerRowColumn(c)) {
        for (int p = 0; p < 12; ++p) EXPECT_EQ(Entry(c, file * 12 + p), Entry(c, p)) << c;
      } else {
        EXPECT_EQ(Entry(c, file), Entry(c, 0)) << "file " << file << " column " << c;
      }
    }
    for (int p = 0; p < 12; ++p) {
      for (int id = 0; id < kParamCount; ++id) EXPECT_EQ(Param(file * 12 + p, id), Param(p, id));
    }
  }
  // The notes key written first wins over the repeated one.
  EXPECT_EQ(Entry(kColNotes, 0), "first series");
}

TEST_F(MeterReader, BackgroundFlagTable) {
  const struct {
    const char* written;
    const char* stored;
  } cases[] = {{"true", "YES"},   {"TRUE", "YES"}, {"\"YES\"", "YES"}, {"\"true\"", "YES"},
               {"\"yes\"", "NO"}, {"false", "NO"}, {"1", "NO"}};
  // Unquoted true and TRUE, and quoted YES and true, give YES; quoted yes, false and 1 give NO.
  for (const auto& c : cases) {
    MeterFile file;
    file.header = {{"withBackgroundLight", c.written}};
    file.points = {Point("1", "0", LampSpectrum())};
    Load({folder_.Write("b.TXT", file)});
    EXPECT_EQ(Entry(kColWithBackground, 0), c.stored) << c.written;
  }
}

TEST_F(MeterReader, NumbersAreCheckedAndStoredWithTheDecimalSeparator) {
  const struct {
    char separator;
    const char* temperature;
    const char* humidity;
    const char* distance;
    const char* storedTemperature;
    const char* storedHumidity;
    const char* storedDistance;
  } cases[] = {
      {'.', "23.5", "\"40\"", "\"1.5\"", "23.5", "40", "1.5"},
      {',', "23.5", "\"40.5\"", "\"1.5\"", "23,5", "40,5", ""},  // distance is taken as written
      {',', "23.5", "\"40\"", "\"1,5\"", "23,5", "40", "1,5"},
      {'.', "125", "-999", "\"far\"", "", "", ""},
      {'.', "-100", "\"-999.0\"", "\"2\"", "", "", "2"},
      {'.', "\" 119.9 \"", "\"x\"", "\"\"", "119.9", "", ""},
  };
  // With ',' a dotted humidity is rewritten with the comma, while a dotted distance is dropped and
  // a comma distance kept. Temperatures of 125 and -100 and humidity -999, as a number or as text,
  // give empty entries. Blanks around 119.9 are trimmed, and "far" or an empty text give nothing.
  for (const auto& c : cases) {
    // Each case gets its own table with the given separator, while the shared params_ and spectra_
    // rows are overwritten.
    CMeasureTable table(c.separator);
    std::vector<int> ids(kParamCount);
    std::iota(ids.begin(), ids.end(), 0);
    table.SetParamMap(ids.data(), kParamCount);
    MeterFile file;
    file.header = {
        {"temperature", c.temperature}, {"humidity", c.humidity}, {"distance", c.distance}};
    MeterPoint point = Point("1", "12.5", LampSpectrum());
    file.points = {point};
    const auto result = table.LoadJsonFiles({folder_.Write("n.TXT", file)}, &params_, &spectra_);
    ASSERT_EQ(result.loadedFiles, 1) << c.temperature;
    EXPECT_EQ(Utf16ToUtf8((*table.GetColumn(kColTemperature))[0]), c.storedTemperature)
        << c.temperature;
    EXPECT_EQ(Utf16ToUtf8((*table.GetColumn(kColHumidity))[0]), c.storedHumidity) << c.humidity;
    EXPECT_EQ(Utf16ToUtf8((*table.GetColumn(kColDistance))[0]), c.storedDistance) << c.distance;
    // Lux is read with a dot whatever the separator is.
    EXPECT_EQ(params_.Row(0)[kParamLux], 12.5f) << "lux read with separator " << c.separator;
  }
}

TEST_F(MeterReader, TabsAndLineBreaksInValuesBecomeBlanks) {
  MeterFile file;
  // clang-format off
  file.header = {{"product_name", "\"Lamp\tA\""}, {"notes", "\"line one\nline two\r\nthree\""},
                 {"device_name", "\"KVX\t1\""}};
  // clang-format on
  file.points = {Point("1", "0", LampSpectrum())};
  Load({folder_.Write("t.TXT", file)});
  // Each tab, line break or CRLF pair becomes a single blank.
  EXPECT_EQ(Entry(kColProductName, 0), "Lamp A");
  EXPECT_EQ(Entry(kColNotes, 0), "line one line two three");
  const std::u16string info = table_.GetRowInfoText(0);
  // Since the tabs in values were replaced, the row text still holds exactly one tab per column.
  EXPECT_EQ(std::count(info.begin(), info.end(), u'\t'), kMetaColumnCount);
}

TEST_F(MeterReader, TextIsUtf8) {
  MeterFile file;
  file.header = {{"product_name", "\"L\xC3\xA4mpchen \xE2\x84\x83\""},
                 {"agent", "\"bad \xFF byte\""}};
  file.points = {Point("1", "0", LampSpectrum())};
  Load({folder_.Write("u.TXT", file)});
  // Valid UTF-8 is converted to UTF-16, and the invalid byte becomes U+FFFD.
  EXPECT_EQ((*table_.GetColumn(kColProductName))[0], u"L\u00E4mpchen \u2103");
  EXPECT_EQ((*table_.GetColumn(kColUser))[0], u"bad \uFFFD byte");
}

TEST_F(MeterReader, ShortSpectraAreFilledWithZerosAndNegativesBecomeZero) {
  MeterFile file;
  file.points = {Point("1", "0", {0.5, -2.0, 0.75})};
  Load({folder_.Write("s.TXT", file)});
  ASSERT_EQ(table_.GetRowCount(), 1);
  EXPECT_EQ(Spectrum(0, 0), 0.5f);
  EXPECT_EQ(Spectrum(0, 1), 0.0f);
  EXPECT_EQ(Spectrum(0, 2), 0.75f);
  for (int i = 3; i < 401; ++i) ASSERT_EQ(Spectrum(0, i), 0.0f) << i;
  // Evaluate gets the spectrum with -2.0 already set to zero and a recorded lux of 0, so nothing
  // is scaled.
  ExpectRow(0, Evaluate({0.5, 0.0, 0.75}, 0));
}

TEST_F(MeterReader, ValuesPastTheLastWavelengthAreIgnored) {
  std::vector<double> longer = LampSpectrum();
  // Two values past the last wavelength, one of them negative, must not change the row.
  longer.push_back(99);
  longer.push_back(-1);
  MeterFile file;
  file.points = {Point("1", "0", longer)};
  Load({folder_.Write("l.TXT", file)});
  ASSERT_EQ(table_.GetRowCount(), 1);
  ExpectRow(0, Evaluate(LampSpectrum(), 0));
}

TEST_F(MeterReader, AFileWithoutPointsIsAFileWithoutRows) {
  MeterFile empty;
  MeterFile one;
  one.points = {Point("1", "0", LampSpectrum())};
  const std::string emptyText = MeterFileText(empty);
  // The file is cut before the data_points key and closed, so it has no points at all; it still
  // counts as a file.
  Load({folder_.Write("e.TXT", emptyText.substr(0, emptyText.find("\"data_points\"")) + "}\n"),
        folder_.Write("o.TXT", one)});
  ASSERT_EQ(table_.GetFileCount(), 2);
  EXPECT_EQ(table_.GetFileRowCount(0), 0);
  EXPECT_EQ(table_.GetFileRowCount(1), 1);
  EXPECT_EQ(table_.GetRowCount(), 1);
  EXPECT_EQ(Entry(kColProductName, 0), "Lamp A");
  // Row 0 belongs to the second file, o.TXT.
  EXPECT_EQ(table_.GetRowFileName(0), Utf8ToUtf16(folder_.Path("o.TXT")));
}

TEST_F(MeterReader, HandWrittenFileWithItsOwnLayout) {
  // Keys in another order, unknown keys, arrays and objects, blanks between pairs, a point
  // whose spectrum comes before its lux, and a short spectrum.
  const std::string text =
      "{ \"format\":2, \"calibration\":{\"id\":\"C-7\"}, \"tags\":[\"a\",[\"b\"]],\n"
      "  \"device_name\":\"KVZ-200 #3\", \"product_name\":\"Panel \\u00e9\",\n"
      "  \"data_points\":[\n"
      "    { \"spectrumPoints\":[\"380\":1.5,\"381\":2.5,\"382\":0.25], "
      "\"lux\":{\"lux\":40,\"unit\":\"lx\"},\n"
      "      \"timestamp\":\"1700000100\", \"flickerFrequency\":\"120.0\", \"extra\":[1,2,3] },\n"
      "    { \"timestamp\":1700000050, \"flickerFrequency\":\"60\", \"lux\":\"80\",\n"
      "      \"spectrumPoints\":[\"380\":3,\"381\":1] }\n"
      "  ],\n"
      "  \"notes\":\"written by hand\"\n"
      "}\n";
  ASSERT_EQ(Load({folder_.Write("hand.TXT", text)}).loadedFiles, 1);
  ASSERT_EQ(table_.GetRowCount(), 2);
  EXPECT_EQ(Entry(kColDeviceName, 0), "KVZ-200 #3");
  EXPECT_EQ(Entry(kColProductName, 0), "Panel \\u00e9");  // no escape sequences
  EXPECT_EQ(Entry(kColNotes, 0), "written by hand");
  EXPECT_EQ(Entry(kColTemperature, 0), "");
  // A KVZ device name gives code 66.
  EXPECT_EQ(table_.GetRowDeviceCode(1), 66);
  // The second point is the earlier one.
  EXPECT_EQ(Entry(kColTimestamp, 0), "2023/11/14 22:14:10");
  EXPECT_EQ(Entry(kColTimestamp, 1), "2023/11/14 22:15:00");
  EXPECT_EQ(Entry(kColFlickerFrequency, 0), "60");
  // KVZ uses flicker, so 60 reaches the parameter row. The point without flickerPercent gets -999.
  EXPECT_EQ(Param(0, kParamFlickerFrequency), 60.0f);
  EXPECT_EQ(Param(1, kParamFlickerFrequency), 120.0f);
  EXPECT_EQ(Param(0, kParamFlickerPercent), -999.0f);
  // The earlier point, with a two-value spectrum and lux 80, is row 0.
  ExpectRow(0, Evaluate({3, 1}, 80));
  ExpectRow(1, Evaluate({1.5, 2.5, 0.25}, 40));
}

TEST_F(MeterReader, APointWithoutAKeyKeepsItsOwnEntriesAndItsNeighboursTheirs) {
  // Three points with their own timestamp, lux, spectrum and flicker values (device KVX: flicker
  // is used). One key is left out of one point; that point shows it as missing and every other
  // value stays on its own row.
  const char* const keys[] = {"timestamp", "flickerPercent", "flickerIndex", "flickerFrequency",
                              "integrationTime"};
  const char* const stamps[] = {"100", "200", "300"};
  const char* const times[] = {"1970/1/1 00:01:40", "1970/1/1 00:03:20", "1970/1/1 00:05:00"};
  const char* const luxes[] = {"110", "220", "330"};
  const char* const flicker[3][3] = {
      {"11", "0.1", "101"}, {"12", "0.2", "102"}, {"13", "0.3", "103"}};
  // Each key is left out of each of the three points in turn, fifteen loads in all. Every load
  // replaces the previous data set, so each starts from the same three rows.
  for (const std::string key : keys) {
    for (int missing = 0; missing < 3; ++missing) {
      SCOPED_TRACE(key + " left out of point " + std::to_string(missing));
      MeterFile file;
      for (int p = 0; p < 3; ++p) {
        MeterPoint point = Point(stamps[p], luxes[p], LampSpectrum(p + 1));
        point.flickerPercent = flicker[p][0];
        point.flickerIndex = flicker[p][1];
        point.flickerFrequency = flicker[p][2];
        if (p == missing) {
          if (key == "flickerPercent") point.flickerPercent.reset();
          if (key == "flickerIndex") point.flickerIndex.reset();
          if (key == "flickerFrequency") point.flickerFrequency.reset();
          // timestamp and integrationTime are left out through leftOut, while the flicker keys are
          // left out by resetting their optional values.
          if (key == "timestamp" || key == "integrationTime") point.leftOut = {key};
        }
        file.points.push_back(point);
      }
      ASSERT_EQ(Load({folder_.Write("f.TXT", file)}).loadedFiles, 1);
      ASSERT_EQ(table_.GetRowCount(), 3);
      ASSERT_EQ(Entries(kColTimestamp), 3);

      // A point without a timestamp goes after the timed ones; the others keep file order.
      std::vector<int> pointOfRow = {0, 1, 2};
      if (key == "timestamp") {
        pointOfRow.erase(pointOfRow.begin() + missing);
        pointOfRow.push_back(missing);
      }
      for (int row = 0; row < 3; ++row) {
        const int p = pointOfRow[static_cast<size_t>(row)];
        SCOPED_TRACE("row " + std::to_string(row) + " holds point " + std::to_string(p));
        const bool lost = p == missing;
        // Only a row that lost its timestamp shows an empty time.
        EXPECT_EQ(Entry(kColTimestamp, row), lost && key == "timestamp" ? "" : times[p]);
        const int columns[] = {kColFlickerPercent, kColFlickerIndex, kColFlickerFrequency};
        const int ids[] = {kParamFlickerPercent, kParamFlickerIndex, kParamFlickerFrequency};
        for (int k = 0; k < 3; ++k) {
          const bool gone = lost && key == keys[1 + k];
          EXPECT_EQ(Entry(columns[k], row), gone ? "" : flicker[p][k]) << keys[1 + k];
          // A lost flicker key reads as -999 in the parameter row, and the neighbouring rows keep
          // their own values.
          EXPECT_EQ(Param(row, ids[k]), gone ? -999.0f : std::stof(flicker[p][k])) << keys[1 + k];
        }
        EXPECT_EQ(Param(row, kParamLux), std::stof(luxes[p]));
        const ExpectedPoint expected = Evaluate(LampSpectrum(p + 1), std::stod(luxes[p]));
        // The spectrum and CCT checks confirm that each row was evaluated from its own spectrum
        // and lux.
        EXPECT_EQ(Spectrum(row, 180), expected.spectrum[180]);
        EXPECT_EQ(Param(row, kParamCct), static_cast<float>(expected.result[kParamCct]));
      }
    }
  }
}

TEST_F(MeterReader, APointObjectWithoutASpectrumGivesNoRowAndLendsNothing) {
  MeterFile file;
  file.points = {Point("100", "110", LampSpectrum(1)), Point("200", "220", LampSpectrum(2))};
  std::string text = MeterFileText(file);
  // An object between the two points with a time and a lux of its own but no spectrum.
  const size_t second = text.find("{", text.find("spectrumPoints"));
  text.insert(second, "{\"timestamp\":150,\"lux\":999,\"flickerPercent\":5},\n");
  ASSERT_EQ(Load({folder_.Write("f.TXT", text)}).loadedFiles, 1);
  ASSERT_EQ(table_.GetRowCount(), 2);
  EXPECT_EQ(Entry(kColTimestamp, 0), "1970/1/1 00:01:40");
  EXPECT_EQ(Entry(kColTimestamp, 1), "1970/1/1 00:03:20");
  EXPECT_EQ(Param(0, kParamLux), 110.0f);
  EXPECT_EQ(Param(1, kParamLux), 220.0f);
  // The inserted object's flicker value 5 must not appear on either neighbour.
  EXPECT_EQ(Entry(kColFlickerPercent, 0), "");
  EXPECT_EQ(Entry(kColFlickerPercent, 1), "");
}

class RefusedFile : public MeterReader {
 protected:
  void SetUp() override {
    MeterReader::SetUp();
    MeterFile good;
    good.points = {Point("10", "100", LampSpectrum()), Point("20", "200", LampSpectrum(2))};
    goodPath_ = folder_.Write("good.TXT", good);
    ASSERT_EQ(Load({goodPath_}).loadedFiles, 1);
    // before_ is taken after the good file has loaded its two rows.
    before_ = Snapshot();
  }
  void ExpectRefused(const std::string& path, MeterFileError error) {
    const MeterLoadResult result = Load({path});
    // A refused load reports no files and no change, and names the one path with its error.
    EXPECT_EQ(result.loadedFiles, 0);
    EXPECT_FALSE(result.changed);
    ASSERT_EQ(result.failed.size(), 1u);
    EXPECT_EQ(result.failed[0].path, path);
    EXPECT_EQ(result.failed[0].error, error);
    EXPECT_EQ(Snapshot(), before_) << "a refused file changes nothing";
  }
  std::string goodPath_;
  std::string before_;
};

TEST_F(RefusedFile, NonNumberSpectrumValue) {
  MeterFile file;
  file.points = {Point("1", "100", LampSpectrum())};
  std::string text = MeterFileText(file);
  // "\"400\":" is six characters long, so at points to the first character of the value, which is
  // replaced up to the next comma.
  const size_t at = text.find("\"400\":") + 6;
  text.replace(at, text.find(',', at) - at, "abc");
  ExpectRefused(folder_.Write("bad.TXT", text), MeterFileError::kBadNumber);
}

TEST_F(RefusedFile, NonNumberOrMissingLux) {
  MeterFile word;
  word.points = {Point("1", "\"bright\"", LampSpectrum())};
  ExpectRefused(folder_.Write("word.TXT", word), MeterFileError::kBadNumber);

  MeterFile noLux;
  noLux.points = {Point("1", "100", LampSpectrum())};
  std::string text = MeterFileText(noLux);
  // Five characters is the length of "\"lux\"", so renaming the key leaves the point without a
  // lux.
  text.replace(text.find("\"lux\""), 5, "\"lx\"");
  ExpectRefused(folder_.Write("nolux.TXT", text), MeterFileError::kBadNumber);

  MeterFile otherFirst;  // an object whose first member is not the lux value
  otherFirst.points = {Point("1", "100", LampSpectrum())};
  text = MeterFileText(otherFirst);
  // Nine characters covers "\"lux\":100", which is replaced by an object whose lux member comes
  // second.
  text.replace(text.find("\"lux\":100"), 9, "\"lux\":{\"fc\":9,\"lux\":100}");
  ExpectRefused(folder_.Write("obj.TXT", text), MeterFileError::kBadNumber);
}

TEST_F(RefusedFile, TruncatedFile) {
  MeterFile file;
  file.points = {Point("1", "100", LampSpectrum()), Point("2", "100", LampSpectrum())};
  const std::string text = MeterFileText(file);
  // Cuts at 30, 60 and 95 percent of the text.
  for (double fraction : {0.3, 0.6, 0.95}) {
    const std::string cut =
        text.substr(0, static_cast<size_t>(static_cast<double>(text.size()) * fraction));
    ExpectRefused(folder_.Write("cut.TXT", cut), MeterFileError::kTruncated);
  }
}

TEST_F(RefusedFile, FileCutBetweenPairsAtAnyLength) {
  // Every cut of a file leaves a brace or bracket open or ends inside a pair, also a cut right
  // after a complete point or a complete pair, which would otherwise read as a shorter series.
  MeterFile file;
  file.header = {{"device_name", "\"KVX-1\""}, {"calibration", "{\"id\":{\"n\":1}}"}};
  file.points = {Point("1", "100", {1, 2}), Point("2", "100", {3, 4})};
  file.points[1].luxAsObject = true;
  file.trailer = {{"notes", "\"tail\""}, {"format", "2"}};
  const std::string text = MeterFileText(file);
  // closing is the index of the last '}', so every length up to it leaves that brace out.
  const size_t closing = text.rfind('}');
  for (size_t length = 1; length <= closing; ++length) {
    const std::string path = folder_.Write("cut.TXT", text.substr(0, length));
    const MeterLoadResult result = Load({path});
    // ASSERT stops at the first length that loads, instead of reporting every later one.
    ASSERT_EQ(result.loadedFiles, 0) << "cut after " << length << " of " << text.size() << " bytes";
    ASSERT_EQ(result.failed.size(), 1u);
    EXPECT_EQ(result.failed[0].error, MeterFileError::kTruncated) << length;
  }
  EXPECT_EQ(Snapshot(), before_);
  // The whole file, with or without its last line end, is read.
  for (const size_t length : {closing + 1, text.size()}) {
    // Each whole load replaces the last, so the row count stays 2.
    const MeterLoadResult result = Load({folder_.Write("whole.TXT", text.substr(0, length))});
    EXPECT_EQ(result.loadedFiles, 1) << length;
    EXPECT_EQ(table_.GetRowCount(), 2) << length;
  }
}

TEST_F(RefusedFile, OversizeFile) {
  MeterFile file;
  file.points = {Point("1", "100", LampSpectrum())};
  std::string text = MeterFileText(file);
  // The text is padded with spaces to one byte past kMaxMeterFileBytes; the content before the
  // padding would parse.
  text.resize(kMaxMeterFileBytes + 1, ' ');
  ExpectRefused(folder_.Write("big.TXT", text), MeterFileError::kTooLarge);
}

TEST_F(RefusedFile, MissingFolderAndFifo) {
  ExpectRefused(folder_.Path("absent.TXT"), MeterFileError::kCannotOpen);
  // An empty name gives the folder itself.
  ExpectRefused(folder_.Path(""), MeterFileError::kCannotOpen);
  const std::string fifo = folder_.Path("pipe.TXT");
  // mkfifo creates a named pipe that has no writer.
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  ExpectRefused(fifo, MeterFileError::kCannotOpen);  // returns at once instead of waiting
}

TEST_F(RefusedFile, OnlyTheBadFileOfAListIsLeftOut) {
  MeterFile other;
  other.header = {{"product_name", "\"Lamp B\""}};
  other.points = {Point("5", "50", LampSpectrum(4))};
  const std::string bad = folder_.Write(
      "bad.TXT", std::string("{\"data_points\":[{\"lux\":1,\"spectrumPoints\":[\"380\":x]}]}"));
  // The list loads in place of the data set from SetUp, so the good file counts once.
  const MeterLoadResult result = Load({goodPath_, bad, folder_.Write("other.TXT", other)});
  EXPECT_EQ(result.loadedFiles, 2);
  EXPECT_TRUE(result.changed);
  ASSERT_EQ(result.failed.size(), 1u);
  EXPECT_EQ(result.failed[0].path, bad);
  ASSERT_EQ(table_.GetFileCount(), 2);
  EXPECT_EQ(table_.GetRowCount(), 3);
  // The bad file is skipped, so Lamp B becomes file 1 and its row becomes row 2.
  EXPECT_EQ(Entry(kColProductName, 1), "Lamp B");
  EXPECT_EQ(Param(2, kParamLux), 50.0f);
}

// The data set holds no more rows than a file can: files whose points would take it past
// kMaxSavedRows are left out and named, and a later, smaller file that still fits is loaded.
TEST_F(MeterReader, AFullDataSetRefusesFurtherFilesAndRows) {
  // Points with empty spectra keep the evaluation cheap.
  auto fileOf = [this](int points) {
    MeterFile file;
    file.header = {};
    for (int p = 0; p < points; ++p) file.points.push_back(Point(std::to_string(p + 1), "0", {}));
    return folder_.Write("points-" + std::to_string(points) + ".TXT", file);
  };
  const std::string one = fileOf(1);
  struct Case {
    const char* name;
    std::vector<std::string> paths;
    int rows;
    std::vector<size_t> leftOut;  // indices into paths
  };
  // ones(n) lists the same one-point file n times.
  auto ones = [&one](int n) { return std::vector<std::string>(static_cast<size_t>(n), one); };
  auto with = [](std::vector<std::string> paths, const std::vector<std::string>& more) {
    paths.insert(paths.end(), more.begin(), more.end());
    return paths;
  };
  auto indices = [](size_t first, size_t end) {
    std::vector<size_t> list;
    for (size_t i = first; i < end; ++i) list.push_back(i);
    return list;
  };
  // The first three cases put kMaxSavedRows at 999: 999 one-point files fill it and the thousandth
  // is refused. In the mixed case 997 + 3 = 1000 is over the limit, so the three-point file is
  // refused and the two-point one fits, reaching 999.
  const Case cases[] = {
      {"998 rows", ones(998), 998, {}},
      {"999 rows", ones(999), kMaxSavedRows, {}},
      {"1000 rows", ones(1000), kMaxSavedRows, {999}},
      {"1050 rows", ones(1050), kMaxSavedRows, indices(999, 1050)},
      {"a file of three points past the last row, then one of two",
       with(ones(997), {fileOf(3), fileOf(2)}),
       kMaxSavedRows,
       {997}},
      {"600 points twice", {fileOf(600), fileOf(600)}, 600, {1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each Load replaces the data set, so the cases do not add up.
    const MeterLoadResult result = Load(c.paths);
    const std::vector<size_t>& leftOut = c.leftOut;
    EXPECT_EQ(table_.GetRowCount(), c.rows);
    // Every file is either counted as loaded or listed as failed, and the failures come in list
    // order.
    EXPECT_EQ(result.loadedFiles, static_cast<int>(c.paths.size() - leftOut.size()));
    ASSERT_EQ(result.failed.size(), leftOut.size());
    for (size_t k = 0; k < leftOut.size(); ++k) {
      EXPECT_EQ(result.failed[k].path, c.paths[leftOut[k]]);
      EXPECT_EQ(result.failed[k].error, MeterFileError::kTooManyRows);
    }
    for (int column = 0; column < kMetaColumnCount; ++column)
      EXPECT_EQ(Entries(column), IsPerRowColumn(column) ? c.rows : result.loadedFiles) << column;
  }

  // Files without points add no rows: the files run out first.
  MeterFile none;
  none.header = {};
  const std::string empty = folder_.Write("none.TXT", none);
  // kMaxSourceFiles + 1 files without points: the last one is refused with kTooManyFiles while no
  // rows are used.
  std::vector<std::string> paths(kMaxSourceFiles + 1, empty);
  const MeterLoadResult files = Load(paths);
  EXPECT_EQ(files.loadedFiles, kMaxSourceFiles);
  ASSERT_EQ(files.failed.size(), 1u);
  EXPECT_EQ(files.failed[0].error, MeterFileError::kTooManyFiles);
  EXPECT_EQ(table_.GetFileCount(), kMaxSourceFiles);
  EXPECT_EQ(table_.GetRowCount(), 0);
  for (int column = 0; column < kMetaColumnCount; ++column)
    EXPECT_EQ(Entries(column), IsPerRowColumn(column) ? 0 : kMaxSourceFiles) << column;
}

TEST_F(MeterReader, AnEmptyListEmptiesTheDataSet) {
  MeterFile file;
  file.points = {Point("1", "0", LampSpectrum())};
  Load({folder_.Write("f.TXT", file)});
  // An empty list counts as a change and leaves nothing, unlike a list whose every file is
  // refused.
  const MeterLoadResult result = Load({});
  EXPECT_TRUE(result.changed);
  EXPECT_EQ(table_.GetRowCount(), 0);
  EXPECT_EQ(table_.GetFileCount(), 0);
  for (int c = 0; c < kMetaColumnCount; ++c) EXPECT_EQ(Entries(c), 0);
}

TEST(RankByTimestamp, StableAndEveryPointItsOwnRank) {
  using T = std::optional<double>;
  const struct {
    std::vector<T> stamps;
    std::vector<int> ranks;
  } cases[] = {
      {{T(30), T(10), T(20)}, {2, 0, 1}},
      {{T(5), T(5), T(5)}, {0, 1, 2}},
      {{T(), T(7), T(0), T(9999999999.0), T(-3), T(1)}, {2, 1, 3, 4, 5, 0}},
      {{}, {}},
  };
  // Each result entry is the row of the point at that index, so timestamps 30, 10, 20 put point 0
  // in row 2. In the third case the stamps 1 and 7 come first, then the missing, zero, too large
  // and negative ones in file order.
  for (const auto& c : cases) EXPECT_EQ(CMeasureTable::RankByTimestamp(c.stamps), c.ranks);
}

TEST(FindFrom, OneBasedPositions) {
  // Positions are one-based for both the start and the result. Searching "bc" from 3 skips the
  // match at 2 and finds the one at 5, and 0 means not found.
  EXPECT_EQ(CMeasureTable::FindFrom("abcabc", "bc", 1), 2);
  EXPECT_EQ(CMeasureTable::FindFrom("abcabc", "bc", 3), 5);
  EXPECT_EQ(CMeasureTable::FindFrom("abcabc", "bc", 6), 0);
  EXPECT_EQ(CMeasureTable::FindFrom("abc", "x", 1), 0);
  EXPECT_EQ(CMeasureTable::FindFrom("abc", "a", 4), 0);  // start beyond the text
}

}  // namespace
