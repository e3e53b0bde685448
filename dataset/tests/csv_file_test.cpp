#include "dataset/csv_file.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <numeric>
#include <optional>
#include <string>
#include <vector>

#include "colour/color_result.h"
#include "colour/tables.h"
#include "dataset/float_row_table.h"
#include "dataset/measure_table.h"
#include "dataset/tests/data_set_snapshot.h"
#include "dataset/tests/meter_file_writer.h"
#include "dataset/version.h"
#include "foundation/utf16.h"
#include "testing/pinned_time_zone.h"

namespace {

using Text = std::u16string;

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    const size_t end = text.find("\r\n", start);
    if (end == std::string::npos) {
      lines.push_back(text.substr(start) + "<no line end>");
      break;
    }
    lines.push_back(text.substr(start, end - start));
    start = end + 2;
  }
  return lines;
}

Text U(std::string_view s) { return Utf8ToUtf16(s); }

// The data set of the export tests: a two-point measurement file and a one-point file, with a
// comma in a product name and a note with a comma.
class CsvFile : public ::testing::TestWithParam<char> {
 protected:
  void SetUp() override {
    sep_ = GetParam();
    table_.SetDecimalSeparator(sep_);
    d_ = sep_ == '.' ? ',' : ';';
    std::vector<int> ids(kParamCount);
    std::iota(ids.begin(), ids.end(), 0);
    table_.SetParamMap(ids.data(), kParamCount);
    spectra_.Init(250, 401, 250, 401, 0, 401, false);
    params_.Init(250, kParamCount, 250, kParamCount, 0, kParamCount, false);

    MeterFile lamp;
    // clang-format off
    lamp.header = {{"product_name", "\"Lamp, warm\""}, {"device_name", "\"KVX-1\""},
                   {"notes", "\"first, series\""}};
    // clang-format on
    for (int p = 0; p < 2; ++p) {
      MeterPoint point;
      point.timestamp = std::to_string(1700000000 + p);
      point.spectrum = LampSpectrum(1.0 + p);
      point.lux = p == 0 ? "250" : "500";
      point.flickerPercent = p == 0 ? "12.5" : "7";
      lamp.points.push_back(point);
    }
    MeterFile bulb;
    bulb.header = {{"product_name", "\"Bulb\""}, {"device_name", "\"KVT-2\""}, {"notes", "\"\""}};
    MeterPoint point;
    point.timestamp = "1700000002";
    point.spectrum = LampSpectrum(0.5, 450);
    point.lux = "80";
    point.flickerPercent = "3";
    bulb.points.push_back(point);
    lampPath_ = folder_.Write("lamp.TXT", lamp);
    bulbPath_ = folder_.Write("bulb.TXT", bulb);
    ASSERT_EQ(table_.LoadJsonFiles({lampPath_, bulbPath_}, &params_, &spectra_).loadedFiles, 2);
  }
  // A decimal text as the grid shows it in this locale.
  std::string Num(std::string text) const {
    for (char& c : text) {
      if (c == '.') c = sep_;
    }
    return text;
  }
  // The fields, each followed by the delimiter.
  std::string Line(const std::vector<std::string>& fields) const {
    std::string line;
    for (const std::string& f : fields) line += f + d_;
    return line;
  }

  // Grid texts of the data set: five fixed columns, then every parameter with four decimals.
  std::vector<std::vector<Text>> GridFromTables() const {
    const int measured = table_.GetRowCount();
    std::vector<std::vector<Text>> grid(5 + kParamCount);
    for (int r = 0; r <= measured; ++r) {
      grid[1].push_back(r == 0 ? Text() : U(std::to_string(r)));
      grid[4].push_back(r == 0 ? u"Name" : u"row." + U(std::to_string(r)));
    }
    for (const char* title : {"Max", "Min", "Range", "Avg."}) grid[4].push_back(U(title));
    for (int j = 0; j < kParamCount; ++j) {
      auto& column = grid[static_cast<size_t>(5 + j)];
      column.push_back(j == kParamLux ? u"E(lx)" : u"P" + U(std::to_string(j)));
      for (int r = 0; r < measured; ++r) {
        const float v = params_.Row(r)[j];
        char text[64] = "";
        if (v != -999.0f) std::snprintf(text, sizeof text, "%.4f", static_cast<double>(v));
        column.push_back(U(Num(text)));
      }
      for (int s = 0; s < 4; ++s) column.push_back(u"");
    }
    for (auto* column : {&grid[0], &grid[2], &grid[3]}) column->assign(grid[1].size() + 4, u"x");
    return grid;
  }

