#include "dataset/number_text.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <system_error>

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
  const auto result =
      std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value), std::chars_format::scientific, 14);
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
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 6);
  std::string text(buffer, result.ptr);
  for (char& c : text) {
    if (c == '.') c = decimalSeparator;
  }
  return text;
}
