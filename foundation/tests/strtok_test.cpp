/*
 * Tests for the Strtok tokenizer, which splits a source into runs of text and single delimiter
 * characters and reports each as a kind and a text. Sources are wide strings, narrow multibyte
 * strings decoded in the current LC_CTYPE locale, or UTF-16LE files. As the cases use them, kind 0
 * is text, 1 a delimiter, 3 the end, 2 no source and 4 a bad multibyte sequence; after 3 or 4 the
 * source is gone and calls give 2. The fixture starts each test in "C", restores the saved locale
 * and removes the files it wrote. The WCtoMB and MBtoWC conversions are tested here too.
 */
#include <unistd.h>
#include <clocale>
#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "foundation/strtok.h"
#include "foundation/tests/recording_member.h"

using namespace STRTOK_Quenmark;

namespace {

using Token = std::pair<int, std::wstring>;
using Tokens = std::vector<Token>;

// A token as (kind, text); an empty text must come as no array at all.
Token AsToken(const Strtok_Unicode& token) {
  // Kinds from kNoSource up (2, 3 and 4 in these cases) must carry a null array rather than an
  // empty string; null is mapped to an empty wstring so expected lists can write L"".
  if (token.kind >= kNoSource) {
    EXPECT_EQ(token.text.get(), nullptr) << "kind " << int(token.kind) << " carries a text";
  }
  return {token.kind,
          token.text.get() != nullptr ? std::wstring(token.text.get()) : std::wstring()};
}

// Calls NextToken exactly count times, so a case that lists 3 then 2 also checks what follows the
// end.
Tokens Read(Strtok& tokenizer, int count) {
  Tokens tokens;
  for (int i = 0; i < count; ++i) tokens.push_back(AsToken(tokenizer.NextToken()));
  return tokens;
}

// Every test starts in "C" and leaves the locale as it found it.
class StrtokTest : public testing::Test {
 protected:
  void SetUp() override {
    // A null locale argument only queries; the name is copied because the pointer setlocale
    // returns may be overwritten by the next call.
    saved_ = std::setlocale(LC_CTYPE, nullptr);
    ASSERT_NE(std::setlocale(LC_CTYPE, "C"), nullptr);
  }
  void TearDown() override {
    std::setlocale(LC_CTYPE, saved_.c_str());
    // Removes every file this test wrote, even when the test failed part-way.
    for (const std::string& path : files_) std::remove(path.c_str());
  }

  static void UseUtf8() { ASSERT_NE(std::setlocale(LC_CTYPE, "C.UTF-8"), nullptr); }

  std::string WriteFile(const std::string& bytes) {
    // The process id and the count of files already written keep names apart across parallel runs
    // and within one test, e.g. strtok_1234_0.lang then strtok_1234_1.lang.
    std::string path = testing::TempDir() + "strtok_" + std::to_string(getpid()) + "_" +
                       std::to_string(files_.size()) + ".lang";
    std::FILE* file = std::fopen(path.c_str(), "wb");
    EXPECT_NE(file, nullptr);
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
    files_.push_back(path);
    return path;
  }

  // UTF-16LE bytes of the given units.
  static std::string Utf16(const std::vector<unsigned>& units) {
    std::string bytes;
    for (unsigned unit : units) {
      // Low byte first: the unit 0xD83D becomes the bytes 0x3D then 0xD8.
      bytes.push_back(static_cast<char>(unit & 0xFF));
      bytes.push_back(static_cast<char>(unit >> 8));
    }
    return bytes;
  }

 private:
  std::string saved_;
  std::vector<std::string> files_;
};

struct DelimiterCase {
  const char* name;
  const wchar_t* delimiters;
  const wchar_t* input;
  Tokens expected;
};

void PrintTo(const DelimiterCase& c, std::ostream* os) { *os << c.name; }

class StrtokDelimiters : public testing::TestWithParam<DelimiterCase> {};

}  // namespace

// Reads exactly as many tokens as the case lists, so each list also fixes what follows the last
// run: 3 at the end and, where listed, 2 after it.
TEST_P(StrtokDelimiters, SplitsTextAndSingleDelimiters) {
  Strtok_Ptr<Strtok> tokenizer;
  tokenizer->SetDelimiters(GetParam().delimiters);
  tokenizer->AttachUnicodeSource(new Unicode_Src(GetParam().input));
  EXPECT_EQ(Read(*tokenizer, static_cast<int>(GetParam().expected.size())), GetParam().expected);
}