  std::string Export(const std::vector<std::vector<Text>>& grid,
                     const std::vector<std::uint8_t>& selection) const {
    return table_.ExportCsv(grid, selection, spectra_, {GetWavelengthGrid1nm(), 401},
                            table_.GetRowCount() + 5);
  }

  TempFolder folder_;
  std::string lampPath_;
  std::string bulbPath_;
  char sep_ = '.';
  char d_ = ',';
  CMeasureTable table_;
  FloatRowTable spectra_;
  FloatRowTable params_;
  // Dates and times read and written in UTC, whatever zone the tests were started in.
  const test_support::PinnedTimeZone zone_{"UTC0"};
};

TEST_P(CsvFile, ExportIsWrittenLineByLine) {
  // Exact spectral values, a parameter missing in one row and a name with a decimal point.
  for (int r = 0; r < 3; ++r) {
    std::vector<float> spectrum(401, 0.25f * static_cast<float>(r + 1));
    spectrum[400] = 1.5e-5f * static_cast<float>(r + 1);
    ASSERT_TRUE(spectra_.PutRow(spectrum, r));
  }
  std::vector<std::vector<Text>> grid(7);
  grid[1] = {u"", u"1", u"2", u"3", u"", u"", u"", u""};
  grid[4] = {u"Name", U(Num("lamp.1")), u"lamp 2", u"bulb", u"Max", u"Min", u"Range", u"Avg."};
  grid[5] = {u"x", U(Num("0.4476")), u"", U(Num("0.3127")), u"", u"", u"", u""};
  grid[6] = {u"E(lx)", u"250", u"500", u"80", u"", u"", u"", u""};
  grid[0] = grid[2] = grid[3] = std::vector<Text>(8, u"ignored");
  table_.SetFileValue(kColProductName, 2, u"Bulb \"B\"");

  const std::string lampFile = Utf16ToUtf8(U(lampPath_));
  const std::string bulbFile = Utf16ToUtf8(U(bulbPath_));
  // clang-format off
  const std::vector<std::string> head = {
      Line({"1", "2", "3"}),
      Line({"Name", Num("lamp.1"), "lamp 2", "bulb", "Max", "Min", "Range", "Avg."}),
      // The row without a value keeps its place, empty; the statistics are those of the values.
      Line({"x", Num("0.4476"), "", Num("0.3127"), Num("0.4476"), Num("0.3127"), Num("0.1349"), Num("0.38015")}),
      Line({Num("E(lx)"), "250", "500", "80", "500", "80", "420", Num("276.666666666667")}),
      "Spectrum Data(\xA3\x67W/cm^2)",
      Line({"380", Num("0.25"), Num("0.5"), Num("0.75")}),
  };
  // clang-format on
  const std::string lampName = sep_ == '.' ? "\"Lamp, warm\"" : "Lamp, warm";
  const std::vector<std::string> tail = {
      Line({"780", Num("1.5e-05"), Num("3e-05"), Num("4.5e-05")}),
      Line({"Product Name", lampName, "", "\"Bulb \"\"B\"\"\""}),
      Line({"Manufacture", "", "", ""}),
      Line({"timestamp", "2023/11/14 22:13:20", "2023/11/14 22:13:21", "2023/11/14 22:13:22"}),
      Line({"File Name", lampFile, "", bulbFile}),
      Line({"User", "", "", ""}),
      Line({"Temperature(\xE2\x84\x83)", "", "", ""}),
      Line({"Humidity(%)", "", "", ""}),
      Line({"Distance(m)", "", "", ""}),
      Line({"Lamp warm-up period(min)", "", "", ""}),
      Line({"With Background", "", "", ""}),
      Line({"DE-ZE Measure", "NO", "", "NO"}),
      Line({"Latitude", "", "", ""}),
      Line({"Longitude", "", "", ""}),
      Line({"Device Name", "KVX-1", "", "KVT-2"}),
      Line({"", "", "", ""}),
      Line({"Flicker %", Num("12.5"), "7", "3"}),
      Line({"Flicker Index", "", "", ""}),
      Line({"Flicker Frequency", "", "", ""}),
      Line({"Notes", "\"first, series\"", "", "\"\""}),
  };
  const std::vector<std::string> lines = Lines(Export(grid, {1, 1, 1}));
  ASSERT_EQ(lines.size(), 4 + 1 + 401 + 19);
  for (size_t i = 0; i < head.size(); ++i) EXPECT_EQ(lines[i], head[i]) << "line " << i;
  for (size_t i = 0; i < tail.size(); ++i) {
    EXPECT_EQ(lines[lines.size() - tail.size() + i], tail[i])
        << "line " << lines.size() - tail.size() + i;
  }
  EXPECT_EQ(lines[5 + 200], Line({"580", Num("0.25"), Num("0.5"), Num("0.75")}));

  // Only the second and third rows: the file's value goes to its first selected row.
  const std::vector<std::string> part = Lines(Export(grid, {0, 1, 1}));
  EXPECT_EQ(part[0], Line({"1", "2"}));
  EXPECT_EQ(part[1], Line({"Name", "lamp 2", "bulb", "Max", "Min", "Range", "Avg."}));
  EXPECT_EQ(part[2],
            Line({"x", "", Num("0.3127"), Num("0.3127"), Num("0.3127"), "0", Num("0.3127")}));
  EXPECT_EQ(part[part.size() - 19], Line({"Product Name", lampName, "\"Bulb \"\"B\"\"\""}));
  EXPECT_EQ(part.back(), Line({"Notes", "\"first, series\"", "\"\""}));

  // No row with a value: an empty field per row and four empty statistics fields.
  grid[5] = {u"x", u"", u"", u"", u"", u"", u"", u""};
  EXPECT_EQ(Lines(Export(grid, {1, 1, 1}))[2], Line({"x", "", "", "", "", "", "", ""}));
}

