/*
 * Turns a hexadecimal key text into raw key bytes, two digits per byte, in either case.
 */
#include "app/update/public_key.h"

namespace update {
namespace {

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

std::optional<PublicKey> ParsePublicKey(std::string_view hex) {
  PublicKey key{};
  // Exactly two digits per key byte; a stray space or trailing newline rejects the whole key.
  if (hex.size() != key.size() * 2) return std::nullopt;
  for (std::size_t i = 0; i < key.size(); ++i) {
    const int high = HexDigit(hex[2 * i]);
    const int low = HexDigit(hex[2 * i + 1]);
    if (high < 0 || low < 0) return std::nullopt;
    // The first digit is the high half: "a3" gives 10*16+3 = 163.
    key[i] = static_cast<unsigned char>(high * 16 + low);
  }
  return key;
}

}  // namespace update
