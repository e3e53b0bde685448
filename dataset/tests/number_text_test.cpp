/*
 * Tests the routines that turn number text into doubles and doubles back into text. ReadNumber and
 * ReadNumberOr parse text that uses a given decimal separator, from narrow and UTF-16 strings.
 * NormalizeDecimal turns a dot into that separator so point-written text can be read.
 * FormatGeneral15, FormatGeneral6 and FormatValue write numbers as text. The read table runs
 * through both string widths, so the two overloads must agree case by case. The FormatValue cases
 * take decimals and digit counts from ParamValueFormat, so they depend on the format table checked
 * at the end.
 */
#include "dataset/number_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace {

// value is compared only when isNumber is true; the 0 in rejected cases is never checked.
struct ReadCase {
  const char* text;
  char separator;
  bool isNumber;
  double value;
};

// Blanks around the number, a sign, a bare leading or trailing separator and an exponent are
// accepted. Inner blanks, a second separator, hex, inf, nan, an overflowing "1e999" and a
// separator other than the one given are rejected.
const ReadCase kReadCases[] = {
    {"1.5", '.', true, 1.5},
    {"1,5", ',', true, 1.5},
    {"1.5", ',', false, 0},  // "." is not the separator: normalise first
    {"1,5", '.', false, 0},
    {" 2.5 ", '.', true, 2.5},
    {"\t-3e2\n", '.', true, -300},
    {"+7", '.', true, 7},
    {".5", '.', true, 0.5},
    {"5.", '.', true, 5},
    {"1E-3", '.', true, 0.001},
    {"-0,25e+1", ',', true, -2.5},
    {"1700000000", '.', true, 1700000000},
    {"", '.', false, 0},
    {"   ", '.', false, 0},
    {"-", '.', false, 0},
    {".", '.', false, 0},
    {"1.5x", '.', false, 0},
    {"x1.5", '.', false, 0},
    {"1 000", '.', false, 0},
    {"1.2.3", '.', false, 0},
    {"1e", '.', false, 0},
    {"e5", '.', false, 0},
    {"1e+", '.', false, 0},
    {"inf", '.', false, 0},
    {"nan", '.', false, 0},
    {"0x10", '.', false, 0},
    {"1e999", '.', false, 0},
    {"--1", '.', false, 0},
};

class ReadNumberTest : public ::testing::TestWithParam<ReadCase> {};

TEST_P(ReadNumberTest, NarrowAndWideAgree) {
  const ReadCase& c = GetParam();
  // The sentinel shows whether a failed read wrote to the output.
  double narrow = -12345;
  EXPECT_EQ(ReadNumber(std::string(c.text), c.separator, &narrow), c.isNumber);
  std::u16string wideText;
  // Widening each char gives the same ASCII text as UTF-16 code units, so both overloads see
  // identical input.
  for (const char* p = c.text; *p; ++p) wideText += static_cast<char16_t>(*p);
  double wide = -12345;
  EXPECT_EQ(ReadNumber(wideText, c.separator, &wide), c.isNumber);
  if (c.isNumber) {
    EXPECT_DOUBLE_EQ(narrow, c.value);
    EXPECT_DOUBLE_EQ(wide, c.value);
  } else {
    EXPECT_EQ(narrow, -12345) << "a failed read leaves the value alone";
    EXPECT_EQ(wide, -12345);
  }
}

INSTANTIATE_TEST_SUITE_P(Table, ReadNumberTest, ::testing::ValuesIn(kReadCases));

// Code units outside ASCII count neither as digits nor as separators, even when they look like
// them.
TEST(ReadNumber, WideTextOutsideAsciiIsNotANumber) {
  double value = 0;
  EXPECT_FALSE(ReadNumber(std::u16string(u"\uFF11"), '.', &value));  // fullwidth digit one
  EXPECT_FALSE(ReadNumber(std::u16string(u"1\u00B75"), '.', &value));
}

// The fallback comes back whenever the text is not a number, including empty text.
TEST(ReadNumberOr, GivesTheFallbackForText) {
  EXPECT_EQ(ReadNumberOr(std::string("abc"), '.', -999), -999);
  EXPECT_EQ(ReadNumberOr(std::string(""), '.', -999), -999);
  EXPECT_EQ(ReadNumberOr(std::string("4,5"), ',', -999), 4.5);
  EXPECT_EQ(ReadNumberOr(std::u16string(u"12"), '.', -999), 12);
}

