/*
 * Tests the project file's byte format through ReadProjectBytes, WriteProjectBytes,
 * SaveProjectFile and LoadProjectFile. A hand-spelled two-row file pins the layout: row count,
 * column count, shown flags, the files with their row counts and names, the parameter rows, the
 * spectrum rows, then 19 text columns. Round trips check that reading and writing again give the
 * same bytes. Each refused or truncated input must return its own error and leave the tables and
 * header exactly as they were, which is compared through snapshots. The fixture maps all parameter
 * columns one to one and sizes both float tables for 250 rows before each test.
 */
#include "dataset/project_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <bit>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <numeric>
#include <string>
#include <vector>

#include "dataset/float_row_table.h"
#include "dataset/measure_table.h"
#include "dataset/tests/data_set_snapshot.h"
#include "dataset/tests/meter_file_writer.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Appenders for spelling a file out: little-endian int32, IEEE floats, raw bytes.
void Put(Bytes* b, std::initializer_list<std::uint8_t> raw) { b->insert(b->end(), raw); }
// Goes through uint32 so that negative values keep their two's-complement bits when they are split
// into bytes, lowest byte first; for example 999 becomes E7 03 00 00.
void PutInt(Bytes* b, std::int32_t v) {
  const auto u = static_cast<std::uint32_t>(v);
  Put(b, {static_cast<std::uint8_t>(u), static_cast<std::uint8_t>(u >> 8),
          static_cast<std::uint8_t>(u >> 16), static_cast<std::uint8_t>(u >> 24)});
}
// The float's bits are stored unchanged, so values read back compare equal exactly, not just
// approximately.
void PutFloat(Bytes* b, float v) { PutInt(b, std::bit_cast<std::int32_t>(v)); }
// An ASCII text entry: length in units, then each character and a zero byte.
void PutAscii(Bytes* b, std::string_view text) {
  // The length counts characters, not bytes; each character takes two bytes, because only ASCII
  // text is passed here.
  PutInt(b, static_cast<std::int32_t>(text.size()));
  for (char c : text) Put(b, {static_cast<std::uint8_t>(c), 0x00});
}

// Encodes the row and column in the value, so a misplaced cell shows up: row 1, column 56 gives
// 1056.25.
float ParamValue(int row, int column) { return static_cast<float>(row * 1000 + column) + 0.25f; }
// Row 1, index 400 gives 0.001 * 2 * 400 = 0.8; row 0, index 0 is zero.
float SpectrumValue(int row, int index) { return 0.001f * static_cast<float>((row + 1) * index); }

// A two-row project of one source file, byte by byte.
Bytes SpelledOutFile() {
  Bytes b;
  Put(&b, {0x02, 0x00, 0x00, 0x00});  // N = 2
  Put(&b, {0x39, 0x00, 0x00, 0x00});  // C = 57
  // Every parameter is shown except parameter 30, which the read test expects to find hidden.
  for (int id = 0; id < 57; ++id) Put(&b, {static_cast<std::uint8_t>(id == 30 ? 0x00 : 0x01)});
  Put(&b, {0x01, 0x01, 0x00, 0x01});  // statistics, CRI, CQS (hidden), special
  Put(&b, {0x01, 0x00, 0x00, 0x00});  // one file
  Put(&b, {0x02, 0x00, 0x00, 0x00});  // of two rows
  // The name entry uses the same length-then-two-bytes-per-character form as PutAscii, spelled out
  // so that its offsets can be seen.
  Put(&b, {0x05, 0x00, 0x00, 0x00, 'a', 0x00, '.', 0x00, 'T', 0x00, 'X', 0x00, 'T', 0x00});
  for (int r = 0; r < 2; ++r) {
    for (int j = 0; j < 57; ++j) PutFloat(&b, ParamValue(r, j));
  }
  for (int r = 0; r < 2; ++r) {
    for (int i = 0; i < 401; ++i) PutFloat(&b, SpectrumValue(r, i));
  }
  for (int c = 0; c < 19; ++c) {
    // Columns 2, 15, 16 and 17 hold one entry per row (two here); every other column holds one
    // entry per file.
    const bool perRow = c == 2 || c == 15 || c == 16 || c == 17;
    PutInt(&b, perRow ? 2 : 1);
    switch (c) {
      case 0:
        PutAscii(&b, "Lamp");
        break;
      case 2:
        PutAscii(&b, "2024/3/7 01:05:02");
        PutAscii(&b, "2024/3/7 01:06:02");
        break;
      case 3:
        PutAscii(&b, "a.TXT");
        break;
      case 13:
        PutAscii(&b, "KVX-7");
        break;
      case 15:
        PutAscii(&b, "12.5");
        // The second row's entry in column 15 is an empty text: a length of zero and no
        // characters.
        PutInt(&b, 0);
        break;
      case 18:  // "Grün ☺😀": a Latin-1 letter, a BMP symbol and a surrogate pair
        Put(&b, {0x08, 0x00, 0x00, 0x00, 'G',  0x00, 'r',  0x00, 0xFC, 0x00,
                 'n',  0x00, ' ',  0x00, 0x3A, 0x26, 0x3D, 0xD8, 0x00, 0xDE});
        break;
      default:
        // Columns without text still carry a zero-length entry for each row or file they cover.
        for (int e = 0; e < (perRow ? 2 : 1); ++e) PutInt(&b, 0);
    }
  }
  return b;
}

