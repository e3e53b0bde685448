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

#include "foundation/utf16.h"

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

  std::u16string encoded;
  int line = 1;
  while (pos < text.size()) {
    char32_t c;
    if (!DecodeUtf8(text, &pos, &c)) {
      std::fprintf(stderr, "%s:%d: not valid UTF-8\n", argv[1], line);
      return 1;
    }
    if (c == 0) {
      std::fprintf(stderr, "%s:%d: NUL would end the file early\n", argv[1], line);
      return 1;
    }
    if (c == U'\n') ++line;
    AppendUtf16(encoded, c);
  }
  const std::string bytes = Utf16UnitsToLeBytes(encoded);

  // Written beside the target and renamed, so an interrupted build never
  // leaves a half-written language file behind.
  const std::string temporary = std::string(argv[2]) + ".tmp";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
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
