/*
 * Tests the UTF-8 and UTF-16 conversion routines against tables of labelled cases. Well-formed
 * text must round-trip in both directions, including the code points that border the surrogate
 * range and embedded zeros. Ill-formed input in either encoding must become U+FFFD, and UTF-8
 * decoding must replace each maximal invalid subpart with exactly one such character. Further
 * tests push every scalar value through in bulk, check little-endian byte packing and check where
 * DecodeUtf8 leaves the position after one sequence.
 */
#include "foundation/utf16.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The label identifies the case in failure messages, since the loops share one assertion.
struct Case {
  const char* label;
  std::u16string utf16;
  std::string utf8;
};

TEST(Utf16, WellFormedTextConvertsBothWays) {
  const std::vector<Case> cases = {
      {"empty", u"", ""},
      {"ascii with separators", u"M1\\metadata/a.TXT", "M1\\metadata/a.TXT"},
      {"two-byte", u"\u00E9t\u00E9", "\xC3\xA9t\xC3\xA9"},
      {"three-byte", u"\u4E2D\u6587", "\xE4\xB8\xAD\xE6\x96\x87"},
      {"last BMP before surrogates", u"\uD7FF", "\xED\x9F\xBF"},
      {"first BMP after surrogates", u"\uE000", "\xEE\x80\x80"},
      {"surrogate pair", u"\U0001F600", "\xF0\x9F\x98\x80"},
      {"highest code point", u"\U0010FFFF", "\xF4\x8F\xBF\xBF"},
      {"embedded zero", std::u16string(u"a\0b", 3), std::string("a\0b", 3)},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Utf16ToUtf8(c.utf16), c.utf8) << c.label;
    EXPECT_EQ(Utf8ToUtf16(c.utf8), c.utf16) << c.label;
  }
}

TEST(Utf16, LoneSurrogatesBecomeReplacementCharacters) {
  const std::string fffd = "\xEF\xBF\xBD";
  // A high surrogate pairs only with the unit directly after it; in "two highs then low" the first
  // high is alone and the second forms a valid pair.
  const std::vector<Case> cases = {
      {"high at end", u"a\xD83D", "a" + fffd},
      {"low alone",
       u"\xDE00"
       u"b",
       fffd + "b"},
      {"high then letter",
       u"\xD83D"
       u"x",
       fffd + "x"},
      {"reversed pair", u"\xDE00\xD83D", fffd + fffd},
      {"two highs then low", u"\xD83D\xD83D\xDE00", fffd + "\xF0\x9F\x98\x80"},
  };
  for (const Case& c : cases) EXPECT_EQ(Utf16ToUtf8(c.utf16), c.utf8) << c.label;
}

TEST(Utf16, MalformedUtf8GivesOneReplacementPerMaximalSubpart) {
  const std::u16string r = u"\uFFFD";
  // The count of r follows the decoder. A lead that cannot start a sequence, or a bad following
  // byte, ends the attempt, and each remaining byte is judged again as a new start. For example,
  // C0 is not a valid lead and AF is then a stray continuation, giving two replacements.
  const std::vector<Case> cases = {
      {"stray continuation", r + u"A",
       "\x80"
       "A"},
      {"overlong slash", r + r, "\xC0\xAF"},
      {"overlong three-byte", r + r + r, "\xE0\x80\x80"},
      {"encoded surrogate", r + r + r, "\xED\xA0\x80"},
      {"above U+10FFFF", r + r + r + r, "\xF4\x90\x80\x80"},
      {"invalid lead F5", r + u"z", "\xF5z"},
      {"truncated at end", u"a" + r, "a\xE4\xB8"},
      {"truncated before ascii", r + u"A",
       "\xE4\xB8"
       "A"},
      {"truncated four-byte then valid", r + u"\u00E9", "\xF0\x9F\x98\xC3\xA9"},
  };
  for (const Case& c : cases) EXPECT_EQ(Utf8ToUtf16(c.utf8), c.utf16) << c.label;
}

TEST(Utf16, EveryScalarValueSurvivesTheRoundTrip) {
  std::u16string all;
  // Builds every scalar value in order, skipping the surrogate range and encoding supplementary
  // values as surrogate pairs.
  for (char32_t cp = 0; cp <= 0x10FFFF; ++cp) {
    if (cp >= 0xD800 && cp <= 0xDFFF) continue;
    if (cp < 0x10000) {
      all.push_back(static_cast<char16_t>(cp));
    } else {
      all.push_back(static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10)));
      all.push_back(static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF)));
    }
  }
  const std::string utf8 = Utf16ToUtf8(all);
  // 128 one-byte, 1920 two-byte, 61440 three-byte and 1048576 four-byte scalar values.
  EXPECT_EQ(utf8.size(), 128u + 1920u * 2 + 61440u * 3 + 1048576u * 4);
  EXPECT_EQ(Utf8ToUtf16(utf8), all);
}