TEST_P(CsvFile, ExportThenImportGivesTheSameRowsAndValues) {
  const std::string text = CsvVersionLine() + Export(GridFromTables(), {1, 1, 1});
  const std::string path = folder_.Write("export.csv", text);

  CMeasureTable imported(sep_);
  std::vector<int> ids(kParamCount);
  std::iota(ids.begin(), ids.end(), 0);
  imported.SetParamMap(ids.data(), kParamCount);
  FloatRowTable spectra;
  FloatRowTable params;
  spectra.Init(250, 401, 250, 401, 7, 401, false);
  params.Init(250, kParamCount, 250, kParamCount, 7, kParamCount, false);
  std::vector<Text> names{u"old"};
  ASSERT_EQ(imported.ImportCsv(path, &spectra, &names, &params), std::nullopt);

  EXPECT_EQ(names, (std::vector<Text>{u"row" + U(Num(".")) + u"1", u"row" + U(Num(".")) + u"2",
                                      u"row" + U(Num(".")) + u"3"}));
  ASSERT_EQ(imported.GetRowCount(), 3);
  EXPECT_EQ(imported.GetFileCount(), 3);  // every exported row is a source file of its own
  EXPECT_EQ(spectra.UsedRows(), 3);
  EXPECT_EQ(params.UsedRows(), 3);
  for (int r = 0; r < 3; ++r) {
    EXPECT_EQ(imported.GetFileRowCount(r), 1);
    // The second row's device name went with the first row of its file.
    EXPECT_EQ(imported.GetRowDeviceCode(r), (std::array{55, 99, 77})[static_cast<size_t>(r)]);
    for (int i = 0; i < 401; ++i) {
      const float want = spectra_.Row(r)[i];
      ASSERT_NEAR(spectra.Row(r)[i], want, std::fabs(want) * 1e-5) << r << " " << i;
    }
    for (int j = 0; j < kParamCount - 3; ++j) {
      const float want = params_.Row(r)[j];
      // The illuminance comes back as the grid showed it; everything else is computed again.
      const double tolerance =
          j == kParamLux || j == kParamFootCandle ? 1e-3 : 1e-3 * std::fabs(want) + 1e-4;
      EXPECT_NEAR(params.Row(r)[j], want, tolerance) << "row " << r << " parameter " << j;
    }
  }
  // The second row's per-file values were exported once, with the first row of its file.
  const auto info = [&](int r) { return imported.GetRowInfoText(r); };
  EXPECT_EQ(info(0), table_.GetRowInfoText(0));
  EXPECT_EQ(info(1), u"\t\t2023/11/14 22:13:21\t\t\t\t\t\t\t\t\t\t\t\t\t7\t\t\t\t");
  EXPECT_EQ(info(2), table_.GetRowInfoText(2));
  // Flicker values come from the flicker columns for every model, KVT included.
  EXPECT_EQ(params.Row(0)[kParamFlickerPercent], 12.5f);
  EXPECT_EQ(params.Row(2)[kParamFlickerPercent], 3.0f);
  EXPECT_EQ(params.Row(2)[kParamFlickerIndex], -999.0f);
}

