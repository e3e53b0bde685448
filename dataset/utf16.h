#pragma once
// UTF-16 text as the project file, the language files and the Wi-Fi names store it: little-endian
// 16-bit units. Conversions never consult the C run-time locale, so they are safe on any thread.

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