TEST(Utf16, LittleEndianBytesAndUnits) {
  // Each unit is two bytes, low byte first; the last four bytes are the surrogate pair for
  // U+1F600.
  const std::vector<std::uint8_t> bytes = {0x41, 0x00, 0x2D, 0x4E, 0x3D, 0xD8, 0x00, 0xDE};
  const std::u16string units = Utf16LeBytesToUnits(bytes.data(), bytes.size());
  EXPECT_EQ(units, u"A\u4E2D\U0001F600");
  EXPECT_EQ(Utf16UnitsToLeBytes(units), std::string(bytes.begin(), bytes.end()));

  // A dangling odd byte is not a unit.
  const std::vector<std::uint8_t> odd = {0x61, 0x00, 0x62};
  EXPECT_EQ(Utf16LeBytesToUnits(odd.data(), odd.size()), u"a");
  EXPECT_EQ(Utf16LeBytesToUnits(nullptr, 0), u"");
}

TEST(Utf16, NonCharactersAreTextLikeAnyOther) {
  const std::vector<Case> cases = {
      {"U+FFFE", u"\uFFFE", "\xEF\xBF\xBE"},
      {"U+FFFF", u"\uFFFF", "\xEF\xBF\xBF"},
      {"U+FDD0", u"\uFDD0", "\xEF\xB7\x90"},
      {"U+10FFFE", u"\U0010FFFE", "\xF4\x8F\xBF\xBE"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Utf16ToUtf8(c.utf16), c.utf8) << c.label;
    EXPECT_EQ(Utf8ToUtf16(c.utf8), c.utf16) << c.label;
  }
}

TEST(Utf16, CodePointsThatNoUtf8TextHoldsAreWrittenAsReplacement) {
  // Wide texts (32-bit wchar_t) may hold any value; UTF-8 may not.
  const std::string fffd = "\xEF\xBF\xBD";
  for (char32_t cp :
       {char32_t{0xD800}, char32_t{0xDFFF}, char32_t{0x110000}, char32_t{0xFFFFFFFF}}) {
    // out starts non-empty to show that AppendUtf8 appends rather than overwrites.
    std::string out = "x";
    AppendUtf8(out, cp);
    EXPECT_EQ(out, "x" + fffd) << std::hex << static_cast<unsigned long>(cp);
  }
  std::string out;
  AppendUtf8(out, 0x10FFFF);
  EXPECT_EQ(out, "\xF4\x8F\xBF\xBF");
}

TEST(Utf16, DecodeTellsMalformedSequencesApartAndSkipsTheirMaximalSubpart) {
  // next is where pos must stand after one call: past a valid sequence, or past the maximal
  // subpart of a broken one.
  const struct {
    const char* label;
    std::string text;
    bool ok;
    char32_t codePoint;
    std::size_t next;
  } cases[] = {
      {"ascii", "Ab", true, U'A', 1},
      {"two-byte", "\xC3\xA9!", true, 0xE9, 2},
      {"four-byte", "\xF0\x9F\x98\x80", true, 0x1F600, 4},
      {"stray continuation", "\x80x", false, kReplacementChar, 1},
      {"overlong", "\xC0\xAF", false, kReplacementChar, 1},
      {"encoded surrogate", "\xED\xA0\x80", false, kReplacementChar, 1},
      {"above U+10FFFF", "\xF4\x90\x80\x80", false, kReplacementChar, 1},
      {"truncated at end", "\xE4\xB8", false, kReplacementChar, 2},
      {"truncated before ascii", "\xF0\x9F\x98z", false, kReplacementChar, 3},
  };
  for (const auto& c : cases) {
    // pos starts at 0, so each case decodes only its first sequence.
    std::size_t pos = 0;
    char32_t cp = 0;
    EXPECT_EQ(DecodeUtf8(c.text, &pos, &cp), c.ok) << c.label;
    EXPECT_EQ(cp, c.codePoint) << c.label;
    EXPECT_EQ(pos, c.next) << c.label;
  }
}

}  // namespace