// Each delimiter is a token of its own even when repeated ("[[x" gives two "[" tokens), text runs
// keep spaces and line breaks, an empty delimiter set gives one run, and a character outside the
// Basic Multilingual Plane works as a delimiter.
INSTANTIATE_TEST_SUITE_P(
    Cases, StrtokDelimiters,
    testing::Values(
        DelimiterCase{"ClosingBracket",
                      L"]",
                      L"a]b",
                      {{0, L"a"}, {1, L"]"}, {0, L"b"}, {3, L""}, {2, L""}, {2, L""}}},
        DelimiterCase{
            "OpeningBracketsThenText", L"[}", L"[[x", {{1, L"["}, {1, L"["}, {0, L"x"}, {3, L""}}},
        DelimiterCase{"NoDelimitersKeepsLineBreaks",
                      L"",
                      L"one\r\n two\t\n",
                      {{0, L"one\r\n two\t\n"}, {3, L""}, {2, L""}}},
        DelimiterCase{"DelimitersAtBothEnds",
                      L"\"",
                      L"\"value\"",
                      {{1, L"\""}, {0, L"value"}, {1, L"\""}, {3, L""}}},
        DelimiterCase{"OnlyDelimiters", L"{}", L"}}{", {{1, L"}"}, {1, L"}"}, {1, L"{"}, {3, L""}}},
        DelimiterCase{"SeveralDelimiters",
                      L"[]\"",
                      L"[tag] = \"text\"",
                      {{1, L"["},
                       {0, L"tag"},
                       {1, L"]"},
                       {0, L" = "},
                       {1, L"\""},
                       {0, L"text"},
                       {1, L"\""},
                       {3, L""}}},
        DelimiterCase{"EmptyInput", L"]", L"", {{3, L""}, {2, L""}}},
        DelimiterCase{"NonAsciiDelimiter",
                      L"\u00e9",
                      L"a\u00e9b",
                      {{0, L"a"}, {1, L"\u00e9"}, {0, L"b"}, {3, L""}}},
        DelimiterCase{"SupplementaryCharacter",
                      L"\U0001F600",
                      L"x\U0001F600y",
                      {{0, L"x"}, {1, L"\U0001F600"}, {0, L"y"}, {3, L""}}}),
    [](const testing::TestParamInfo<DelimiterCase>& info) { return std::string(info.param.name); });

// With no source attached, both the wide and the narrow call report no source with a null text.
TEST_F(StrtokTest, NewTokenizerHasNoSource) {
  Strtok_Ptr<Strtok> tokenizer;
  EXPECT_EQ(AsToken(tokenizer->NextToken()), Token(2, L""));
  Strtok_MB narrow = tokenizer->NextTokenMB();
  EXPECT_EQ(narrow.kind, kNoSource);
  EXPECT_EQ(narrow.text.get(), nullptr);
}

TEST_F(StrtokTest, ChangingDelimitersReclassifiesTheCurrentCharacter) {
  Strtok_Ptr<Strtok> tokenizer;
  tokenizer->SetDelimiters(L"]");
  tokenizer->AttachUnicodeSource(new Unicode_Src(L"a]b]c"));
  EXPECT_EQ(AsToken(tokenizer->NextToken()), Token(0, L"a"));
  // The "]" is current; without it in the set it opens the next text run.
  tokenizer->SetDelimiters(L"");
  EXPECT_EQ(Read(*tokenizer, 2), (Tokens{{0, L"]b]c"}, {3, L""}}));

  // Setting delimiters after attaching reclassifies the first character, so "a" comes out as a
  // delimiter rather than text.
  tokenizer->AttachUnicodeSource(new Unicode_Src(L"ab"));
  tokenizer->SetDelimiters(L"a");
  EXPECT_EQ(Read(*tokenizer, 3), (Tokens{{1, L"a"}, {0, L"b"}, {3, L""}}));
}

