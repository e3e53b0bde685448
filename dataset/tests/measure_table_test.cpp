/*
 * Checks CMeasureTable, which keeps a data set's metadata text in columns holding either one entry
 * per file or one entry per row, along with the row and file counts and a device code for each
 * row. Rows arrive in two ways: from live measurements, each of which becomes a file of one row,
 * or from meter files read by LoadJsonFiles into the params_ and spectra_ tables. The tests then
 * delete rows, rewrite entries and pad or clear columns. After each step they check that every
 * column still has as many entries as its kind requires. Dates and times come out in UTC because
 * the fixture pins the time zone.
 */
#include "dataset/measure_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <numeric>
#include <optional>
#include <string>
#include <vector>

#include "dataset/data_helpers.h"
#include "dataset/float_row_table.h"
#include "dataset/tests/meter_file_writer.h"
#include "foundation/utf16.h"
#include "testing/pinned_time_zone.h"

namespace {

using Fields = std::array<std::string, kMetaColumnCount>;
// A reading equal to this value is taken as absent and gives an empty entry.
constexpr float kNone = -999.0f;
constexpr double kTime = 1709773502;  // 2024-03-07 01:05:02 UTC

class MeasureTable : public ::testing::Test {
 protected:
  void SetUp() override {
    std::vector<int> ids(kParamCount);
    // With an identity map, parameter id i is stored in column i of a parameter row.
    std::iota(ids.begin(), ids.end(), 0);
    table_.SetParamMap(ids.data(), kParamCount);
    // Using the Init order of grow step, SpareA, capacity, width, used rows, SpareB and owner:
    // 250-row steps, and for each data row one parameter row of kParamCount floats and one
    // spectrum row of 401 floats.
    params_.Init(250, kParamCount, 250, kParamCount, 0, kParamCount, false);
    spectra_.Init(250, 401, 250, 401, 0, 401, false);
  }
  bool AddLive(const char* device, float temperature = 25, float flicker = 5) {
    // Passing the row count as the row index appends. Humidity 50, flicker index 0.1 and frequency
    // 120 are fixed, and false leaves the background entry empty.
    return table_.AddDeviceMeasurement(table_.GetRowCount(), false, kTime, temperature, 50, flicker,
                                       0.1f, 120, device);
  }
  // Loads files of the given point counts; point p of file f has timestamp 100 * f + p + 1 and
  // flicker percent "f.p" so that every row can be recognised.
  void LoadFiles(const std::vector<int>& pointCounts) {
    std::vector<std::string> paths;
    for (size_t f = 0; f < pointCounts.size(); ++f) {
      MeterFile file;
      // Even files name the device KVX-1 and odd ones KVT-1, so the rows of neighbouring files
      // carry different device codes.
      file.header = {{"product_name", "\"Product " + std::to_string(f) + "\""},
                     {"device_name", f % 2 == 0 ? "\"KVX-1\"" : "\"KVT-1\""}};
      for (int p = 0; p < pointCounts[f]; ++p) {
        MeterPoint point;
        // Point 2 of file 1, for example, gets timestamp 103 and flicker percent "2.3".
        point.timestamp = std::to_string(100 * f + static_cast<size_t>(p) + 1);
        point.lux = "0";
        point.flickerPercent = std::to_string(f + 1) + "." + std::to_string(p + 1);
        file.points.push_back(point);
      }
      paths.push_back(folder_.Write("f" + std::to_string(f) + ".TXT", file));
    }
    // Every file is expected to load; a refused one stops the test here.
    ASSERT_EQ(table_.LoadJsonFiles(paths, &params_, &spectra_).loadedFiles,
              static_cast<int>(pointCounts.size()));
  }
  std::string Entry(int column, int index) const {
    const auto& entries = *table_.GetColumn(column);
    // An index past the end of the column reads as "<missing>", which is distinct from an entry
    // that is present but empty.
    if (index < 0 || index >= static_cast<int>(entries.size())) return "<missing>";
    return Utf16ToUtf8(entries[static_cast<size_t>(index)]);
  }
  int Entries(int column) const { return static_cast<int>(table_.GetColumn(column)->size()); }
  void ExpectEntryCounts(int files, int rows) const {
    for (int c = 0; c < kMetaColumnCount; ++c) {
      // Per-row columns hold one entry per row, and the others hold one per file.
      EXPECT_EQ(Entries(c), IsPerRowColumn(c) ? rows : files) << "column " << c;
    }
  }

