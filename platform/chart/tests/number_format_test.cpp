/*
 * Checks the chart's number formatting against fixed expected strings: FormatPicture with named
 * picture patterns and a chosen decimal separator, FormatGeneral choosing between plain and
 * exponent notation for a count of significant digits, and FormatFixed with a set number of
 * decimals. Each table row is formatted and compared, and the failure message names the value (and
 * the pattern) so that a broken row can be found.
 */
#include "platform/chart/number_format.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace chart {
namespace {

// One FormatPicture row: the value, the pattern, the decimal separator as a Latin-1 character, and
// the exact text expected.
struct PictureCase {
  double value;
  const char* pattern;
  char separator;
  const char* expected;
};

TEST(FormatPicture, ReadsEachNamedPattern) {
  // The rows pin rounding (0.126 gives "0.13", 99.6 gives "100"), grouping that switches to '.'
  // when the separator is ',' ("1.234.567,0"), and -0.0001 printing as "0.0" with no minus sign.
  const PictureCase cases[] = {
      {1234.5, kFormatTwoDecimals, '.', "1,234.5"},
      {0.25, kFormatTwoDecimals, '.', "0.25"},
      {1.0, kFormatTwoDecimals, '.', "1.0"},
      {0.1, kFormatTwoDecimals, '.', "0.1"},
      {0.126, kFormatTwoDecimals, '.', "0.13"},
      {1234567.0, kFormatTwoDecimals, ',', "1.234.567,0"},
      {0.1, kFormatOneDecimal, '.', "0.1"},
      {1234.0, kFormatOneDecimal, '.', "1234.0"},
      {0.45, kFormatThreeDecimals, '.', "0.450"},
      {0.4524, kFormatThreeDecimals, ',', "0,452"},
      {0.3, kFormatCct, '.', "0.300"},
      {1234.56789, kFormatCct, '.', "1,234.568"},
      {85, kFormatInteger, '.', "85"},
      {1000, kFormatInteger, '.', "1,000"},
      {99.6, kFormatInteger, '.', "100"},
      {-1234, kFormatInteger, '.', "-1,234"},
      {-0.0001, kFormatOneDecimal, '.', "0.0"},
      {0.5, "#.##", '.', ".5"},
      {0, "#.##", '.', "0"},
  };
  for (const PictureCase& c : cases) {
    EXPECT_EQ(FormatPicture(c.value, QString::fromLatin1(c.pattern), QLatin1Char(c.separator)),
              QString::fromLatin1(c.expected))
        << c.value << " " << c.pattern;
  }
}

// These calls leave out the separator, so they use the default; values that are not finite come
// out as names, not digits.
TEST(FormatPicture, NotFiniteValuesHaveNames) {
  EXPECT_EQ(FormatPicture(std::nan(""), kFormatInteger), "NAN");
  EXPECT_EQ(FormatPicture(std::numeric_limits<double>::infinity(), kFormatInteger), "INF");
  EXPECT_EQ(FormatPicture(-std::numeric_limits<double>::infinity(), kFormatInteger), "-INF");
}

struct GeneralCase {
  double value;
  int digits;
  const char* expected;
};

// The digit count acts as significant digits: 12345.678 at 5 becomes "12346", while 123456 at 5
// becomes "1.2346E5". Likewise 0.00001234 still prints plainly, but 0.000001234 turns into
// "1.234E-6".
TEST(FormatGeneral, PicksTheShorterNotation) {
  const GeneralCase cases[] = {
      {555, 4, "555"},
      {555.4, 4, "555.4"},
      {0.123456, 3, "0.123"},
      {0.5, 3, "0.5"},
      {12345.678, 5, "12346"},
      {123456, 5, "1.2346E5"},
      {0.00001234, 4, "0.00001234"},
      {0.000001234, 4, "1.234E-6"},
      {9.9999, 3, "10"},
      {-0.25, 4, "-0.25"},
      {0, 4, "0"},
      {0.3127, 4, "0.3127"},
  };
  for (const GeneralCase& c : cases) {
    EXPECT_EQ(FormatGeneral(c.value, c.digits), QString::fromLatin1(c.expected)) << c.value;
  }
  EXPECT_EQ(FormatGeneral(0.25, 4, QLatin1Char(',')), "0,25");
}

// Short numbers keep one decimal (97.46 rounds to "97.5"), but 123456 comes out as "1.235E5", and
// NaN is named as in FormatPicture.
TEST(FormatFixed, OneDecimalAndScientificForLongIntegers) {
  EXPECT_EQ(FormatFixed(-5.2, 4, 1), "-5.2");
  EXPECT_EQ(FormatFixed(100, 4, 1), "100.0");
  EXPECT_EQ(FormatFixed(97.46, 4, 1), "97.5");
  EXPECT_EQ(FormatFixed(123456, 4, 1), "1.235E5");
  EXPECT_EQ(FormatFixed(std::nan(""), 4, 1), "NAN");
}

}  // namespace
}  // namespace chart