TEST_F(StrtokTest, DelimiterSetSurvivesAChangeOfSource) {
  Strtok_Ptr<Strtok> tokenizer;
  tokenizer->SetDelimiters(L",");
  tokenizer->AttachUnicodeSource(new Unicode_Src(L"a,b"));
  EXPECT_EQ(AsToken(tokenizer->NextToken()), Token(0, L"a"));
  tokenizer->AttachUnicodeSource(new Unicode_Src(L"x,y"));  // abandons the first source mid-way
  EXPECT_EQ(Read(*tokenizer, 4), (Tokens{{0, L"x"}, {1, L","}, {0, L"y"}, {3, L""}}));
  // A narrow source uses the same delimiter set; in "C" its ASCII bytes decode one for one.
  tokenizer->AttachAnsiSource(new MB_Src("p,q"));
  EXPECT_EQ(Read(*tokenizer, 4), (Tokens{{0, L"p"}, {1, L","}, {0, L"q"}, {3, L""}}));
}

// The byte order mark is not stripped: U+FEFF becomes the first character of the first text run.
TEST_F(StrtokTest, FileWithByteOrderMarkKeepsItAsText) {
  std::string path = WriteFile(Utf16({0xFEFF, 'a', '[', 'b'}));
  Strtok_Ptr<Strtok> tokenizer;
  tokenizer->SetDelimiters(L"[");
  tokenizer->AttachUnicodeSource(new Unicode_File(path.c_str()));
  EXPECT_EQ(Read(*tokenizer, 4), (Tokens{{0, L"\uFEFFa"}, {1, L"["}, {0, L"b"}, {3, L""}}));
}

namespace {
struct FileCase {
  const char* name;
  std::vector<unsigned> units;
  std::string extraBytes;
  std::wstring expected;
};

void PrintTo(const FileCase& c, std::ostream* os) { *os << c.name; }
}  // namespace

class StrtokFile : public StrtokTest, public testing::WithParamInterface<FileCase> {};

TEST_P(StrtokFile, ReadsUtf16LeUnitByUnit) {
  std::string path = WriteFile(Utf16(GetParam().units) + GetParam().extraBytes);
  Strtok_Ptr<Strtok> tokenizer;
  tokenizer->AttachUnicodeSource(new Unicode_File(path.c_str()));
  Tokens expected;
  // An empty expected text means the file gives no text token, only the end.
  if (!GetParam().expected.empty()) expected.push_back({0, GetParam().expected});
  expected.push_back({3, L""});
  EXPECT_EQ(Read(*tokenizer, static_cast<int>(expected.size())), expected);
}

// Surrogate pairs join into one character, unpaired halves pass through unchanged, unit 0 ends the
// input so "c" is never read, an odd last byte is dropped, and the high byte of each unit counts.
INSTANTIATE_TEST_SUITE_P(
    Cases, StrtokFile,
    testing::Values(
        FileCase{"SurrogatePairIsJoined", {'a', 0xD83D, 0xDE00, 'b'}, "", L"a\U0001F600b"},
        FileCase{
            "LeadWithoutTrailStaysAsItIs", {0xD83D, 'x'}, "", std::wstring{wchar_t(0xD83D), L'x'}},
        FileCase{"LoneTrailStaysAsItIs", {'x', 0xDE00}, "", std::wstring{L'x', wchar_t(0xDE00)}},
        FileCase{"LeadAtTheEnd", {'x', 0xD83D}, "", std::wstring{L'x', wchar_t(0xD83D)}},
        FileCase{"UnitZeroEndsTheInput", {'a', 'b', 0, 'c'}, "", L"ab"},
        FileCase{"OddLastByteIsNoUnit", {'a'}, "b", L"a"},
        FileCase{"HighByteMatters", {0x00E9, 0x4E2D}, "", L"\u00e9\u4e2d"},
        FileCase{"EmptyFile", {}, "", L""}),
    [](const testing::TestParamInfo<FileCase>& info) { return std::string(info.param.name); });

TEST_F(StrtokTest, MissingFileIsReportedOnceAndReadsAsEmpty) {
  RecordingMember member;
  // The open failure is reported through the process-wide error center, so a recording member is
  // attached around the reads.
  ERRMSG_Quenmark::ProcessErrMsgCenter().Attach(&member);
  std::string path = testing::TempDir() + "no_such_dir/missing.lang";
  Strtok_Ptr<Strtok> tokenizer;
  tokenizer->AttachUnicodeSource(new Unicode_File(path.c_str()));
  Tokens tokens = Read(*tokenizer, 3);
  // Detached before the checks, because an ASSERT that returns early would otherwise leave the
  // center holding a pointer to the member after it is destroyed.
  ERRMSG_Quenmark::ProcessErrMsgCenter().Detach(&member);

  // A file that cannot be opened reads as empty: end (3), then no source (2); its error is sent
  // once, as narrow text naming the path.
  EXPECT_EQ(tokens, (Tokens{{3, L""}, {2, L""}, {2, L""}}));
  ASSERT_EQ(member.narrow.size(), 1u);
  EXPECT_EQ(member.narrow[0], "Cannot open input file: " + path);
  EXPECT_TRUE(member.wide.empty());
}

