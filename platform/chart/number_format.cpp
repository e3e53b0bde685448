/*
 * Turns doubles into display text in three ways: picture patterns, a count of significant digits,
 * or fixed decimals. Each path first sends NaN and infinities to NotFinite. It then prints the
 * magnitude with snprintf and splits the result at its '.'. Next it trims or pads the digit
 * strings. Join then assembles the sign, integer, caller's separator and fraction. The sign is
 * taken from the rounded digits, so a negative value that rounds to zero prints without "-".
 * FormatFixed falls back to FormatGeneral when the integer part is wider than the precision.
 */
#include "platform/chart/number_format.h"

#include <cmath>
#include <cstdio>
#include <string>

namespace chart {
namespace {

QString NotFinite(double value) {
  if (std::isnan(value)) return QStringLiteral("NAN");
  return value < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
}

// The '*' in the format takes precision, so every format passed here needs one '*' followed by one
// double conversion.
std::string Printf(const char* format, int precision, double value) {
  char buffer[400];
  std::snprintf(buffer, sizeof buffer, format, precision, value);
  return buffer;
}

// Decides the sign: "-0.00" must print as "0.00", so a value whose printed digits are all zero
// counts as unsigned.
bool AllZeroDigits(const std::string& text) {
  for (char c : text) {
    if (c >= '1' && c <= '9') return false;
  }
  return true;
}

// Drops zeros from the end but never shortens below keep characters; "500" with keep 1 becomes
// "5".
void TrimTrailingZeros(std::string* fraction, size_t keep) {
  while (fraction->size() > keep && fraction->back() == '0') fraction->pop_back();
}

// The separator is written only when there is a fraction, so no trailing separator can appear.
QString Join(bool negative, const std::string& integer, const std::string& fraction,
             QChar decimalSeparator) {
  QString out;
  if (negative) out += QLatin1Char('-');
  out += QString::fromLatin1(integer.c_str());
  if (!fraction.empty()) {
    out += decimalSeparator;
    out += QString::fromLatin1(fraction.c_str());
  }
  return out;
}

}  // namespace

QString FormatPicture(double value, const QString& pattern, QChar decimalSeparator) {
  if (!std::isfinite(value)) return NotFinite(value);
  const qsizetype point = pattern.indexOf(QLatin1Char('.'));
  const QString integerPattern = point < 0 ? pattern : pattern.left(point);
  const QString fractionPattern = point < 0 ? QString() : pattern.mid(point + 1);
  const bool grouped = integerPattern.contains(QLatin1Char(','));
  const int minimumIntegerDigits = static_cast<int>(integerPattern.count(QLatin1Char('0')));
  int mostDecimals = 0;
  int fewestDecimals = 0;
  // Only '0' and '#' count. For "0.0#" most is 2 and fewest is 1; for "#,##0.##0" both are 3,
  // because the last '0' is third.
  for (QChar c : fractionPattern) {
    if (c == QLatin1Char('0') || c == QLatin1Char('#')) {
      ++mostDecimals;
      if (c == QLatin1Char('0')) fewestDecimals = mostDecimals;
    }
  }

  const std::string digits = Printf("%.*f", mostDecimals, std::fabs(value));
  // A negative value that rounds to all zeros loses its sign.
  const bool negative = value < 0 && !AllZeroDigits(digits);
  const size_t dot = digits.find('.');
  std::string integer = digits.substr(0, dot);
  // With no decimals, "%.0f" prints no '.', so the fraction stays empty.
  std::string fraction = dot == std::string::npos ? std::string() : digits.substr(dot + 1);
  TrimTrailingZeros(&fraction, static_cast<size_t>(fewestDecimals));

  if (static_cast<int>(integer.size()) < minimumIntegerDigits) {
    integer =
        std::string(static_cast<size_t>(minimumIntegerDigits) - integer.size(), '0') + integer;
  }
  // A pattern without '0' before the point, such as "#.##", prints 0.25 as ".25".
  if (minimumIntegerDigits == 0 && integer == "0") integer.clear();

  // Groups of three are counted from the right. For "1234567" lead is 1, so separators go before
  // indexes 1 and 4: "1,234,567".
  if (grouped && integer.size() > 3) {
    const char separator = decimalSeparator == QLatin1Char(',') ? '.' : ',';
    std::string withGroups;
    const size_t lead = integer.size() % 3;
    for (size_t i = 0; i < integer.size(); ++i) {
      if (i != 0 && (i + 3 - lead) % 3 == 0) withGroups += separator;
      withGroups += integer[i];
    }
    integer = withGroups;
  }
  // A pattern such as "#" with a value rounding to 0 would otherwise print nothing.
  if (integer.empty() && fraction.empty()) integer.push_back('0');
  return Join(negative, integer, fraction, decimalSeparator);
}

QString FormatGeneral(double value, int digits, QChar decimalSeparator) {
  if (!std::isfinite(value)) return NotFinite(value);
  if (digits < 1) digits = 1;
  if (digits > 15) digits = 15;
  // -0.0 also compares equal here and prints "0".
  if (value == 0.0) return QStringLiteral("0");

  // The exponent after rounding to the wanted digits decides between the two notations.
  const std::string scientific = Printf("%.*e", digits - 1, std::fabs(value));
  const size_t e = scientific.find('e');
  // Rounding can raise the exponent: 99999 with 3 digits prints "1.00e+05", so the exponent is 5
  // and the scientific branch gives "1E5".
  const int exponent = std::stoi(scientific.substr(e + 1));
  const bool negative = value < 0;

  if (exponent < -5 || exponent >= digits) {
    std::string mantissa = scientific.substr(0, e);
    std::string integer = mantissa.substr(0, 1);
    std::string fraction = mantissa.size() > 2 ? mantissa.substr(2) : std::string();
    TrimTrailingZeros(&fraction, 0);
    return Join(negative, integer, fraction, decimalSeparator) + QLatin1Char('E') +
           QString::number(exponent);
  }
  // The decimals are never negative, because exponent is below digits here. For 0.0001234 with 4
  // digits, exponent is -4, giving 7 decimals and "0.0001234".
  const std::string plain = Printf("%.*f", digits - 1 - exponent, std::fabs(value));
  const size_t dot = plain.find('.');
  std::string integer = plain.substr(0, dot);
  std::string fraction = dot == std::string::npos ? std::string() : plain.substr(dot + 1);
  TrimTrailingZeros(&fraction, 0);
  return Join(negative && !AllZeroDigits(plain), integer, fraction, decimalSeparator);
}

QString FormatFixed(double value, int precision, int decimals, QChar decimalSeparator) {
  if (!std::isfinite(value)) return NotFinite(value);
  if (precision < 1) precision = 1;
  if (decimals < 0) decimals = 0;
  const std::string digits = Printf("%.*f", decimals, std::fabs(value));
  const size_t dot = digits.find('.');
  const std::string integer = digits.substr(0, dot);
  // For 123456.7 with precision 4, the six integer digits exceed 4, so the result is
  // FormatGeneral(…, 4), which is "1.235E5". The fraction below is not trimmed, so 100 with 1
  // decimal stays "100.0".
  if (static_cast<int>(integer.size()) > precision) {
    return FormatGeneral(value, precision, decimalSeparator);
  }
  const std::string fraction = dot == std::string::npos ? std::string() : digits.substr(dot + 1);
  return Join(value < 0 && !AllZeroDigits(digits), integer, fraction, decimalSeparator);
}

}  // namespace chart