INSTANTIATE_TEST_SUITE_P(BothSeparators, CsvFile, ::testing::Values('.', ','),
                         [](const auto& info) { return info.param == '.' ? "Point" : "Comma"; });

// A small export of the two-row data set in the "." locale, kept as text so that tests can spoil
// it.
class CsvImport : public CsvFile {
 protected:
  void SetUp() override {
    CsvFile::SetUp();
    text_ = CsvVersionLine() + Export(GridFromTables(), {1, 1, 1});
    imported_.SetDecimalSeparator(sep_);
    std::vector<int> ids(kParamCount);
    std::iota(ids.begin(), ids.end(), 0);
    imported_.SetParamMap(ids.data(), kParamCount);
    spectra2_.Init(250, 401, 250, 401, 0, 401, false);
    params2_.Init(250, kParamCount, 250, kParamCount, 0, kParamCount, false);
  }
  std::optional<CsvImportError> Import(const std::string& text,
                                       const std::string& path = "/nonexistent/x.csv") {
    return imported_.ImportCsvText(text, path, &spectra2_, &names_, &params2_);
  }
  // The text with line `line` (0-based) replaced.
  std::string WithLine(size_t line, const std::string& replacement) const {
    std::vector<std::string> lines = Lines(text_);
    lines[line] = replacement;
    std::string text;
    for (const auto& l : lines) text += l + "\r\n";
    return text;
  }

  std::string text_;
  CMeasureTable imported_;
  FloatRowTable spectra2_;
  FloatRowTable params2_;
  std::vector<Text> names_;
};

TEST_P(CsvImport, RefusedFilesLeaveTheDataSetUnchanged) {
  ASSERT_EQ(Import(text_), std::nullopt);  // a data set to keep
  const DataSetSnapshot before = Snapshot(imported_, spectra2_, params2_);
  const std::vector<Text> namesBefore = names_;
  const size_t firstSpectrum = 2 + 5 + kParamCount;  // version, numbers, names, parameters, header

  struct Case {
    const char* name;
    std::string text;
    CsvImportError error;
  };
  // clang-format off
  const std::vector<Case> cases = {
      {"not an export", WithLine(0, "Veltrano Lumen V1.0.0"), CsvImportError::kNotAnExport},
      {"empty file", "", CsvImportError::kNotAnExport},
      {"no row numbers", WithLine(1, Line({"a", "b"})), CsvImportError::kBadRowCount},
      {"row number 0", WithLine(1, Line({"0"})), CsvImportError::kBadRowCount},
      {"1000 rows", WithLine(1, Line({"1", "2", "1000"})), CsvImportError::kBadRowCount},
      {"absurd row count", WithLine(1, Line({"1", Num("1e9")})), CsvImportError::kBadRowCount},
      {"no spectrum header", text_.substr(0, text_.find("Spectrum Data")), CsvImportError::kTruncated},
      {"bad wavelength", WithLine(firstSpectrum + 3, Line({"nm", "1", "2", "3"})), CsvImportError::kBadNumber},
      {"bad spectral value", WithLine(firstSpectrum + 3, Line({"383", "1", "abc", "3"})), CsvImportError::kBadNumber},
      {"value beyond a float", WithLine(firstSpectrum + 3, Line({"383", "1", "1e39", "3"})), CsvImportError::kBadNumber},
      {"bad illuminance", WithLine(3 + kParamLux, Line({"E(lx)", "1", "x2"})), CsvImportError::kBadNumber},
      {"absurd column count", WithLine(firstSpectrum + 3, "383" + std::string(kMaxCsvFieldsPerLine + 1, d_)),
       CsvImportError::kBadRowCount},
  };
  // clang-format on
  for (const Case& c : cases) {
    EXPECT_EQ(Import(c.text), c.error) << c.name;
    EXPECT_TRUE(Snapshot(imported_, spectra2_, params2_) == before) << c.name;
    EXPECT_EQ(names_, namesBefore) << c.name;
  }
  // Cut after every line: each shorter file is refused.
  const std::vector<std::string> lines = Lines(text_);
  std::string cut;
  for (size_t n = 0; n + 1 < lines.size(); ++n) {
    cut += lines[n] + "\r\n";
    EXPECT_NE(Import(cut), std::nullopt) << n + 1 << " lines";
  }
  EXPECT_TRUE(Snapshot(imported_, spectra2_, params2_) == before);
  EXPECT_EQ(imported_.ImportCsv(folder_.Path("none.csv"), &spectra2_, &names_, &params2_),
            CsvImportError::kCannotOpen);
  EXPECT_EQ(imported_.ImportCsv(folder_.Path(""), &spectra2_, &names_, &params2_),
            CsvImportError::kCannotOpen);
}

