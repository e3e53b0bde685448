// Build step: takes the English texts of the added tags (language/added_tags.h) from the shipped
// English source, read as the program reads its language files, and writes them as the
// initialisers of a table in the tags' order. The English file stays the one place these texts
// are written; a source that lacks one of the tags fails the build.
//
// Usage: added_texts_gen <English.lang.txt> <output.inc>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "foundation/mutilang.h"
#include "foundation/utf16.h"
#include "language/added_tags.h"

namespace {

constexpr char kByteOrderMark[] = "\xEF\xBB\xBF";
constexpr wchar_t kFirstPlain = 0x20;
constexpr wchar_t kLastPlain = 0x7E;

// The text as a wide string literal. Anything but plain ASCII is a hex escape, which ends its
// literal so that no following character can be taken as one more hex digit.
std::string Literal(const wchar_t* text) {
  std::string literal = "L\"";
  for (const wchar_t* c = text; *c != 0; ++c) {
    if (*c >= kFirstPlain && *c <= kLastPlain && *c != L'"' && *c != L'\\') {
      literal += static_cast<char>(*c);
      continue;
    }
    char escape[16];
    std::snprintf(escape, sizeof escape, "\\x%lX", static_cast<unsigned long>(*c));
    literal += escape;
    if (c[1] != 0) literal += "\" L\"";
  }
  return literal + "\"";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s <English.lang.txt> <output.inc>\n", argv[0]);
    return 2;
  }
  std::ifstream source(argv[1], std::ios::binary);
  if (!source) {
    std::fprintf(stderr, "%s: cannot read\n", argv[1]);
    return 1;
  }
  std::string text((std::istreambuf_iterator<char>(source)), std::istreambuf_iterator<char>());
  if (text.compare(0, 3, kByteOrderMark) == 0) text.erase(0, 3);

  // The UTF-16LE file the build ships, beside the output, read by the program's own manager.
  const std::string shipped = std::string(argv[2]) + ".lang";
  {
    std::ofstream out(shipped, std::ios::binary | std::ios::trunc);
    out << Utf16UnitsToLeBytes(Utf8ToUtf16(text));
    if (!out) {
      std::fprintf(stderr, "%s: cannot write\n", shipped.c_str());
      return 1;
    }
  }
  SMART_PTR_Quenmark::Smart_Ptr<MUTILANG_Quenmark::MutiLangBase> manager =
      MUTILANG_Quenmark::CreateMutiLang();
  const bool stoppedEarly = manager->LoadLangFile(shipped.c_str());
  std::remove(shipped.c_str());
  if (stoppedEarly) {
    std::fprintf(stderr, "%s: not read to its end\n", argv[1]);
    return 1;
  }

  std::string table = "// Made from " + std::string(argv[1]) + " by added_texts_gen.\n";
  for (const wchar_t* tag : texts::kAddedTags) {
    const SMART_ARRAY_Quenmark::Smart_Array<wchar_t> english = manager->FindTag(tag);
    if (english.get() == nullptr) {
      std::fprintf(stderr, "%s: lacks the tag %ls\n", argv[1], tag);
      return 1;
    }
    char name[64];
    std::snprintf(name, sizeof name, "%ls", tag);
    table += Literal(english.get()) + ",  // " + name + "\n";
  }

  const std::string temporary = std::string(argv[2]) + ".tmp";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out << table;
    if (!out) {
      std::fprintf(stderr, "%s: cannot write\n", temporary.c_str());
      return 1;
    }
  }
  if (std::rename(temporary.c_str(), argv[2]) != 0) {
    std::fprintf(stderr, "%s: cannot rename to %s\n", temporary.c_str(), argv[2]);
    return 1;
  }
  return 0;
}
