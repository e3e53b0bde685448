#include "app/core/measurement_scan.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "foundation/regular_file.h"
#include "testing/temp_folder.h"
#include "testing/unreadable_file.h"

namespace fs = std::filesystem;

namespace {

const std::vector<std::string> kAllWords = {
    "version",     "manufacturer",     "agent",       "device_name", "notes", "measurement_type",
    "data_points", "integration_time", "temperature", "timestamp"};

// A meter file's header line holding the words as keys, padded with 'x' to length characters.
std::string HeaderLine(const std::vector<std::string>& words, std::size_t length,
                       const std::string& manufacturer = "Acme") {
  std::string line = "{";
  for (const std::string& word : words) {
    line += "\"" + word + "\":\"" + (word == "manufacturer" ? manufacturer : "1") + "\",";
  }
  line += "\"pad\":\"";
  if (line.size() < length) line.append(length - line.size(), 'x');
  return line.substr(0, length);
}

class ScanTest : public ::testing::Test {
 protected:
  fs::path Write(const fs::path& relative, const std::string& content) {
    const fs::path path = dir_ / relative;
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << content;
    return path;
  }

  std::vector<std::string> ListedNames(const fs::path& folder, bool folderMode) {
    std::vector<std::string> names;
    for (const MeasurementEntry& e : ScanMeasurementFolder(folder, folderMode)) {
      names.push_back((folderMode ? e.dataFolder : e.measurementFile).filename().native());
    }
    return names;
  }