TEST_P(CsvImport, RecordedIlluminanceScalesIlluminanceAndPpfd) {
  const size_t luxLine = 3 + kParamLux;  // after the version, numbers and names lines
  ASSERT_EQ(Import(WithLine(luxLine, Line({"E(lx)", "1000"}))), std::nullopt);
  ColorResult computed{};
  std::vector<double> values(spectra2_.Row(1), spectra2_.Row(1) + 401);
  ComputeColorResult(GetWavelengthGrid1nm(), values.data(), 401, 0, &computed);
  EXPECT_EQ(params2_.Row(0)[kParamLux], 1000.0f);
  EXPECT_FLOAT_EQ(params2_.Row(0)[kParamFootCandle], 92.90304f);
  // A row without a recorded value gets illuminance 0 and PPFD 0; PPFD 380-780 stays computed.
  EXPECT_EQ(params2_.Row(1)[kParamLux], 0.0f);
  EXPECT_EQ(params2_.Row(1)[kParamPpfd], 0.0f);
  EXPECT_FLOAT_EQ(params2_.Row(1)[kParamPpfd380], static_cast<float>(computed[kParamPpfd380]));

  // Without an illuminance line every row keeps what its spectrum gives.
  ASSERT_EQ(Import(WithLine(luxLine, Line({"E(cd)", "1000"}))), std::nullopt);
  EXPECT_FLOAT_EQ(params2_.Row(1)[kParamLux], static_cast<float>(computed[kParamLux]));
  EXPECT_FLOAT_EQ(params2_.Row(1)[kParamPpfd], static_cast<float>(computed[kParamPpfd]));
}

TEST_P(CsvImport, AnEmptyIlluminanceFieldIsARowWithoutARecordedValue) {
  const size_t luxLine = 3 + kParamLux;
  ColorResult computed{};
  auto compute = [&](int r) {
    std::vector<double> values(spectra2_.Row(r), spectra2_.Row(r) + 401);
    ComputeColorResult(GetWavelengthGrid1nm(), values.data(), 401, 0, &computed);
  };
  // As this program writes it now: the second row's field is there and empty.
  ASSERT_EQ(
      Import(WithLine(luxLine, Line({"E(lx)", "1000", "", "30", "1000", "30", "970", "515"}))),
      std::nullopt);
  EXPECT_EQ(params2_.Row(0)[kParamLux], 1000.0f);
  EXPECT_EQ(params2_.Row(2)[kParamLux], 30.0f);
  compute(1);
  EXPECT_FLOAT_EQ(params2_.Row(1)[kParamLux], static_cast<float>(computed[kParamLux]));
  EXPECT_FLOAT_EQ(params2_.Row(1)[kParamPpfd], static_cast<float>(computed[kParamPpfd]));
  // As older exports wrote it: the values close up, and the rows take them in order.
  ASSERT_EQ(Import(WithLine(luxLine, Line({"E(lx)", "1000", "30", "1000", "30", "970", "515"}))),
            std::nullopt);
  EXPECT_EQ(params2_.Row(0)[kParamLux], 1000.0f);
  EXPECT_EQ(params2_.Row(1)[kParamLux], 30.0f);
  EXPECT_EQ(params2_.Row(2)[kParamLux], 1000.0f);
}