// The narrow form strips blanks, tabs, carriage returns and newlines at both ends. It replaces
// only the first dot, and the cases show a doubled dot collapsing to one when the separator is a
// dot.
TEST(NormalizeDecimal, NarrowTrimsAndReplacesTheFirstDot) {
  EXPECT_EQ(NormalizeDecimal(std::string(" 3.25 "), ','), "3,25");
  EXPECT_EQ(NormalizeDecimal(std::string("\t\r3.25\r\n"), ','), "3,25");
  EXPECT_EQ(NormalizeDecimal(std::string("3.25"), '.'), "3.25");
  EXPECT_EQ(NormalizeDecimal(std::string("1..5"), '.'), "1.5");
  EXPECT_EQ(NormalizeDecimal(std::string("1,5"), ','), "1,5");  // a comma stays a comma
  EXPECT_EQ(NormalizeDecimal(std::string("1,5"), '.'), "1,5");
  EXPECT_EQ(NormalizeDecimal(std::string("1.2.3"), ','), "1,2.3");  // only the first dot
  EXPECT_EQ(NormalizeDecimal(std::string("a...b"), '.'), "a..b");   // one dot of the first ".."
  EXPECT_EQ(NormalizeDecimal(std::string(""), ','), "");
}

// The wide form replaces the dot the same way but keeps the surrounding blanks and leaves
// non-ASCII characters as they are.
TEST(NormalizeDecimal, WideKeepsTheBlanks) {
  EXPECT_EQ(NormalizeDecimal(std::u16string(u" 3.25 "), ','), u" 3,25 ");
  EXPECT_EQ(NormalizeDecimal(std::u16string(u"1..5"), '.'), u"1.5");
  EXPECT_EQ(NormalizeDecimal(std::u16string(u"Lamp 2.0 \u00B5"), ','), u"Lamp 2,0 \u00B5");
}

// The round trip holds for both separators, so normalised text always reads back under the
// separator it was made for.
TEST(NormalizeDecimal, MakesPointTextReadableWithEitherSeparator) {
  for (char separator : {'.', ','}) {
    double value = 0;
    EXPECT_TRUE(ReadNumber(NormalizeDecimal(std::string(" 12.75 "), separator), separator, &value));
    EXPECT_EQ(value, 12.75);
  }
}

struct Format15Case {
  double value;
  char separator;
  const char* text;
};

// clang-format off
const Format15Case kFormat15Cases[] = {
    {0.0, '.', "0"},
    {-0.0, '.', "0"},
    {23.5, '.', "23.5"},
    {23.5, ',', "23,5"},
    {100, '.', "100"},
    {-0.5, ',', "-0,5"},
    {1.0 / 3.0, '.', "0.333333333333333"},
    {2.0 / 3.0, '.', "0.666666666666667"},
    {0.1 + 0.2, '.', "0.3"},
    {static_cast<double>(23.1f), '.', "23.1000003814697"},  // a float widened, as the meter's values are
    {123456789012345.0, '.', "123456789012345"},
    {1e14, '.', "100000000000000"},
    {1e15, '.', "1E15"},
    {999999999999999.9, '.', "1E15"},  // rounds up into the exponent form
    {-1.5e20, '.', "-1.5E20"},
    {0.00001, '.', "0.00001"},
    {0.0000123, ',', "0,0000123"},
    {0.000001, '.', "1E-6"},
    {1.5e-7, ',', "1,5E-7"},
    {1e-300, '.', "1E-300"},
};
// clang-format on

class FormatGeneral15Test : public ::testing::TestWithParam<Format15Case> {};

// Output has up to 15 significant digits and no trailing zeros, and -0 is written as "0".
// Exponents from -5 to 14 are written plainly, others as mantissa, "E" and an unpadded exponent.
// For example, 999999999999999.9 rounds to 1E15 and so switches to the exponent form.
TEST_P(FormatGeneral15Test, Text) {
  const Format15Case& c = GetParam();
  EXPECT_EQ(FormatGeneral15(c.value, c.separator), c.text);
}

INSTANTIATE_TEST_SUITE_P(Table, FormatGeneral15Test, ::testing::ValuesIn(kFormat15Cases));

// Non-finite values become upper-case words, and negative infinity keeps its sign.
TEST(FormatGeneral15, SpecialValues) {
  EXPECT_EQ(FormatGeneral15(std::numeric_limits<double>::quiet_NaN(), '.'), "NAN");
  EXPECT_EQ(FormatGeneral15(std::numeric_limits<double>::infinity(), '.'), "INF");
  EXPECT_EQ(FormatGeneral15(-std::numeric_limits<double>::infinity(), '.'), "-INF");
}

TEST(FormatGeneral15, ReadsBackToTheSameFifteenDigits) {
  for (double value : {3.14159265358979, -2.718281828459045e-3, 6.02214076e23, 1e-5, 4.2e14}) {
    for (char separator : {'.', ','}) {
      const std::string text = FormatGeneral15(value, separator);
      double back = 0;
      ASSERT_TRUE(ReadNumber(text, separator, &back)) << text;
      // The tolerance of |value|·1e-14 allows for the digits lost by keeping only fifteen.
      EXPECT_NEAR(back, value, std::fabs(value) * 1e-14) << text;
    }
  }
}