Bytes ToBytes(const std::string& s) { return Bytes(s.begin(), s.end()); }

class ProjectFile : public ::testing::Test {
 protected:
  void SetUp() override {
    std::vector<int> ids(kParamCount);
    std::iota(ids.begin(), ids.end(), 0);
    // Maps each parameter column to the id of the same number, so parameter j of a row is stored
    // at index j.
    table_.SetParamMap(ids.data(), kParamCount);
    // 250 rows wide enough for the tests' rows, 401 values per spectrum; the rows reading fewer
    // tables are sized in their own tests.
    spectra_.Init(250, 401, 250, 401, 0, 401, false);
    params_.Init(250, kParamCount, 250, kParamCount, 0, kParamCount, false);
    // All parameters are shown, so nothing is hidden unless a test changes it.
    header_.paramShown.fill(1);
  }

  // Appends a live measurement row whose numbers identify it.
  void AddRow(const char* device = "KVZ-3") {
    // The new row's index is the current row count, which also seeds its timestamp and values, so
    // every row differs from the others.
    const int r = table_.GetRowCount();
    ASSERT_TRUE(
        table_.AddDeviceMeasurement(r, r % 2 == 0, 1709773502 + r, 25, 50, 5, 0.1f, 120, device));
    std::vector<float> params(kParamCount);
    std::vector<float> spectrum(401);
    for (int j = 0; j < kParamCount; ++j) params[static_cast<size_t>(j)] = ParamValue(r, j);
    for (int i = 0; i < 401; ++i) spectrum[static_cast<size_t>(i)] = SpectrumValue(r, i);
    ASSERT_TRUE(params_.PutRow(params, r));
    ASSERT_TRUE(spectra_.PutRow(spectrum, r));
  }

  std::string Write() {
    std::string bytes;
    // Writing must succeed here; a test that expects a write to fail calls WriteProjectBytes
    // itself.
    EXPECT_EQ(WriteProjectBytes(header_, table_, spectra_, params_, &bytes), std::nullopt);
    return bytes;
  }

  CMeasureTable table_;
  FloatRowTable spectra_;
  FloatRowTable params_;
  ProjectHeader header_;
};

TEST_F(ProjectFile, SpelledOutFileIsReadAndWrittenBackIdentically) {
  const Bytes file = SpelledOutFile();
  ProjectHeader header;
  // Reads into the fixture's tables but into a fresh header, so the header's values come only from
  // the file.
  ASSERT_EQ(ReadProjectBytes(file, &header, &table_, &spectra_, &params_), std::nullopt);

  EXPECT_EQ(header.rowCount, 2);
  EXPECT_EQ(header.paramCount, 57);
  EXPECT_EQ(header.paramShown[30], 0);
  EXPECT_EQ(header.paramShown[31], 1);
  EXPECT_EQ(header.cqsShown, 0);
  EXPECT_EQ(header.specialShown, 1);
  EXPECT_EQ(table_.GetFileCount(), 1);
  EXPECT_EQ(table_.GetRowCount(), 2);
  EXPECT_EQ(table_.GetFileRowCount(0), 2);
  EXPECT_EQ(table_.GetRowDeviceCode(0), 55);  // from "KVX-7"
  EXPECT_EQ(table_.GetRowDeviceCode(1), 55);
  EXPECT_EQ(table_.GetRowFileName(1), u"a.TXT");
  // Row 1 shows the second timestamp of the per-row column 2, while per-file texts such as "Lamp"
  // and the device name are shared by both rows of the file.
  EXPECT_EQ(table_.GetRowInfoText(1),
            u"Lamp\t\t2024/3/7 01:06:02\ta.TXT\t\t\t\t\t\t\t\t\t\tKVX-7\t\t\t\t\tGr\u00FCn "
            u"\u263A\U0001F600\t");
  EXPECT_EQ((*table_.GetColumn(15))[0], u"12.5");
  EXPECT_EQ(params_.UsedRows(), 2);
  EXPECT_EQ(spectra_.UsedRows(), 2);
  // The last parameter of the last row and the last spectrum value check that no row or column was
  // shifted.
  EXPECT_EQ(params_.Row(1)[56], ParamValue(1, 56));
  EXPECT_EQ(spectra_.Row(1)[400], SpectrumValue(1, 400));

  std::string again;
  ASSERT_EQ(WriteProjectBytes(header, table_, spectra_, params_, &again), std::nullopt);
  // Byte-for-byte equality with the hand-spelled file pins the writer's layout as well as the
  // reader's.
  EXPECT_EQ(ToBytes(again), file);
}