TEST_P(CsvImport, PurityWrittenInTheExponentFormStillReads) {
  // Older exports wrote a purity of 63.97 % as "6E1"; the purity is computed again on import.
  const size_t purityLine = 3 + kParamPurity;
  ASSERT_EQ(Import(WithLine(purityLine, Line({"Pe(%)", "6E1", "6E1", "1E2", "1E2", "6E1", "4E1",
                                              Num("7.3333333333333E1")}))),
            std::nullopt);
  ASSERT_EQ(imported_.GetRowCount(), 3);
  for (int r = 0; r < 3; ++r) {
    ColorResult computed{};
    std::vector<double> values(spectra2_.Row(r), spectra2_.Row(r) + 401);
    ComputeColorResult(GetWavelengthGrid1nm(), values.data(), 401, 0, &computed);
    EXPECT_FLOAT_EQ(params2_.Row(r)[kParamPurity], static_cast<float>(computed[kParamPurity])) << r;
  }
}

TEST_P(CsvImport, PhotosBesideTheFileAreFoundWhateverTheCaseOfTheirExtension) {
  const std::string path = folder_.Write("shot.csv", text_);
  folder_.Write("shot-1.PNG", "png");
  folder_.Write("shot-2.jpg", "jpg");
  folder_.Write("shot-2.Bmp", "bmp");     // bmp comes before jpg
  folder_.Write("shot-30.png", "other");  // no file 30
  std::filesystem::create_directory(folder_.Path("shot-3.png"));
  ASSERT_EQ(imported_.ImportCsv(path, &spectra2_, &names_, &params2_), std::nullopt);
  const auto& photos = *imported_.GetColumn(kColProductPhoto);
  EXPECT_EQ(photos, (CMeasureTable::Column{U(folder_.Path("shot-1.PNG")),
                                           U(folder_.Path("shot-2.Bmp")), u""}));
}

INSTANTIATE_TEST_SUITE_P(BothSeparators, CsvImport, ::testing::Values('.', ','),
                         [](const auto& info) { return info.param == '.' ? "Point" : "Comma"; });