  TempFolder folder_;
  CMeasureTable table_;
  FloatRowTable params_;
  FloatRowTable spectra_;
  // Dates and times read and written in UTC, whatever zone the tests were started in.
  const test_support::PinnedTimeZone zone_{"UTC0"};
};

TEST_F(MeasureTable, LiveMeasurementWithMissingReadings) {
  ASSERT_TRUE(
      table_.AddDeviceMeasurement(0, false, kTime, kNone, kNone, kNone, kNone, kNone, "KVZ-7"));
  // A live measurement opens a file of its own that holds just that row.
  EXPECT_EQ(table_.GetFileCount(), 1);
  EXPECT_EQ(table_.GetRowCount(), 1);
  ExpectEntryCounts(1, 1);
  for (int c : {kColTemperature, kColHumidity, kColFlickerPercent, kColFlickerIndex,
                kColFlickerFrequency}) {
    EXPECT_EQ(Entry(c, 0), "") << c;
  }
  EXPECT_EQ(Entry(kColWithBackground, 0), "");  // empty, not "NO"
  EXPECT_EQ(Entry(kColPcMeasurement, 0), "YES");
  EXPECT_EQ(Entry(kColTimestamp, 0), "2024/3/7 01:05:02");
  EXPECT_EQ(Entry(kColDeviceName, 0), "KVZ-7");
  EXPECT_EQ(Entry(kColFileName, 0), "");
  // A KVZ device name gives code 66, as the hand-written meter file test also expects.
  EXPECT_EQ(table_.GetRowDeviceCode(0), 66);
  EXPECT_EQ(table_.GetFileRowCount(0), 1);
}

TEST_F(MeasureTable, LiveMeasurementKeepsValuesInsideTheirRanges) {
  // Out-of-range readings give an empty entry: -20 and 100 degrees, humidity 1 and 100, flicker
  // percent -0.5, index -0.01 or 1.01, and frequency -1 are dropped, while -19.5, 1.5, 99.9, 0, 1
  // and 0 are kept. Whole values print without decimals, and 23.1f, once widened, shows 15
  // significant digits of its binary value.
  const struct {
    float temperature, humidity, percent, index, frequency;
    const char *t, *h, *p, *i, *f;
  } cases[] = {
      {23.5f, 45.5f, 12.25f, 0.5f, 100, "23.5", "45.5", "12.25", "0.5", "100"},
      {-20, 1, -0.5f, 1.01f, -1, "", "", "", "", ""},
      {100, 100, 0, 1, 0, "", "", "0", "1", "0"},
      {-19.5f, 1.5f, 0, 0, 0.5f, "-19.5", "1.5", "0", "0", "0.5"},
      {23.1f, 99.9f, 1, -0.01f, 1, "23.1000003814697", "99.9000015258789", "1", "", "1"},
  };
  for (const auto& c : cases) {
    CMeasureTable table;
    ASSERT_TRUE(table.AddDeviceMeasurement(0, true, kTime, c.temperature, c.humidity, c.percent,
                                           c.index, c.frequency, "KVT"));
    auto entry = [&table](int column) { return Utf16ToUtf8((*table.GetColumn(column))[0]); };
    EXPECT_EQ(entry(kColTemperature), c.t);
    EXPECT_EQ(entry(kColHumidity), c.h);
    EXPECT_EQ(entry(kColFlickerPercent), c.p);
    EXPECT_EQ(entry(kColFlickerIndex), c.i);
    EXPECT_EQ(entry(kColFlickerFrequency), c.f);
    EXPECT_EQ(entry(kColWithBackground), "YES");
  }
}

TEST_F(MeasureTable, LiveNumbersUseTheDecimalSeparator) {
  // The constructor argument is the decimal separator used when numbers are written as text.
  CMeasureTable table(',');
  ASSERT_TRUE(
      table.AddDeviceMeasurement(0, false, kTime, 23.5f, 40.25f, 3.5f, 0.125f, 99.5f, "KVX"));
  EXPECT_EQ((*table.GetColumn(kColTemperature))[0], u"23,5");
  EXPECT_EQ((*table.GetColumn(kColHumidity))[0], u"40,25");
  EXPECT_EQ((*table.GetColumn(kColFlickerIndex))[0], u"0,125");
}

TEST_F(MeasureTable, LiveMeasurementAfterALoadedFile) {
  LoadFiles({5});
  ASSERT_TRUE(AddLive("KVR-2"));
  // The loaded file is file 0, and the live row opens file 1.
  EXPECT_EQ(table_.GetFileCount(), 2);
  EXPECT_EQ(table_.GetRowCount(), 6);
  ExpectEntryCounts(2, 6);
  EXPECT_EQ(table_.GetFileRowCount(1), 1);
  // Codes follow the device name: the live KVR-2 row gives 44, and the last row of the loaded
  // KVX-1 file gives 55.
  EXPECT_EQ(table_.GetRowDeviceCode(5), 44);
  EXPECT_EQ(table_.GetRowDeviceCode(4), 55);
  EXPECT_EQ(Entry(kColDeviceName, 1), "KVR-2");
  EXPECT_EQ(Entry(kColProductName, 1), "");
  // The default flicker percent of 5 is written without decimals.
  EXPECT_EQ(Entry(kColFlickerPercent, 5), "5");
  // Row 4 ends the loaded file and row 5 ends the live one.
  EXPECT_TRUE(table_.IsLastRowOfFile(4));
  EXPECT_TRUE(table_.IsLastRowOfFile(5));
}

TEST_F(MeasureTable, DeletingARowInsideAFile) {
  LoadFiles({5, 1});
  // Row 2 of file 0 is the point with timestamp 3 and percent "1.3".
  ASSERT_TRUE(table_.DeleteRow(2));
  EXPECT_EQ(table_.GetRowCount(), 5);
  EXPECT_EQ(table_.GetFileCount(), 2);
  EXPECT_EQ(table_.GetFileRowCount(0), 4);
  ExpectEntryCounts(2, 5);
  EXPECT_EQ(Entry(kColProductName, 0), "Product 0");  // per-file entries stay
  const char* percents[] = {"1.1", "1.2", "1.4", "1.5", "2.1"};
  for (int r = 0; r < 5; ++r) EXPECT_EQ(Entry(kColFlickerPercent, r), percents[r]) << r;
  // Row 2 now holds the point with timestamp 4, shown as four seconds past the epoch.
  EXPECT_EQ(Entry(kColTimestamp, 2), "1970/1/1 00:00:04");
  EXPECT_EQ(table_.GetRowDeviceCode(3), 55);
  EXPECT_EQ(table_.GetRowDeviceCode(4), 77);  // the second file's row moved down
  // Row 5 lies past the five remaining rows, and rows outside the data set report 99.
  EXPECT_EQ(table_.GetRowDeviceCode(5), 99);
}

TEST_F(MeasureTable, DeletingTheOnlyRowOfAFileRemovesTheFile) {
  ASSERT_TRUE(AddLive("KVX-a"));
  ASSERT_TRUE(AddLive("KVT-b"));
  ASSERT_TRUE(AddLive("KVZ-c"));
  // Row 1 is the only row of file 1, so the file and its per-file entries go with it and the third
  // file moves down to index 1.
  ASSERT_TRUE(table_.DeleteRow(1));
  EXPECT_EQ(table_.GetFileCount(), 2);
  EXPECT_EQ(table_.GetRowCount(), 2);
  ExpectEntryCounts(2, 2);
  EXPECT_EQ(Entry(kColDeviceName, 0), "KVX-a");
  EXPECT_EQ(Entry(kColDeviceName, 1), "KVZ-c");
  EXPECT_EQ(table_.GetRowDeviceCode(1), 66);
  EXPECT_EQ(table_.GetFileRowCount(1), 1);
  // File index 2 no longer exists and reports zero rows.
  EXPECT_EQ(table_.GetFileRowCount(2), 0);
  EXPECT_FALSE(table_.DeleteRow(2));  // no such row
  EXPECT_FALSE(table_.DeleteRow(-1));
  EXPECT_EQ(table_.GetRowCount(), 2);
}

TEST_F(MeasureTable, RowInfoTextTakesFileAndRowEntries) {
  LoadFiles({2, 3});
  Fields fields;
  // SplitTabFields fills one field per column from the tab-separated text.
  SplitTabFields(Utf16ToUtf8(table_.GetRowInfoText(3)), &fields);
  EXPECT_EQ(fields[kColProductName], "Product 1");
  // Row 3 is the second point of file 1, with timestamp 100 + 1 + 1 = 102 seconds, shown as
  // 00:01:42.
  EXPECT_EQ(fields[kColTimestamp], "1970/1/1 00:01:42");  // the file's second point
  EXPECT_EQ(fields[kColFlickerPercent], "2.2");
  EXPECT_EQ(fields[kColDeviceName], "KVT-1");
  EXPECT_EQ(fields[kColPcMeasurement], "NO");
  const std::u16string info = table_.GetRowInfoText(3);
  // The text carries one tab per column.
  EXPECT_EQ(std::count(info.begin(), info.end(), u'\t'), kMetaColumnCount);
  // A row outside the data set takes file 0's entries and no per-row entries.
  SplitTabFields(Utf16ToUtf8(table_.GetRowInfoText(50)), &fields);
  EXPECT_EQ(fields[kColProductName], "Product 0");
  EXPECT_EQ(fields[kColTimestamp], "");
}

TEST_F(MeasureTable, IsLastRowOfFile) {
  LoadFiles({3, 2});
  const bool expected[] = {false, false, true, false, true};
  for (int r = 0; r < 5; ++r) EXPECT_EQ(table_.IsLastRowOfFile(r), expected[r]) << r;
  EXPECT_EQ(table_.FileOfRow(2), 0);
  EXPECT_EQ(table_.FileOfRow(3), 1);
  EXPECT_EQ(table_.FileOfRow(5), -1);
  EXPECT_EQ(table_.GetRowFileName(3), Utf8ToUtf16(folder_.Path("f1.TXT")));
  EXPECT_EQ(table_.GetRowFileName(9), u"");
}

TEST_F(MeasureTable, SetFileValueWritesTheRowsEntry) {
  LoadFiles({2, 3});
  // For a per-file column the row picks its file: row 3 lies in file 1, so the note lands in entry
  // 1, with its tab and line break turned into blanks.
  table_.SetFileValue(kColNotes, 3, u"new\tnote\nhere");
  // For a per-row column the row itself is the entry, and the text is stored as given, comma
  // included.
  table_.SetFileValue(kColFlickerPercent, 3, u"7,5");
  table_.SetFileValue(kColProductName, 99, u"first file");  // no such row: file 0
  EXPECT_EQ(Entry(kColNotes, 1), "new note here");
  EXPECT_EQ(Entry(kColNotes, 0), "");
  EXPECT_EQ(Entry(kColFlickerPercent, 3), "7,5");
  EXPECT_EQ(Entry(kColFlickerPercent, 2), "2.1");
  EXPECT_EQ(Entry(kColProductName, 0), "first file");
  // The per-row column has no entry 99, and column 19 lies past the last column, so neither call
  // writes or adds anything.
  table_.SetFileValue(kColFlickerPercent, 99, u"x");  // no such entry: nothing written
  table_.SetFileValue(19, 0, u"x");
  ExpectEntryCounts(2, 5);

  table_.SetFileValue(kColDeviceName, 0, u"KVQ-9");
  // Device codes come from the device name entries and are refreshed only by this call, so rows 0
  // and 1 of file 0 take KVQ's 88 while file 1 keeps 77.
  table_.RecomputeDeviceCodes();
  EXPECT_EQ(table_.GetRowDeviceCode(0), 88);
  EXPECT_EQ(table_.GetRowDeviceCode(1), 88);
  EXPECT_EQ(table_.GetRowDeviceCode(2), 77);
}

TEST_F(MeasureTable, PadColumns) {
  ASSERT_TRUE(AddLive("KVX"));
  ASSERT_TRUE(AddLive("KVT"));  // two entries in every column
  // After the two live rows each column has two entries, and this call leaves three in every
  // column.
  table_.PadColumns(5, 1);
  for (int c = 0; c < kMetaColumnCount; ++c) EXPECT_EQ(Entries(c), 3) << c;
  EXPECT_EQ(Entry(kColDeviceName, 2), "");
  table_.SetFileValue(kColDeviceName, 0, u"x");
  table_.PadColumns(0, 3);
  EXPECT_EQ(Entries(kColDeviceName), 5);
  EXPECT_EQ(Entry(kColDeviceName, 4), "");  // copies of the last entry
  table_.ClearColumns();
  // After ClearColumns every column is empty, and padding the emptied table gives the notes column
  // two entries.
  table_.PadColumns(1, 2);
  EXPECT_EQ(Entries(kColNotes), 2);
}

TEST_F(MeasureTable, TitlesAndColumnAccess) {
  // Titles are looked up by column index. An index without a title, such as 14, or one outside 0
  // to 18 gives an empty text.
  EXPECT_EQ(CMeasureTable::GetColumnTitle(0), u"Product Name");
  EXPECT_EQ(CMeasureTable::GetColumnTitle(1), u"Manufacture");
  EXPECT_EQ(CMeasureTable::GetColumnTitle(5), u"Temperature(\u2103)");
  EXPECT_EQ(CMeasureTable::GetColumnTitle(10), u"DE-ZE Measure");
  EXPECT_EQ(CMeasureTable::GetColumnTitle(14), u"");
  EXPECT_EQ(CMeasureTable::GetColumnTitle(18), u"Notes");
  EXPECT_EQ(CMeasureTable::GetColumnTitle(19), u"");
  EXPECT_EQ(CMeasureTable::GetColumnTitle(-1), u"");
  EXPECT_NE(table_.GetColumn(18), nullptr);
  EXPECT_EQ(table_.GetColumn(19), nullptr);
  EXPECT_EQ(table_.GetColumn(-1), nullptr);
  // An empty table reports 99 for row 0, the same code as any row outside the data set, and zero
  // rows for file 0.
  EXPECT_EQ(table_.GetRowDeviceCode(0), 99);
  EXPECT_EQ(table_.GetFileRowCount(0), 0);
}

TEST_F(MeasureTable, ResetAndClearEmptyTheTable) {
  LoadFiles({2});
  // Both calls are needed: ClearColumns empties the entries and ResetCounts empties the row and
  // file counts.
  table_.ClearColumns();
  table_.ResetCounts();
  EXPECT_EQ(table_.GetRowCount(), 0);
  EXPECT_EQ(table_.GetFileCount(), 0);
  EXPECT_EQ(table_.GetRowDeviceCode(0), 99);
  ExpectEntryCounts(0, 0);
  // The emptied table accepts a new live row and is consistent again, with one entry per column.
  ASSERT_TRUE(AddLive("KVX"));
  ExpectEntryCounts(1, 1);
}

// Live measurements fill the data set up to the rows a file holds, so that it can be saved.
TEST_F(MeasureTable, AFullTableRefusesLiveMeasurements) {
  // Each live row is its own file, so rows and files reach kMaxSavedRows together.
  for (int i = 0; i < kMaxSavedRows; ++i) ASSERT_TRUE(AddLive("KVX")) << i;
  EXPECT_FALSE(AddLive("KVT"));
  EXPECT_EQ(table_.GetRowCount(), kMaxSavedRows);
  EXPECT_EQ(table_.GetFileCount(), kMaxSavedRows);
  ExpectEntryCounts(kMaxSavedRows, kMaxSavedRows);
  EXPECT_EQ(table_.GetRowDeviceCode(kMaxSavedRows - 1), 55);
  // Deleting any row frees room for one more live measurement, which is appended as the last row
  // and takes KVT's code.
  ASSERT_TRUE(table_.DeleteRow(0));
  EXPECT_TRUE(AddLive("KVT"));
  EXPECT_EQ(table_.GetRowDeviceCode(kMaxSavedRows - 1), 77);
}

}  // namespace