TEST_F(ProjectFile, WriteReadWriteGivesIdenticalBytesAndTheSameData) {
  // A three-point meter file followed by two live measurements, with a long note and the empty
  // file names of the live rows.
  TempFolder folder;
  MeterFile meter;
  for (int p = 0; p < 3; ++p) {
    MeterPoint point;
    point.timestamp = std::to_string(1700000000 + p);
    point.spectrum = LampSpectrum(1.0 + p);
    point.flickerPercent = "7.5";
    meter.points.push_back(point);
  }
  // A meter file of three points becomes one file of three rows, taking rows 0 to 2 before the two
  // live rows.
  ASSERT_EQ(
      table_.LoadJsonFiles({folder.Write("series.TXT", meter)}, &params_, &spectra_).loadedFiles,
      1);
  AddRow();
  AddRow("KVT-1");
  const std::u16string longNote(400, u'n');
  // Row 4 belongs to the third file, whose per-file entry is read back at index 2; 400 characters
  // test a text longer than the short ones.
  table_.SetFileValue(kColNotes, 4, longNote);
  // The header's row count may exceed the measured rows; it is stored and read back unchanged as 7
  // while the tables hold 5 rows.
  header_.rowCount = 7;  // five measured rows and two standard lights

  const std::string first = Write();
  CMeasureTable reread;
  FloatRowTable spectra;
  FloatRowTable params;
  ProjectHeader header;
  ASSERT_EQ(ReadProjectBytes(ToBytes(first), &header, &reread, &spectra, &params), std::nullopt);
  EXPECT_EQ(header.rowCount, 7);
  EXPECT_EQ(reread.GetRowCount(), 5);
  EXPECT_EQ(reread.GetFileCount(), 3);
  EXPECT_EQ(reread.GetFileRowCount(0), 3);
  for (int r = 0; r < 5; ++r) {
    EXPECT_EQ(reread.GetRowInfoText(r), table_.GetRowInfoText(r)) << r;
    EXPECT_EQ(reread.GetRowDeviceCode(r), table_.GetRowDeviceCode(r)) << r;
    EXPECT_TRUE(std::equal(params.Row(r), params.Row(r) + kParamCount, params_.Row(r))) << r;
    EXPECT_TRUE(std::equal(spectra.Row(r), spectra.Row(r) + 401, spectra_.Row(r))) << r;
  }
  // Live rows have no source file, so their file name is empty and must survive the round trip as
  // such.
  EXPECT_EQ(reread.GetRowFileName(3), u"");
  EXPECT_EQ((*reread.GetColumn(kColNotes))[2], longNote);

  std::string second;
  ASSERT_EQ(WriteProjectBytes(header, reread, spectra, params, &second), std::nullopt);
  // A second write from the reread data must match the first, so reading loses nothing that the
  // writer stores.
  EXPECT_EQ(second, first);
}

