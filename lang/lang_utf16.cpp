// Build step: turns a UTF-8 language source into the UTF-16LE file the program
// reads. The program's reader has no byte-order-mark handling and treats a unit 0
// as the end of the file, so neither is written; a malformed source fails the
// build instead of shipping a file that reads differently from its source.
//
// Usage: lang_utf16 <source.txt> <output.lang>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

namespace {

// Decodes the UTF-8 sequence at `pos` and moves past it; false when it is not
// the shortest well-formed encoding of a scalar value.
bool DecodeUtf8(const std::string& in, std::size_t& pos, char32_t& out) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(in[i]); };
  const unsigned char lead = byte(pos);
  int extra;
  char32_t min;
  if (lead < 0x80) {
    out = lead;
    ++pos;
    return true;
  } else if ((lead & 0xE0) == 0xC0) {
    extra = 1, min = 0x80, out = lead & 0x1F;
  } else if ((lead & 0xF0) == 0xE0) {
    extra = 2, min = 0x800, out = lead & 0x0F;
  } else if ((lead & 0xF8) == 0xF0) {
    extra = 3, min = 0x10000, out = lead & 0x07;
  } else {
    return false;
  }
  if (pos + extra >= in.size()) return false;  // cut short by the end of the file
  for (int i = 1; i <= extra; ++i) {
    const unsigned char c = byte(pos + i);
    if ((c & 0xC0) != 0x80) return false;
    out = (out << 6) | (c & 0x3F);
  }
  if (out < min || out > 0x10FFFF || (out >= 0xD800 && out <= 0xDFFF)) return false;
  pos += extra + 1;
  return true;
}

void PutUnit(std::string& out, std::uint16_t unit) {
  out.push_back(static_cast<char>(unit & 0xFF));
  out.push_back(static_cast<char>(unit >> 8));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s <source.txt> <output.lang>\n", argv[0]);
    return 2;
  }
  std::ifstream source(argv[1], std::ios::binary);
  if (!source) {
    std::fprintf(stderr, "%s: cannot read\n", argv[1]);
    return 1;
  }
  const std::string text((std::istreambuf_iterator<char>(source)),
                         std::istreambuf_iterator<char>());

  std::size_t pos = 0;
  if (text.compare(0, 3, "\xEF\xBB\xBF") == 0) pos = 3;  // an editor's mark, not part of the text

  std::string encoded;
  int line = 1;
  while (pos < text.size()) {
    char32_t c;
    if (!DecodeUtf8(text, pos, c)) {
      std::fprintf(stderr, "%s:%d: not valid UTF-8\n", argv[1], line);
      return 1;
    }
    if (c == 0) {
      std::fprintf(stderr, "%s:%d: NUL would end the file early\n", argv[1], line);
      return 1;
    }
    if (c == U'\n') ++line;
    if (c < 0x10000) {
      PutUnit(encoded, static_cast<std::uint16_t>(c));
    } else {
      c -= 0x10000;
      PutUnit(encoded, static_cast<std::uint16_t>(0xD800 + (c >> 10)));
      PutUnit(encoded, static_cast<std::uint16_t>(0xDC00 + (c & 0x3FF)));
    }
  }

  // Written beside the target and renamed, so an interrupted build never
  // leaves a half-written language file behind.
  const std::string temporary = std::string(argv[2]) + ".tmp";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out.write(encoded.data(), static_cast<std::streamsize>(encoded.size()));
    if (!out) {
      std::fprintf(stderr, "%s: cannot write\n", temporary.c_str());
      return 1;
    }
  }
  if (std::rename(temporary.c_str(), argv[2]) != 0) {
    std::fprintf(stderr, "%s: cannot rename into place\n", argv[2]);
    std::remove(temporary.c_str());
    return 1;
  }
  return 0;
}