TEST_F(StrtokTest, MultibyteSourceDecodesInTheCurrentLocale) {
  const char* text = "\xc3\xa9t\xc3\xa9]\xe2\x82\xac\xf0\x9f\x98\x80";  // "été]€😀"
  Strtok_Ptr<Strtok> tokenizer;
  tokenizer->SetDelimiters(L"]");

  // In "C" the very first byte is above 0x7F, so decoding fails at once with kind 4 and the source
  // is dropped.
  tokenizer->AttachAnsiSource(new MB_Src(text));
  EXPECT_EQ(Read(*tokenizer, 2), (Tokens{{4, L""}, {2, L""}})) << "\"C\" knows no byte above 0x7F";

  UseUtf8();
  tokenizer->AttachAnsiSource(new MB_Src(text));
  EXPECT_EQ(Read(*tokenizer, 4),
            (Tokens{{0, L"\u00e9t\u00e9"}, {1, L"]"}, {0, L"\u20ac\U0001F600"}, {3, L""}}));
}

TEST_F(StrtokTest, InvalidBytesDropTheRunAndEndTheSource) {
  UseUtf8();
  Strtok_Ptr<Strtok> tokenizer;
  tokenizer->SetDelimiters(L"]");
  tokenizer->AttachAnsiSource(
      new MB_Src("a]bc\xff"
                 "d"));
  // The run "bc" before the bad byte is not returned: kind 4 takes its place and the source ends,
  // so "d" is never read.
  EXPECT_EQ(Read(*tokenizer, 4), (Tokens{{0, L"a"}, {1, L"]"}, {4, L""}, {2, L""}}));

  tokenizer->AttachAnsiSource(new MB_Src("ok\xc3"));  // a lead byte right before the end
  // "ok" is dropped as well, because the run ends in the failed sequence.
  EXPECT_EQ(Read(*tokenizer, 2), (Tokens{{4, L""}, {2, L""}}));
}

TEST_F(StrtokTest, ChangingDelimitersDecodesAgainInTheNewLocale) {
  UseUtf8();
  Strtok_Ptr<Strtok> tokenizer;
  tokenizer->AttachAnsiSource(new MB_Src("\xc3\xa9"));
  ASSERT_NE(std::setlocale(LC_CTYPE, "C"), nullptr);
  // The source was attached in UTF-8 but the locale is now "C"; SetDelimiters decodes the current
  // character again, and in "C" its lead byte fails.
  tokenizer->SetDelimiters(L"]");
  EXPECT_EQ(Read(*tokenizer, 1), (Tokens{{4, L""}}));
}

// NextTokenMB converts each wide token to narrow text in the current locale; a token the locale
// cannot write comes back as kBadMultibyte with a null text.
TEST_F(StrtokTest, NextTokenMbConvertsEachToken) {
  Strtok_Ptr<Strtok> tokenizer;
  tokenizer->SetDelimiters(L"\u00e9");
  tokenizer->AttachUnicodeSource(new Unicode_Src(L"ab\u00e9"));
  Strtok_MB first = tokenizer->NextTokenMB();
  EXPECT_EQ(first.kind, kText);
  EXPECT_STREQ(first.text.get(), "ab");
  Strtok_MB delimiter = tokenizer->NextTokenMB();
  EXPECT_EQ(delimiter.kind, kBadMultibyte) << "\"C\" cannot write U+00E9";
  EXPECT_EQ(delimiter.text.get(), nullptr);

  UseUtf8();
  // Each euro sign becomes three bytes, so the four-character run becomes 12 narrow bytes.
  tokenizer->AttachUnicodeSource(new Unicode_Src(L"\u20ac\u20ac\u20ac\u20ac\u00e9x"));
  Strtok_MB euros = tokenizer->NextTokenMB();
  EXPECT_EQ(euros.kind, kText);
  EXPECT_STREQ(euros.text.get(), "\xe2\x82\xac\xe2\x82\xac\xe2\x82\xac\xe2\x82\xac");
  Strtok_MB accent = tokenizer->NextTokenMB();
  EXPECT_EQ(accent.kind, kDelimiter);
  EXPECT_STREQ(accent.text.get(), "\xc3\xa9");
  EXPECT_STREQ(tokenizer->NextTokenMB().text.get(), "x");
  Strtok_MB end = tokenizer->NextTokenMB();
  EXPECT_EQ(end.kind, kEnd);
  EXPECT_EQ(end.text.get(), nullptr);
}