TEST_F(ProjectFile, RefusedFilesLeaveTheDataSetUnchanged) {
  AddRow();
  AddRow();
  const DataSetSnapshot before = Snapshot(table_, spectra_, params_);
  const Bytes good = SpelledOutFile();
  // Offsets in the spelled-out file.
  constexpr size_t kN = 0, kC = 4, kStats = 65, kCri = 66, kF = 69, kCount = 73, kName = 77;
  // Offsets follow the layout: 4 + 4 + 57 flag bytes put the statistics flag at 65 and CRI at 66;
  // the file count follows the four flags at 69, the row count at 73 and the name at 77; the
  // 14-byte name ends at 91, after which two rows of 57 parameters and 401 spectrum values, four
  // bytes each, lead to column 0.
  constexpr size_t kColumns = 91 + 2 * (57 + 401) * 4;  // entry count of column 0
  // The last column ends with its 4-byte length and 16 bytes of text, so its length field begins
  // 20 bytes before the end.
  const size_t kNotesLength = good.size() - 4 - 16;     // the note's length field
  // Checks that column 0 starts where kColumns says: one entry whose length is 4, followed by 'L'.
  ASSERT_EQ(Bytes(good.begin() + kColumns, good.begin() + kColumns + 9),
            (Bytes{0x01, 0x00, 0x00, 0x00, 0x04, 0x00, 0x00, 0x00, 'L'}));

  struct Case {
    const char* name;
    size_t offset;
    std::int32_t value;  // written as int32 at offset, or as one byte for the flag bytes
    bool byte;
    ProjectFileError error;
  };
  const Case cases[] = {
      {"no rows", kN, 0, false, ProjectFileError::kRefused},
      {"1000 rows", kN, 1000, false, ProjectFileError::kRefused},
      {"negative rows", kN, -1, false, ProjectFileError::kRefused},
      {"CRI flag clear", kCri, 0x00, true, ProjectFileError::kRefused},
      {"CRI flag without bit 0", kCri, 0x02, true, ProjectFileError::kRefused},
      {"statistics flag clear", kStats, 0x00, true, ProjectFileError::kRefused},
      {"56 columns", kC, 56, false, ProjectFileError::kWrongColumnCount},
      {"58 columns", kC, 58, false, ProjectFileError::kWrongColumnCount},
      {"huge column count", kC, 0x7FFFFFFF, false, ProjectFileError::kWrongColumnCount},
      {"1001 files", kF, 1001, false, ProjectFileError::kTooManyFiles},
      {"huge file count", kF, 0x7FFFFFFF, false, ProjectFileError::kTooManyFiles},
      {"negative file count", kF, -5, false, ProjectFileError::kInconsistent},
      {"1000 rows in the file", kCount, 1000, false, ProjectFileError::kTooManyRows},
      {"huge rows in the file", kCount, 0x7FFFFFFF, false, ProjectFileError::kTooManyRows},
      {"negative rows in the file", kCount, -2, false, ProjectFileError::kInconsistent},
      {"more rows than stored", kCount, 3, false, ProjectFileError::kTruncated},
      {"huge name length", kName, 0x7FFFFFFF, false, ProjectFileError::kTruncated},
      {"name longer than the file", kName, 100000, false, ProjectFileError::kTruncated},
      {"huge entry count", kColumns, 0x7FFFFFFF, false, ProjectFileError::kInconsistent},
      {"entry count above the files", kColumns, 2, false, ProjectFileError::kInconsistent},
      {"entry count below the files", kColumns, 0, false, ProjectFileError::kInconsistent},
      {"huge note length", kNotesLength, 0x7FFFFFFF, false, ProjectFileError::kTruncated},
  };
  // Every case starts from the good file and changes one field, so each error comes from that
  // field alone.
  for (const Case& c : cases) {
    Bytes file = good;
    if (c.byte) {
      file[c.offset] = static_cast<std::uint8_t>(c.value);
    } else {
      Bytes v;
      PutInt(&v, c.value);
      std::copy(v.begin(), v.end(), file.begin() + static_cast<std::ptrdiff_t>(c.offset));
    }
    // Starts from the fixture header, so a reader that wrote into the header before refusing would
    // be caught.
    ProjectHeader header = header_;
    EXPECT_EQ(ReadProjectBytes(file, &header, &table_, &spectra_, &params_), c.error) << c.name;
    EXPECT_EQ(header.rowCount, header_.rowCount) << c.name;
    // The fixture's two rows must still be there, unchanged, after every refusal.
    EXPECT_TRUE(Snapshot(table_, spectra_, params_) == before) << c.name;
  }
  ProjectHeader header;
  // The good file is accepted last, which shows the earlier refusals came from the changed fields.
  EXPECT_EQ(ReadProjectBytes(good, &header, &table_, &spectra_, &params_), std::nullopt);
}

