/*
 * Converts between UTF-16 code units, UTF-8 bytes and little-endian UTF-16 byte strings, replacing
 * anything ill-formed with U+FFFD. AppendUtf8 and AppendUtf16 each encode one code point.
 * Utf16ToUtf8 joins surrogate pairs before encoding them. Utf8ToUtf16 calls DecodeUtf8 repeatedly;
 * each call validates one sequence and advances the position.
 */
#include "foundation/utf16.h"

namespace {

bool IsHighSurrogate(char32_t u) { return u >= 0xD800 && u <= 0xDBFF; }
bool IsLowSurrogate(char32_t u) { return u >= 0xDC00 && u <= 0xDFFF; }

}  // namespace

// Chooses the length from the code point's range. Example: 0xE9 is below 0x800, so it gives
// 0xC0|(0xE9>>6) = 0xC3, then 0x80|(0xE9&0x3F) = 0xA9.
void AppendUtf8(std::string& out, char32_t cp) {
  // Values that UTF-8 cannot carry become U+FFFD, so the bytes written are always well-formed.
  if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = kReplacementChar;
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

// Example: U+1F600 minus 0x10000 is 0xF600; its top ten bits 0x3D and low ten bits 0x200 give
// units 0xD83D and 0xDE00.
void AppendUtf16(std::u16string& out, char32_t cp) {
  if (cp < 0x10000) {
    out.push_back(static_cast<char16_t>(cp));
  } else {
    cp -= 0x10000;
    out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
    out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
  }
}

std::u16string Utf16LeBytesToUnits(const std::uint8_t* bytes, std::size_t size) {
  std::u16string units;
  units.reserve(size / 2);
  // The test i + 1 < size drops a trailing odd byte instead of reading past the end.
  for (std::size_t i = 0; i + 1 < size; i += 2)
    units.push_back(static_cast<char16_t>(bytes[i] | (bytes[i + 1] << 8)));
  return units;
}

std::string Utf16UnitsToLeBytes(std::u16string_view units) {
  std::string bytes;
  bytes.reserve(units.size() * 2);
  for (char16_t u : units) {
    bytes.push_back(static_cast<char>(u & 0xFF));
    bytes.push_back(static_cast<char>(u >> 8));
  }
  return bytes;
}

std::string Utf16ToUtf8(std::u16string_view units) {
  std::string out;
  // Reserves one byte per unit as a first guess; the string grows for wider characters.
  out.reserve(units.size());
  for (std::size_t i = 0; i < units.size(); ++i) {
    char32_t u = units[i];
    // A pair is joined only when a low surrogate follows directly; the bounds test keeps a
    // trailing high surrogate from reading past the end.
    if (IsHighSurrogate(u) && i + 1 < units.size() && IsLowSurrogate(units[i + 1])) {
      char32_t low = units[++i];
      AppendUtf8(out, 0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00));
    } else {
      AppendUtf8(out, u);  // a lone surrogate becomes U+FFFD there
    }
  }
  return out;
}

// Needs *pos < text.size(), because text[i] is read without a check. Stores the decoded code
// point, or U+FFFD, and moves *pos past what was consumed.
bool DecodeUtf8(std::string_view text, std::size_t* pos, char32_t* codePoint) {
  const std::size_t n = text.size();
  const std::size_t i = *pos;
  const unsigned char lead = static_cast<unsigned char>(text[i]);
  if (lead < 0x80) {
    *codePoint = lead;
    *pos = i + 1;
    return true;
  }
  // Sequence length and the allowed range of the second byte (which rules out overlong forms,
  // surrogates and values above U+10FFFF), as in the Unicode standard's table of well-formed
  // UTF-8 byte sequences.
  std::size_t length = 0;
  unsigned char lo = 0x80, hi = 0xBF;
  char32_t cp = 0;
  // C0 and C1 fall through to the error branch, because they could only start overlong two-byte
  // forms.
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    cp = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    cp = lead & 0x0F;
    if (lead == 0xE0) lo = 0xA0;
    if (lead == 0xED) hi = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    cp = lead & 0x07;
    if (lead == 0xF0) lo = 0x90;
    if (lead == 0xF4) hi = 0x8F;
  } else {
    *codePoint = kReplacementChar;
    *pos = i + 1;
    return false;
  }
  std::size_t taken = 1;
  bool ok = true;
  for (; taken < length; ++taken) {
    if (i + taken >= n) {
      ok = false;
      break;
    }
    const unsigned char c = static_cast<unsigned char>(text[i + taken]);
    const unsigned char min = taken == 1 ? lo : 0x80;
    const unsigned char max = taken == 1 ? hi : 0xBF;
    // On a bad byte the loop stops with taken at that byte, so it is not consumed and the next
    // call judges it as a new start. Example: E4 B8 41 consumes two bytes and leaves 41 to decode
    // as A.
    if (c < min || c > max) {
      ok = false;
      break;
    }
    cp = (cp << 6) | (c & 0x3F);
  }
  *codePoint = ok ? cp : kReplacementChar;
  *pos = i + taken;
  return ok;
}

std::u16string Utf8ToUtf16(std::string_view text) {
  std::u16string out;
  // One unit per byte is an upper bound, because a sequence of k bytes yields at most k units.
  out.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    char32_t cp = 0;
    DecodeUtf8(text, &i, &cp);  // a malformed sequence gives U+FFFD
    AppendUtf16(out, cp);
  }
  return out;
}