// These cases match printf's %g: six significant digits, a lower-case e, a signed exponent of at
// least two digits, and the separator put in place of the dot.
TEST(FormatGeneral6, FollowsTheGeneralRuleWithTwoExponentDigits) {
  EXPECT_EQ(FormatGeneral6(380, '.'), "380");
  EXPECT_EQ(FormatGeneral6(0, '.'), "0");
  EXPECT_EQ(FormatGeneral6(0.0123456789, '.'), "0.0123457");
  EXPECT_EQ(FormatGeneral6(0.0001, '.'), "0.0001");
  EXPECT_EQ(FormatGeneral6(0.00001, '.'), "1e-05");
  EXPECT_EQ(FormatGeneral6(1234567, '.'), "1.23457e+06");
  EXPECT_EQ(FormatGeneral6(123456, '.'), "123456");
  EXPECT_EQ(FormatGeneral6(2.5, ','), "2,5");
  EXPECT_EQ(FormatGeneral6(-1.5e-7, ','), "-1,5e-07");
}

}  // namespace

namespace {

struct ValueCase {
  int paramId;
  float value;
  char separator;
  const char* text;
};

// Param 2 gives 0 decimals and 5 digits. 123456 has six integer digits, so it takes the exponent
// form "1.2346E5". 99999.5 rounds to 100000, which also has six digits and becomes "1E5". Negative
// values that round to zero lose their sign, as in "0.0000" and "0".
const ValueCase kValueCases[] = {
    {0, 0.31234f, '.', "0.3123"},
    {2, 123456.0f, '.', "1.2346E5"},
    {3, 82.5f, '.', "83"},
    {5, 512.5f, '.', "513"},
    {48, 0.125f, '.', "0.13"},
    {41, -0.0052f, '.', "-0.0052"},
    {41, -0.00004f, '.', "0.0000"},
    {5, 123456789.0f, '.', "1.2345679E8"},
    {0, -999.0f, '.', ""},
    {0, 0.31234f, ',', "0,3123"},
    {2, 123456.0f, ',', "1,2346E5"},
    {48, -0.125f, ',', "-0,13"},
    // Rounding decides on the float's exact value: 2.675 is 2.67499995... as a float.
    {45, 2.675f, '.', "2.67"},
    {45, 2.625f, '.', "2.63"},
    // Rounding can add the digit that tips a value into the exponent form.
    {2, 99999.5f, '.', "1E5"},
    {2, 99999.4f, '.', "99999"},
    {9, -1234.5f, '.', "-1235"},
    {3, -0.4f, '.', "0"},
    // Whatever a file puts into a row is shown as text.
    {0, std::numeric_limits<float>::quiet_NaN(), '.', "NAN"},
    {0, std::numeric_limits<float>::infinity(), '.', "INF"},
    {0, -std::numeric_limits<float>::infinity(), '.', "-INF"},
    {5, 3.4028235e38f, '.', "3.4028235E38"},
    {0, -3.4028235e38f, ',', "-3,4028E38"},
    {56, 1e-30f, '.', "0"},
    // Purity is a percentage: whole numbers up to 100, never the exponent form.
    {43, 63.97f, '.', "64"},
    {43, 100.0f, '.', "100"},
    {43, 9.5f, ',', "10"},
};

// A plain loop is used, so the streamed param id and value identify a failing row.
TEST(FormatValue, ByParameterFormat) {
  for (const ValueCase& c : kValueCases) {
    const ValueFormat format = ParamValueFormat(c.paramId);
    EXPECT_EQ(FormatValue(c.value, format.decimals, format.digits, c.separator), c.text)
        << c.paramId << " " << c.value;
  }
}

// Each row is paramId, decimals, digits. The rows also fix the answers for ids -1 and 57, which
// appear in no value case.
TEST(FormatValue, FormatTableEntries) {
  struct Entry {
    int paramId, decimals, digits;
  } entries[] = {{0, 4, 1},  {2, 0, 5},  {5, 0, 8},  {6, 1, 7},  {7, 4, 3},
                 {10, 1, 4}, {11, 1, 3}, {40, 0, 3}, {43, 0, 3}, {45, 2, 2},
                 {46, 1, 5}, {55, 2, 1}, {56, 0, 3}, {-1, 0, 3}, {57, 0, 3}};
  for (const Entry& e : entries) {
    EXPECT_EQ(ParamValueFormat(e.paramId).decimals, e.decimals) << e.paramId;
    EXPECT_EQ(ParamValueFormat(e.paramId).digits, e.digits) << e.paramId;
  }
}

}  // namespace