TEST_F(ProjectFile, EveryTruncationIsRefusedAndChangesNothing) {
  // Small tables keep the few thousand snapshots quick.
  spectra_.Init(2, 401, 2, 401, 0, 401, false);
  params_.Init(2, kParamCount, 2, kParamCount, 0, kParamCount, false);
  // Every prefix shorter than the whole file, including the empty one, must be reported as
  // truncated and not as another error.
  AddRow();
  const DataSetSnapshot before = Snapshot(table_, spectra_, params_);
  const Bytes good = SpelledOutFile();
  for (size_t length = 0; length < good.size(); ++length) {
    const Bytes cut(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(length));
    ProjectHeader header;
    ASSERT_EQ(ReadProjectBytes(cut, &header, &table_, &spectra_, &params_),
              ProjectFileError::kTruncated)
        << length;
    ASSERT_TRUE(Snapshot(table_, spectra_, params_) == before) << length;
  }
}

TEST_F(ProjectFile, TablesAreSizedForTheFileRows) {
  // 260 rows exceed the 250 rows the fixture sized the tables for.
  for (int r = 0; r < 260; ++r) AddRow();
  const std::string many = Write();
  while (table_.GetRowCount() > 3) table_.DeleteRow(table_.GetRowCount() - 1);
  // Removing rows from the end down to three gives a second, smaller file from the same data.
  const std::string few = Write();

  CMeasureTable reread;
  FloatRowTable spectra;
  FloatRowTable params;
  spectra.Init(250, 401, 250, 401, 0, 401, false);
  params.Init(250, kParamCount, 250, kParamCount, 0, kParamCount, false);
  ProjectHeader header;
  ASSERT_EQ(ReadProjectBytes(ToBytes(many), &header, &reread, &spectra, &params), std::nullopt);
  for (const FloatRowTable* t : {&spectra, &params}) {
    // Reading 260 rows into tables sized for 250 is expected to grow both of them to 500 rows with
    // a step of 500.
    EXPECT_EQ(t->Capacity(), 500);
    EXPECT_EQ(t->GrowStep(), 500);
    EXPECT_EQ(t->UsedRows(), 260);
  }
  EXPECT_EQ(params.Row(259)[3], ParamValue(259, 3));
  // A smaller file afterwards keeps the capacity and uses exactly its own rows.
  ASSERT_EQ(ReadProjectBytes(ToBytes(few), &header, &reread, &spectra, &params), std::nullopt);
  // Reading fewer rows does not shrink the tables; only the used rows and the widths follow the
  // file.
  EXPECT_EQ(spectra.Capacity(), 500);
  EXPECT_EQ(spectra.UsedRows(), 3);
  EXPECT_EQ(params.UsedRows(), 3);
  EXPECT_EQ(spectra.Width(), 401);
  EXPECT_EQ(params.Width(), 57);
}

TEST_F(ProjectFile, RowCountIsKeptWithinWhatTheReaderAccepts) {
  for (int r = 0; r < 999; ++r) AddRow();
  // 999 measured rows plus four standard lights would give 1003, above what the reader accepts.
  header_.rowCount = 1003;  // 999 measured rows and four standard lights on screen
  const std::string bytes = Write();
  // The writer stores the 999 measured rows, not the header's 1003, since a count of 1000 or more
  // is refused on reading.
  EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + 4), (Bytes{0xE7, 0x03, 0x00, 0x00}));  // 999
  CMeasureTable reread;
  FloatRowTable spectra;
  FloatRowTable params;
  ProjectHeader header;
  ASSERT_EQ(ReadProjectBytes(ToBytes(bytes), &header, &reread, &spectra, &params), std::nullopt);
  EXPECT_EQ(reread.GetRowCount(), 999);

  // A thousandth measured row could not be stored: the data set takes none, so what it holds is
  // written whole.
  EXPECT_FALSE(table_.AddDeviceMeasurement(999, false, 1709773502, 25, 50, 5, 0.1f, 120, "KVZ-3"));
  // The refused row leaves the data set at kMaxSavedRows rows, so the next write gives the same
  // bytes as before.
  EXPECT_EQ(table_.GetRowCount(), kMaxSavedRows);
  EXPECT_EQ(Write(), bytes);
}

