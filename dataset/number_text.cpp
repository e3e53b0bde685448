#include "dataset/number_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <system_error>

#include "colour/color_result.h"
#include "dataset/limits.h"

namespace {

bool IsBlankOrControl(char32_t c) { return c <= 0x20 || c == 0x7F; }

// Checks the grammar of ReadNumber on the trimmed text and converts it. Characters arrive as
// code points so that the narrow and the wide forms share one rule.
template <typename Char>
bool ReadNumberImpl(std::basic_string_view<Char> text, char separator, double* value) {
  size_t begin = 0;
  size_t end = text.size();
  while (begin < end && IsBlankOrControl(static_cast<char32_t>(text[begin]))) ++begin;
  while (end > begin && IsBlankOrControl(static_cast<char32_t>(text[end - 1]))) --end;
  if (begin == end || end - begin > 400) return false;

  // The number in the form from_chars reads: "." as separator, no leading "+".
  std::string plain;
  plain.reserve(end - begin);
  size_t i = begin;
  auto at = [&](size_t k) { return static_cast<char32_t>(text[k]); };
  auto isDigit = [](char32_t c) { return c >= U'0' && c <= U'9'; };
  if (at(i) == U'+' || at(i) == U'-') {
    if (at(i) == U'-') plain += '-';
    ++i;
  }
  int mantissaDigits = 0;
  while (i < end && isDigit(at(i))) {
    plain += static_cast<char>(at(i++));
    ++mantissaDigits;
  }
  if (i < end && at(i) == static_cast<char32_t>(static_cast<unsigned char>(separator))) {
    plain += '.';
    ++i;
    while (i < end && isDigit(at(i))) {
      plain += static_cast<char>(at(i++));
      ++mantissaDigits;
    }
  }
  if (mantissaDigits == 0) return false;
  if (i < end && (at(i) == U'e' || at(i) == U'E')) {
    plain += 'e';
    ++i;
    if (i < end && (at(i) == U'+' || at(i) == U'-')) {
      if (at(i) == U'-') plain += '-';
      ++i;
    }
    int exponentDigits = 0;
    while (i < end && isDigit(at(i))) {
      plain += static_cast<char>(at(i++));
      ++exponentDigits;
    }
    if (exponentDigits == 0) return false;
  }
  if (i != end) return false;

  double parsed = 0.0;
  const auto result = std::from_chars(plain.data(), plain.data() + plain.size(), parsed);
  if (result.ec != std::errc() || result.ptr != plain.data() + plain.size()) return false;
  if (!std::isfinite(parsed)) return false;
  *value = parsed;
  return true;
}

template <typename Char>
std::basic_string<Char> ReplaceFirstDotAndDoubleDot(std::basic_string<Char> text, char separator) {
  const auto dot = text.find(static_cast<Char>('.'));
  if (dot != std::basic_string<Char>::npos) text[dot] = static_cast<Char>(separator);
  const Char doubleDot[] = {static_cast<Char>('.'), static_cast<Char>('.'), 0};
  const auto twice = text.find(doubleDot);
  if (twice != std::basic_string<Char>::npos) text.erase(twice, 1);
  return text;
}

}  // namespace

bool ReadNumber(std::string_view text, char decimalSeparator, double* value) {
  return ReadNumberImpl(text, decimalSeparator, value);
}

bool ReadNumber(std::u16string_view text, char decimalSeparator, double* value) {
  return ReadNumberImpl(text, decimalSeparator, value);
}

double ReadNumberOr(std::string_view text, char decimalSeparator, double fallback) {
  double value = fallback;
  return ReadNumber(text, decimalSeparator, &value) ? value : fallback;
}

double ReadNumberOr(std::u16string_view text, char decimalSeparator, double fallback) {
  double value = fallback;
  return ReadNumber(text, decimalSeparator, &value) ? value : fallback;
}

std::string NormalizeDecimal(std::string_view text, char decimalSeparator) {
  size_t begin = 0;
  size_t end = text.size();
  while (begin < end && IsBlankOrControl(static_cast<unsigned char>(text[begin]))) ++begin;
  while (end > begin && IsBlankOrControl(static_cast<unsigned char>(text[end - 1]))) --end;
  return ReplaceFirstDotAndDoubleDot(std::string(text.substr(begin, end - begin)),
                                     decimalSeparator);
}

std::u16string NormalizeDecimal(std::u16string_view text, char decimalSeparator) {
  return ReplaceFirstDotAndDoubleDot(std::u16string(text), decimalSeparator);
}