namespace {
// Shared by both directions: for WideToNarrow, wide is the input and narrow the expected output;
// for NarrowToWide the roles swap, and a null expected side means a null array.
struct ConversionCase {
  const char* name;
  bool utf8;
  const wchar_t* wide;  // WCtoMB input
  const char* narrow;   // its expected narrow text (null: empty)
  int kind;
};
void PrintTo(const ConversionCase& c, std::ostream* os) { *os << c.name; }

class WideToNarrow : public StrtokTest, public testing::WithParamInterface<ConversionCase> {};
class NarrowToWide : public StrtokTest, public testing::WithParamInterface<ConversionCase> {};

std::string CaseName(const testing::TestParamInfo<ConversionCase>& info) { return info.param.name; }
}  // namespace

TEST_P(WideToNarrow, ConvertsTheWholeText) {
  if (GetParam().utf8) UseUtf8();
  Strtok_MB result = WCtoMB(GetParam().wide);
  EXPECT_EQ(result.kind, GetParam().kind);
  // A null expected text means the result must hold no array at all, not an empty string.
  if (GetParam().narrow == nullptr) {
    EXPECT_EQ(result.text.get(), nullptr);
  } else {
    EXPECT_STREQ(result.text.get(), GetParam().narrow);
  }
}

// Empty and null inputs both give the end kind 3 with no array; a character "C" cannot write, or a
// lone surrogate in UTF-8, gives 4.
INSTANTIATE_TEST_SUITE_P(
    Cases, WideToNarrow,
    testing::Values(ConversionCase{"Ascii", false, L"[tag] \"x\"\n", "[tag] \"x\"\n", 0},
                    ConversionCase{"Empty", false, L"", nullptr, 3},
                    ConversionCase{"Null", false, nullptr, nullptr, 3},
                    ConversionCase{"OutsideCIsAFailure", false, L"caf\u00e9", nullptr, 4},
                    ConversionCase{"Utf8TwoBytes", true, L"caf\u00e9", "caf\xc3\xa9", 0},
                    ConversionCase{"Utf8ThreeBytesEach", true, L"\u20ac\u20ac\u20ac\u20ac\u20ac",
                                   "\xe2\x82\xac\xe2\x82\xac\xe2\x82\xac\xe2\x82\xac\xe2\x82\xac",
                                   0},
                    ConversionCase{"Utf8FourBytes", true, L"\U0001F600", "\xf0\x9f\x98\x80", 0},
                    ConversionCase{"Utf8LoneSurrogateFails", true, L"a\xD800", nullptr, 4}),
    CaseName);

TEST_P(NarrowToWide, DecodesTheWholeText) {
  if (GetParam().utf8) UseUtf8();
  Strtok_Unicode result = MBtoWC(GetParam().narrow);
  EXPECT_EQ(result.kind, GetParam().kind);
  if (GetParam().wide == nullptr) {
    EXPECT_EQ(result.text.get(), nullptr);
  } else {
    ASSERT_NE(result.text.get(), nullptr);
    EXPECT_EQ(std::wstring(result.text.get()), GetParam().wide);
  }
}

// The Ascii case reuses a locale name as plain text; an empty input gives 3, while a lead byte
// with no continuation or the byte 0xFF fails with 4 in UTF-8.
INSTANTIATE_TEST_SUITE_P(
    Cases, NarrowToWide,
    testing::Values(ConversionCase{"Ascii", false, L"C.UTF-8", "C.UTF-8", 0},
                    ConversionCase{"Empty", false, nullptr, "", 3},
                    ConversionCase{"HighByteFailsInC", false, nullptr, "caf\xc3\xa9", 4},
                    ConversionCase{"Utf8", true, L"caf\u00e9 \u20ac\U0001F600",
                                   "caf\xc3\xa9 \xe2\x82\xac\xf0\x9f\x98\x80", 0},
                    ConversionCase{"LeadByteBeforeTheEnd", true, nullptr, "abc\xc3", 4},
                    ConversionCase{"InvalidByte", true, nullptr, "\xff", 4}),
    CaseName);