TEST(CsvText, FieldsAreQuotedOnlyWhenTheyNeedIt) {
  struct Case {
    std::string value;
    char delimiter;
    bool always;
    std::string field;
  };
  const Case cases[] = {
      {"plain 1.5", ',', false, "plain 1.5"},
      {"a,b", ',', false, "\"a,b\""},
      {"a,b", ';', false, "a,b"},
      {"a;b", ';', false, "\"a;b\""},
      {"say \"hi\"", ';', false, "\"say \"\"hi\"\"\""},
      {"two\r\nlines", ',', false, "\"two\r\nlines\""},
      {"", ',', true, "\"\""},
      {"note", ',', true, "\"note\""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(CsvField(c.value, c.delimiter, c.always), c.field) << c.value;
}

TEST(CsvText, RecordsAreSplitAsWrittenAndAsOlderExportsWroteThem) {
  struct Case {
    const char* text;
    std::vector<std::vector<std::string>> records;
  };
  // clang-format off
  const Case cases[] = {
      {"a,b,\r\nc,\n", {{"a", "b"}, {"c"}}},
      {"a,b", {{"a", "b"}}},                                     // no closing delimiter
      {",,\r\n\r\n", {{"", ""}, {}}},                            // empty fields, empty line
      {"\"x,y\",\"say \"\"hi\"\"\",\r\n", {{"x,y", "say \"hi\""}}},
      {"\"two\r\nlines\",z,\r\n", {{"two\r\nlines", "z"}}},      // a line break inside quotes
      {"\"say \"hi\" ok\",n,\r\n", {{"say \"hi\" ok", "n"}}},    // an older note with stray quotes
      {"\"open,b,\r\nc,\r\n", {{"\"open", "b"}, {"c"}}},         // a quote that never closes
      {"\"\",\"\"", {{"", ""}}},
  };
  // clang-format on
  for (const Case& c : cases) {
    const std::vector<CsvRecord> records = SplitCsvRecords(c.text, ',');
    std::vector<std::vector<std::string>> fields;
    for (const CsvRecord& r : records) fields.push_back(r.fields);
    EXPECT_EQ(fields, c.records) << c.text;
  }
}

TEST(CsvText, SplittingKeepsBoundedFieldsAndLines) {
  // A line of more fields than kept is marked; lines past the last one kept are not split.
  const std::vector<CsvRecord> records =
      SplitCsvRecords("a,b,c,\r\nd,\r\n\"e,f\",g,h\r\ni,\r\n", ',', 2, 3);
  ASSERT_EQ(records.size(), 3u);
  EXPECT_EQ(records[0].fields, (std::vector<std::string>{"a", "b"}));
  EXPECT_TRUE(records[0].tooManyFields);
  EXPECT_EQ(records[1].fields, (std::vector<std::string>{"d"}));
  EXPECT_FALSE(records[1].tooManyFields);
  EXPECT_EQ(records[2].fields, (std::vector<std::string>{"e,f", "g"}));
  EXPECT_TRUE(records[2].tooManyFields);
  EXPECT_EQ(records[2].raw, "\"e,f\",g,h");

  // The default bounds hold a full export line and no more.
  const std::string full(kMaxCsvFieldsPerLine, ',');
  EXPECT_FALSE(SplitCsvRecords(full, ',')[0].tooManyFields);
  EXPECT_TRUE(SplitCsvRecords(full + ",", ',')[0].tooManyFields);
  EXPECT_EQ(SplitCsvRecords(std::string(kMaxCsvLines + 5, '\n'), ',').size(), kMaxCsvLines);
}

TEST(CsvText, VersionLineCarriesTheProgramVersion) {
  // Three numbers: the project version without its last part.
  int a = -1, b = -1, c = -1;
  char rest = 0;
  const std::string version(kVersionText);
  EXPECT_EQ(std::sscanf(version.c_str(), "%d.%d.%d%c", &a, &b, &c, &rest), 3) << version;
  EXPECT_EQ(CsvVersionLine(), "Veltrano Orvilux V" + version + "\r\n");
}

TEST(CsvText, ReadNumberBetweenTakesTheTextBetweenTheMarkers) {
  struct Case {
    char sep;
    const char* text;
    const char* start;
    const char* end;
    std::optional<float> value;  // nullopt: not a number
  };
  // clang-format off
  const Case cases[] = {
      {'.', "12.5,7,", "0", ",", 12.5f},
      {'.', "x=3;y", "x=", ";", 3.0f},
      {'.', "4.25", "0", ",", 4.25f},        // no end marker: to the end of the text
      {',', "1.5;", "0", ";", 1.5f},         // the point becomes the locale's separator
      {',', "1,5;", "0", ";", 1.5f},
      {'.', ",", "0", ",", 0.0f},            // empty
      {'.', "y=1", "x=", ";", 0.0f},         // start marker missing
      {'.', "V1.0,", "0", ",", 0.0f},
      {'.', "[1]", "0", ",", 0.0f},
      {'.', "1:2", "0", ",", 0.0f},
      {'.', "1/2", "0", ",", 0.0f},
      {'.', "1\\2", "0", ",", 0.0f},
      {'.', "1\n2", "0", ",", 0.0f},
      {'.', "abc,", "0", ",", std::nullopt},
      {'.', "1e39,", "0", ",", std::nullopt},  // beyond single precision
      {'.', "-2e-3,", "0", ",", -0.002f},
  };
  // clang-format on
  for (const Case& c : cases) {
    CMeasureTable table(c.sep);
    float value = 99;
    const bool ok = table.ReadNumberBetween(c.text, c.start, c.end, &value);
    EXPECT_EQ(ok, c.value.has_value()) << c.text;
    if (ok && c.value) {
      EXPECT_FLOAT_EQ(value, *c.value) << c.text;
    }
  }
}

}  // namespace