std::string FormatGeneral15(double value, char decimalSeparator) {
  if (std::isnan(value)) return "NAN";
  if (std::isinf(value)) return value > 0 ? "INF" : "-INF";
  if (value == 0.0) return "0";

  // Fifteen significant digits: one before the point and fourteen after, in scientific form.
  char buffer[64];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value),
                                    std::chars_format::scientific, 14);
  const std::string_view scientific(buffer, static_cast<size_t>(result.ptr - buffer));
  const size_t ePos = scientific.find('e');
  std::string digits;
  digits += scientific[0];
  digits += scientific.substr(2, ePos - 2);
  int exponent = 0;
  std::from_chars(scientific.data() + ePos + (scientific[ePos + 1] == '+' ? 2 : 1),
                  scientific.data() + scientific.size(), exponent);
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();

  std::string text = value < 0 ? "-" : "";
  if (exponent >= -5 && exponent < 15) {
    if (exponent >= 0) {
      const size_t intDigits = static_cast<size_t>(exponent) + 1;
      if (digits.size() <= intDigits) {
        text += digits;
        text.append(intDigits - digits.size(), '0');
      } else {
        text += digits.substr(0, intDigits);
        text += decimalSeparator;
        text += digits.substr(intDigits);
      }
    } else {
      text += '0';
      text += decimalSeparator;
      text.append(static_cast<size_t>(-exponent - 1), '0');
      text += digits;
    }
    return text;
  }
  text += digits[0];
  if (digits.size() > 1) {
    text += decimalSeparator;
    text += digits.substr(1);
  }
  text += 'E';
  text += std::to_string(exponent);
  return text;
}

std::string FormatGeneral6(double value, char decimalSeparator) {
  char buffer[64];
  const auto result =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 6);
  std::string text(buffer, result.ptr);
  for (char& c : text) {
    if (c == '.') c = decimalSeparator;
  }
  return text;
}

namespace {

// Enough fractional digits to write any float exactly: the smallest one is 2^-149.
constexpr int kExactFloatDecimals = 149;
constexpr int kFastDecimals = 12;
// clang-format off
constexpr double kPowersOfTen[kFastDecimals + 1] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5, 1e6,
                                                     1e7, 1e8, 1e9, 1e10, 1e11, 1e12};
// clang-format on
// Scaled values below this fit an unsigned 64-bit integer with room for the rounding step.
constexpr double kFastLimit = 1e18;

// Adds one unit in the last place of a string of decimal digits; true when it carried out of the
// first digit ("999" becomes "000").
bool IncrementDigits(std::string* digits) {
  for (size_t i = digits->size(); i-- > 0;) {
    if ((*digits)[i] != '9') {
      ++(*digits)[i];
      return false;
    }
    (*digits)[i] = '0';
  }
  return true;
}

// The value's digits rounded half away from zero after `keep` digits; the dropped digits are
// exact, so the first of them decides ("5" and anything after it is at least half).
void RoundDigits(std::string* digits, size_t keep, bool* carried) {
  *carried = false;
  if (digits->size() <= keep) {
    digits->append(keep - digits->size(), '0');
    return;
  }
  const bool up = (*digits)[keep] >= '5';
  digits->resize(keep);
  if (up) *carried = IncrementDigits(digits);
}

}  // namespace