  test_support::TempFolder folder_{"scan"};
  const fs::path dir_ = folder_.Root();
};

TEST_F(ScanTest, SniffDecidesByContent) {
  const std::vector<std::string> five = {"version", "agent", "notes", "temperature", "timestamp"};
  const std::vector<std::string> four = {"version", "agent", "notes", "temperature"};
  // Four words in the first chunk and "timestamp" split across the end of the 29,999 characters.
  std::string split = HeaderLine(four, 29999 - 4) + "time" + "stamp" + std::string(100, 'y') + "\n";
  // The same word whole in the second chunk counts.
  std::string secondChunk = HeaderLine(four, 29999) + "timestamp\n";
  struct Case {
    const char* name;
    std::string content;
    bool listed;
  } cases[] = {
      {"first line 4,999", HeaderLine(kAllWords, 4999) + "\n", false},
      {"first line 5,000", HeaderLine(kAllWords, 5000) + "\n", true},
      {"first line 5,000 with CR LF", HeaderLine(kAllWords, 5000) + "\r\n", true},
      {"first line 4,999 with CR LF", HeaderLine(kAllWords, 4999) + "\r\n", false},
      {"five words", HeaderLine(five, 6000) + "\n", true},
      {"four words", HeaderLine(four, 6000) + "\n", false},
      {"five words over two lines", HeaderLine(four, 6000) + "\n\"timestamp\":1\n", true},
      {"no word in the first line stops reading",
       std::string(6000, 'x') + "\n" + HeaderLine(kAllWords, 6000) + "\n", false},
      {"word split between chunks", split, false},
      {"word in the second chunk", secondChunk, true},
      {"empty", "", false},
      {"binary", std::string("\0\1\2version\0agent", 16) + std::string(8000, '\0'), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path path = Write("m.TXT", c.content);
    EXPECT_EQ(SniffMeasurementFile(path).isMeasurement, c.listed);
  }
}

TEST_F(ScanTest, ManufacturerIsReadWithinThirtyCharactersOfItsMarker) {
  struct Case {
    const char* name;
    std::string content;
    std::optional<std::string> manufacturer;
  } cases[] = {
      {"plain", HeaderLine(kAllWords, 6000, "Acme") + "\n", "Acme"},
      // Marker (16), 12 characters and the closing quote and comma fill the 30 exactly.
      {"twelve characters", HeaderLine(kAllWords, 6000, "ABCDEFGHIJKL") + "\n", "ABCDEFGHIJKL"},
      {"thirteen characters", HeaderLine(kAllWords, 6000, "ABCDEFGHIJKLM") + "\n", ""},
      {"word without the marker",
       HeaderLine({"version", "agent", "notes", "temperature", "timestamp"}, 6000) +
           "manufacturer\n",
       ""},
      {"no word", HeaderLine({"version", "agent", "notes", "temperature", "timestamp"}, 6000),
       std::nullopt},
      // The chunk ends right after the name: the window stops there, not in the next chunk.
      {"marker at a chunk's end",
       HeaderLine({"version", "agent", "notes", "temperature", "timestamp"}, 29999 - 20) +
           "\"manufacturer\":\"Acme" + "\",\"x\":1\n",
       ""},
      {"a later chunk replaces it",
       HeaderLine(kAllWords, 6000, "Acme") + "\n{\"manufacturer\":\"Beta\",}\n", "Beta"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const SniffResult result = SniffMeasurementFile(Write("m.TXT", c.content));
    EXPECT_TRUE(result.isMeasurement);
    EXPECT_EQ(result.manufacturer, c.manufacturer);
  }
}

TEST_F(ScanTest, LooseFilesByExtensionInAnyCaseAndOnlyRegularFiles) {
  const std::string meter = HeaderLine(kAllWords, 6000) + "\n";
  Write("a.txt", meter);
  Write("b.Txt", meter);
  Write("c.TXT", meter);
  Write("d.text", meter);
  Write("e.txt.bak", meter);
  Write("f.TXT", "not a meter file\n");
  fs::create_directories(dir_ / "g.TXT");
  ASSERT_EQ(::mkfifo((dir_ / "h.TXT").c_str(), 0600), 0);
  // Larger than the meter reader takes: passed over without being read.
  {
    std::ofstream big(dir_ / "i.TXT", std::ios::binary);
    big << meter;
  }
  fs::resize_file(dir_ / "i.TXT", 17u * 1024u * 1024u);
  fs::create_symlink("j.TXT", dir_ / "j.TXT");      // a link to itself
  fs::create_symlink("c.TXT", dir_ / "k.TXT");      // a link to a meter file is one
  fs::create_symlink("/dev/zero", dir_ / "l.TXT");  // a device is never read
  // A name that is not UTF-8 travels as its bytes.
  Write("caf\xE9.TXT", meter);
  const std::vector<std::string> expected = {"a.txt", "b.Txt", "c.TXT", "caf\xE9.TXT", "k.TXT"};
  EXPECT_EQ(ListedNames(dir_, false), expected);
  for (const MeasurementEntry& e : ScanMeasurementFolder(dir_, false)) {
    EXPECT_TRUE(fs::exists(e.measurementFile)) << e.measurementFile;
    EXPECT_TRUE(e.dataFolder.empty());
    EXPECT_EQ(e.manufacturer, "Acme");
  }
  EXPECT_TRUE(ScanMeasurementFolder(dir_ / "missing", false).empty());
}

TEST_F(ScanTest, DataFoldersTakeMetadataFirstAndProfileLog) {
  const std::string meter = HeaderLine(kAllWords, 6000, "Acme") + "\n";
  const std::string meterB = HeaderLine(kAllWords, 6000, "Beta") + "\n";
  // metadata with one measurement file and no profile.log.
  Write("m1/metadata/data.TXT", meter);
  Write("m1/data.TXT", "ignored, metadata holds the items\n");
  // metadata with profile.log: product on line 1, manufacturer on line 3, read after a.TXT.
  Write("m2/metadata/a.TXT", meterB);
  Write("m2/metadata/profile.log", "Lamp 42\r\nsecond\r\nMaker Co\r\nmore\n");
  // Two files: the last in name order wins; a later file's manufacturer replaces profile.log's.
  Write("m3/a.TXT", meter);
  Write("m3/profile.log", "N/A\nx\nFrom log\n");
  Write("m3/z.TXT", meterB);
  // A binary profile.log and no measurement file.
  Write("m4/profile.log", std::string("\0\xff\n\0\n", 5) + std::string(5000, '\xAA'));
  Write("m5/notes.txt", "nothing\n");
  Write("loose.TXT", meter);
  // A link to itself and a link to a folder without measurements add nothing.
  fs::create_symlink("loop", dir_ / "loop");
  fs::create_directory_symlink("m5", dir_ / "m6");
  const std::vector<std::string> expected = {"m1", "m2", "m3"};
  const std::vector<MeasurementEntry> entries = ScanMeasurementFolder(dir_, true);
  std::vector<std::string> folders;
  for (const MeasurementEntry& e : entries) {
    if (!e.dataFolder.empty()) folders.push_back(e.dataFolder.filename().native());
  }
  EXPECT_EQ(folders, expected);
  ASSERT_EQ(entries.size(), 4u);  // loose.TXT is an entry in folder mode too
  EXPECT_EQ(entries[0].measurementFile, dir_ / "loose.TXT");
  EXPECT_EQ(entries[1].measurementFile, dir_ / "m1/metadata/data.TXT");
  EXPECT_EQ(entries[1].product, "");
  EXPECT_EQ(entries[1].manufacturer, "Acme");
  EXPECT_EQ(entries[2].product, "Lamp 42");
  EXPECT_EQ(entries[2].manufacturer, "Maker Co");
  EXPECT_EQ(entries[3].measurementFile, dir_ / "m3/z.TXT");
  EXPECT_EQ(entries[3].manufacturer, "Beta");
  EXPECT_EQ(entries[3].product, "N/A");
  EXPECT_EQ(ListedNames(dir_, false), std::vector<std::string>{"loose.TXT"});
}

TEST_F(ScanTest, FilesTheWifiTransferLeftIncompleteAreNeverListed) {
  const std::string meter = HeaderLine(kAllWords, 6000) + "\n";
  // A transfer cut in a measurement file leaves it under its temporary name; one cut in the
  // photo leaves a whole measurement folder.
  Write("cut/metadata/M1.TXT.part", meter);
  Write("cut/metadata/profile.log", "Lamp\n\nMaker\n");
  Write("whole/metadata/M2.TXT", meter);
  Write("whole/metadata/product.png.part", "\x89PNG");
  Write("loose.TXT.part", meter);
  Write("loose.txt", meter);
  std::vector<std::string> folders;
  for (const MeasurementEntry& e : ScanMeasurementFolder(dir_, true)) {
    EXPECT_NE(e.measurementFile.extension(), ".part") << e.measurementFile;
    if (!e.dataFolder.empty()) folders.push_back(e.dataFolder.filename().native());
  }
  EXPECT_EQ(folders, std::vector<std::string>{"whole"});
  EXPECT_FALSE(IsDataFolder(dir_ / "cut").has_value());
  EXPECT_EQ(ListedNames(dir_, false), std::vector<std::string>{"loose.txt"});
}

TEST_F(ScanTest, DisplayTextFallsBackToTheFileName) {
  MeasurementEntry entry{"/x/y/meas.TXT", "/x/y", "Lamp", "Acme"};
  EXPECT_EQ(EntryDisplayText(entry, 0), "meas.TXT");
  EXPECT_EQ(EntryDisplayText(entry, 1), "Lamp");
  EXPECT_EQ(EntryDisplayText(entry, 2), "Acme");
  entry.product = "N/A";
  entry.manufacturer = "";
  EXPECT_EQ(EntryDisplayText(entry, 1), "meas.TXT");
  EXPECT_EQ(EntryDisplayText(entry, 2), "meas.TXT");
}

TEST_F(ScanTest, ProfileLogLinesAreCutAt299Characters) {
  Write("m/a.TXT", HeaderLine(kAllWords, 6000) + "\n");
  // A 400-character first line reads as two lines, so the third line is "third".
  Write("m/profile.log", std::string(400, 'p') + "\nthird\nfourth\n");
  const std::optional<DataFolder> data = IsDataFolder(dir_ / "m");
  ASSERT_TRUE(data.has_value());
  EXPECT_EQ(data->product, std::string(299, 'p'));
  EXPECT_EQ(data->manufacturer, "third");
}

// A file that opens but fails while it is read counts as one that does not open: a measurement
// file is not listed, and a profile.log names neither product nor manufacturer.
TEST_F(ScanTest, AReadErrorCountsAsAFileThatDoesNotOpen) {
  const test_support::UnreadableKernelFile unreadable = test_support::FindUnreadableKernelFile();
  if (unreadable.path.empty()) GTEST_SKIP() << unreadable.whyNone;
  const std::string meter = HeaderLine(kAllWords, 6000, "Acme") + "\n";
  fs::create_symlink(unreadable.path, dir_ / "a.TXT");
  Write("b.TXT", meter);
  // The folder's only measurement file fails.
  fs::create_directories(dir_ / "m1/metadata");
  fs::create_symlink(unreadable.path, dir_ / "m1/metadata/data.TXT");
  // The measurement file reads; its profile.log fails.
  Write("m2/metadata/data.TXT", meter);
  fs::create_symlink(unreadable.path, dir_ / "m2/metadata/profile.log");

  EXPECT_FALSE(SniffMeasurementFile(dir_ / "a.TXT").isMeasurement);
  EXPECT_EQ(ListedNames(dir_, false), std::vector<std::string>{"b.TXT"});
  EXPECT_FALSE(IsDataFolder(dir_ / "m1").has_value());
  const std::optional<DataFolder> data = IsDataFolder(dir_ / "m2");
  ASSERT_TRUE(data.has_value());
  EXPECT_EQ(data->measurementFile, dir_ / "m2/metadata/data.TXT");
  EXPECT_EQ(data->product, "");
  EXPECT_EQ(data->manufacturer, "Acme");
}

// A meter file whose reads fail after good bytes, as one on a failing disk: the bytes read before
// the error would pass for a measurement file, yet it is none, and names no manufacturer.
TEST(ScanReadError, AMeasurementFileThatFailsAfterGoodBytesIsNone) {
  const std::string header = HeaderLine(kAllWords, 6000, "Acme") + "\n";
  // Past the first chunk: a second data line.
  const std::string whole = header + std::string(30000, 'd') + "\n";
  struct Case {
    const char* name;
    std::string good;  // what the reads give before the error
    int error;         // 0: the file reads whole
    bool measurement;
  };
  const Case cases[] = {
      {"fails within the first chunk, after the header line", header, EIO, false},
      {"fails after the first chunk, in the rest", whole.substr(0, 31000), EIO, false},
      {"fails on the last byte", whole.substr(0, whole.size() - 1), EINVAL, false},
      {"reads whole", whole, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RegularFileReader file(whole.size(), test_support::ReadsOf(c.good, c.error));
    const SniffResult sniff = SniffMeasurementFile(file);
    EXPECT_EQ(sniff.isMeasurement, c.measurement);
    EXPECT_EQ(sniff.manufacturer,
              c.measurement ? std::optional<std::string>("Acme") : std::nullopt);
  }
}

// A profile.log whose reads fail after its lines: the folder keeps the product and manufacturer
// it had, as with a log that does not open, rather than take lines that may be cut short.
TEST(ScanReadError, AProfileLogThatFailsAfterGoodBytesNamesNothing) {
  const std::string lines = "Lamp\nsecond\nMaker\n";
  struct Case {
    const char* name;
    int error;  // 0: the log reads whole
    std::string product;
    std::string manufacturer;
  };
  const Case cases[] = {
      {"fails after its three lines", EIO, "", "Acme"},
      {"reads whole", 0, "Lamp", "Maker"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The folder's measurement file named Acme before the log was read.
    DataFolder folder{"data.TXT", "", "Acme"};
    RegularFileReader log(lines.size() + 100, test_support::ReadsOf(lines, c.error));
    ReadProfileLog(log, &folder);
    EXPECT_EQ(folder.product, c.product);
    EXPECT_EQ(folder.manufacturer, c.manufacturer);
  }
}

}  // namespace