TEST_F(ProjectFile, WriterRefusesWhatNoReaderWouldTake) {
  AddRow();
  std::string bytes;
  header_.paramCount = 56;
  EXPECT_EQ(WriteProjectBytes(header_, table_, spectra_, params_, &bytes),
            ProjectFileError::kWrongColumnCount);
  header_.paramCount = kParamCount;
  FloatRowTable narrow;
  // A parameter table of width 0 does not match the 57 parameters of the header.
  narrow.Init(250, 0, 250, 40, 0, 0, false);
  EXPECT_EQ(WriteProjectBytes(header_, table_, spectra_, narrow, &bytes),
            ProjectFileError::kInconsistent);
  // One note that would take the file past the size that the reader accepts.
  table_.SetFileValue(kColNotes, 0, std::u16string(kMaxProjectFileBytes / 2, u'x'));
  // The note holds kMaxProjectFileBytes / 2 units of two bytes each, so the note alone fills the
  // cap.
  EXPECT_EQ(WriteProjectBytes(header_, table_, spectra_, params_, &bytes),
            ProjectFileError::kTooLarge);
  // A refused write leaves the output string empty, and the earlier refused writes left nothing in
  // it either.
  EXPECT_TRUE(bytes.empty());
}

TEST_F(ProjectFile, EmptyDataSetIsSavedButRefusedWhenOpened) {
  const std::string bytes = Write();
  // An empty data set is the header, a zero file count and a zero entry count for each of the 19
  // columns.
  EXPECT_EQ(bytes.size(), kProjectHeaderBytes + 4 + 19 * 4);
  ProjectHeader header;
  EXPECT_EQ(ReadProjectBytes(ToBytes(bytes), &header, &table_, &spectra_, &params_),
            ProjectFileError::kRefused);
}

TEST_F(ProjectFile, SaveReplacesTheFileWholeAndReportsErrors) {
  TempFolder folder;
  const std::string path = folder.Path("project.dat");
  AddRow();
  // The second save replaces the first file, so afterwards the folder must hold only this one
  // file.
  ASSERT_EQ(SaveProjectFile(path, header_, table_, spectra_, params_), std::nullopt);
  AddRow();
  ASSERT_EQ(SaveProjectFile(path, header_, table_, spectra_, params_), std::nullopt);
  std::vector<std::string> names;
  for (const auto& item : std::filesystem::directory_iterator(folder.Path(""))) {
    names.push_back(item.path().filename().string());
  }
  EXPECT_EQ(names, std::vector<std::string>{"project.dat"});  // no temporary file left behind

  CMeasureTable reread;
  FloatRowTable spectra;
  FloatRowTable params;
  ProjectHeader header;
  ASSERT_EQ(LoadProjectFile(path, &header, &reread, &spectra, &params), std::nullopt);
  EXPECT_EQ(reread.GetRowCount(), 2);

  // Failures are reported and leave the existing file alone.
  const std::string before = Write();
  // A parent folder that does not exist, the folder itself and an existing directory all fail as
  // kCannotWrite.
  EXPECT_EQ(SaveProjectFile(folder.Path("missing/project.dat"), header_, table_, spectra_, params_),
            ProjectFileError::kCannotWrite);
  EXPECT_EQ(SaveProjectFile(folder.Path(""), header_, table_, spectra_, params_),
            ProjectFileError::kCannotWrite);
  std::filesystem::create_directory(folder.Path("dir.dat"));
  EXPECT_EQ(SaveProjectFile(folder.Path("dir.dat"), header_, table_, spectra_, params_),
            ProjectFileError::kCannotWrite);
  EXPECT_TRUE(std::filesystem::is_directory(folder.Path("dir.dat")));
  std::ifstream in(path, std::ios::binary);
  // The file still holds what was saved before, written by the first successful saves with the
  // same data.
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), before);

  EXPECT_EQ(LoadProjectFile(folder.Path("none.dat"), &header, &reread, &spectra, &params),
            ProjectFileError::kCannotOpen);
  EXPECT_EQ(LoadProjectFile(folder.Path("dir.dat"), &header, &reread, &spectra, &params),
            ProjectFileError::kCannotOpen);
  const std::string huge = folder.Write("huge.dat", "");
  // One byte over the cap must be refused before any of it is parsed.
  std::filesystem::resize_file(huge, kMaxProjectFileBytes + 1);  // sparse: no disk space used
  EXPECT_EQ(LoadProjectFile(huge, &header, &reread, &spectra, &params),
            ProjectFileError::kTooLarge);
  // Each failed load left the tables read by the last successful load untouched.
  EXPECT_EQ(reread.GetRowCount(), 2);
}

}  // namespace