std::string FormatValue(float value, int decimals, int digits, char decimalSeparator) {
  if (value == kMissingValue) return {};
  if (std::isnan(value)) return "NAN";
  if (std::isinf(value)) return value > 0 ? "INF" : "-INF";
  decimals = std::clamp(decimals, 0, kExactFloatDecimals);
  const int significant = std::max(decimals + digits, 1);

  // Fast path: a float has 24 significant bits and 10^d = 2^d 5^d with 5^d below 2^28 for
  // d <= 12, so |v| x 10^d is exact in a double and the rounding below decides on the exact value.
  if (decimals <= kFastDecimals) {
    const double scaled = std::fabs(static_cast<double>(value)) * kPowersOfTen[decimals];
    if (scaled < kFastLimit) {
      const double whole = std::floor(scaled);
      auto units = static_cast<std::uint64_t>(whole);
      if (scaled - whole >= 0.5) ++units;
      const std::uint64_t unit = static_cast<std::uint64_t>(kPowersOfTen[decimals]);
      const std::uint64_t integer = units / unit;
      char intText[24];
      const auto intEnd = std::to_chars(intText, intText + sizeof intText, integer).ptr;
      if (intEnd - intText <= significant) {
        std::string text = value < 0 && units != 0 ? "-" : "";
        text.append(intText, intEnd);
        if (decimals > 0) {
          char fracText[24];
          const auto fracEnd =
              std::to_chars(fracText, fracText + sizeof fracText, units % unit).ptr;
          text += decimalSeparator;
          text.append(static_cast<size_t>(decimals - (fracEnd - fracText)), '0');
          text.append(fracText, fracEnd);
        }
        return text;
      }
    }
  }

  // The exact decimal expansion of the float: integer digits, then its fractional digits.
  char buffer[256];
  const auto result =
      std::to_chars(buffer, buffer + sizeof buffer, std::fabs(static_cast<double>(value)),
                    std::chars_format::fixed, kExactFloatDecimals);
  const std::string_view exact(buffer, static_cast<size_t>(result.ptr - buffer));
  const size_t point = exact.find('.');
  std::string intPart(exact.substr(0, point));
  const std::string fraction(exact.substr(point + 1));

  // Fixed point with `decimals` places.
  std::string all = intPart + fraction;
  bool carried = false;
  RoundDigits(&all, intPart.size() + static_cast<size_t>(decimals), &carried);
  if (carried) all.insert(all.begin(), '1');
  const size_t intDigits = all.size() - static_cast<size_t>(decimals);
  std::string rounded = all.substr(0, intDigits);
  while (rounded.size() > 1 && rounded.front() == '0') rounded.erase(rounded.begin());
  const bool isZero = all.find_first_not_of('0') == std::string::npos;
  const std::string sign = value < 0 && !isZero ? "-" : "";

  if (rounded.size() <= static_cast<size_t>(significant) || rounded == "0") {
    std::string text = sign + rounded;
    if (decimals > 0) {
      text += decimalSeparator;
      text += all.substr(intDigits);
    }
    return text;
  }

  // Too many integer digits: `significant` digits with an exponent, trailing zeros dropped.
  std::string mantissa = intPart + fraction;
  mantissa.erase(0, mantissa.find_first_not_of('0'));
  int exponent = static_cast<int>(intPart.size() - intPart.find_first_not_of('0')) - 1;
  RoundDigits(&mantissa, static_cast<size_t>(significant), &carried);
  if (carried) {
    mantissa.insert(mantissa.begin(), '1');
    mantissa.pop_back();
    ++exponent;
  }
  while (mantissa.size() > 1 && mantissa.back() == '0') mantissa.pop_back();
  std::string text = sign + mantissa.substr(0, 1);
  if (mantissa.size() > 1) {
    text += decimalSeparator;
    text += mantissa.substr(1);
  }
  text += 'E';
  text += std::to_string(exponent);
  return text;
}

ValueFormat ParamValueFormat(int paramId) {
  // Decimals and integer digits by ParamId, in the order of the result fields. Purity (43) is a
  // percentage up to 100: three digits, so that 64 % is not shown as "6E1".
  static constexpr ValueFormat kFormats[kParamCount] = {
      {4, 1}, {4, 1}, {0, 5}, {0, 3}, {0, 3}, {0, 8}, {1, 7}, {4, 3}, {4, 1}, {0, 4},  // 0..9
      {1, 4}, {1, 3}, {1, 3}, {1, 3}, {1, 3}, {1, 3}, {1, 3}, {1, 3},                  // R1..R8
      {1, 3}, {1, 3}, {1, 3}, {1, 3}, {1, 3}, {1, 3}, {1, 3},                          // R9..R15
      {1, 3}, {1, 3}, {1, 3}, {1, 3}, {1, 3}, {1, 3}, {1, 3}, {1, 3},                  // Q1..Q8
      {1, 3}, {1, 3}, {1, 3}, {1, 3}, {1, 3}, {1, 3}, {1, 3},                          // Q9..Q15
      {0, 3},                                                                          // Qa
      {4, 3}, {1, 3}, {0, 3}, {0, 3}, {2, 2}, {1, 5}, {1, 3}, {2, 3}, {2, 3},          // 41..49
      {0, 3}, {0, 3}, {0, 3}, {0, 3},                                                  // TM-30
      {0, 3}, {2, 1}, {0, 3},                                                          // flicker
  };
  if (paramId < 0 || paramId >= kParamCount) return {0, 3};
  return kFormats[paramId];
}
