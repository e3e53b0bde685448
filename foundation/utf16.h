#pragma once
// The program's one text codec: UTF-8, UTF-16 and the little-endian 16-bit units the project
// file, the language files and the Wi-Fi names store. Conversions never consult the C run-time
// locale, so they are safe on any thread.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// The code point that stands in for anything that cannot be decoded.
inline constexpr char32_t kReplacementChar = 0xFFFD;

// Units from little-endian bytes; an odd trailing byte is not a whole unit and is dropped.
std::u16string Utf16LeBytesToUnits(const std::uint8_t* bytes, std::size_t size);

// Little-endian bytes of the units, two per unit.
std::string Utf16UnitsToLeBytes(std::u16string_view units);

// UTF-16 to UTF-8: surrogate pairs are joined; a lone surrogate becomes U+FFFD.
std::string Utf16ToUtf8(std::u16string_view units);

// UTF-8 to UTF-16: code points above U+FFFF become surrogate pairs; every malformed sequence
// (stray continuation byte, truncated, overlong, surrogate or out-of-range value) becomes one
// U+FFFD per maximal invalid subpart.
std::u16string Utf8ToUtf16(std::string_view text);

// Decodes the UTF-8 sequence at text[*pos] into *codePoint and moves *pos past it. A sequence
// that is not the shortest encoding of a scalar value gives false and U+FFFD, and *pos moves
// past its maximal invalid subpart (at least one byte). *pos must be below text.size().
bool DecodeUtf8(std::string_view text, std::size_t* pos, char32_t* codePoint);

// Appends the UTF-8 encoding of one code point; a surrogate or a value above U+10FFFF, which
// no UTF-8 text may hold, is appended as U+FFFD.
void AppendUtf8(std::string& out, char32_t codePoint);

// Appends one scalar value as UTF-16: one unit, or a surrogate pair above U+FFFF.
void AppendUtf16(std::u16string& out, char32_t codePoint);
