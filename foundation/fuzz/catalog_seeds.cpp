// Writes the starting corpus of fuzz_catalog into the folder given as the only
// argument: small language files, UTF-16LE as the program reads them, that reach
// each reading state, blocks, ".." blocks and the header's odd forms.

#include <cstdio>
#include <string>
#include <vector>

namespace {

std::string Utf16le(const std::u16string& text) {
  std::string bytes;
  for (char16_t unit : text) {
    bytes.push_back(static_cast<char>(unit & 0xFF));
    bytes.push_back(static_cast<char>(unit >> 8));
  }
  return bytes;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <corpus folder>\n", argv[0]);
    return 2;
  }
  const std::vector<std::u16string> seeds = {
      u"(English)[English_United States]\r\n[LangName]=\"English\"\r\n[Enter]=\"OK\"\r\n",
      u"\uFEFF(繁體中文)[Chinese "
      u"(Traditional)_Taiwan][LangName]=\"繁體中文\"[#ERR_0001]=\"缺少：\"",
      u"[k][A]=\"one\r\ntwo\"[A]=\"again\"[]=\"\"[B] = ignored \"b\"[C][D]=\"d\"",
      u"[k][Block]{[Inner]=\"x\"[Deeper]{[y]=\"1\"}}[Block]{[z]=\"2\"}[after]=\"3\"",
      u"[k][B]{[..]{[up]=\"1\"}[..]{[again]=\"2\"}}[..]{[top]=\"3\"}",
      u"[k]{[A]=\"1\"}[B]=\"2\"",
      u"(no key)[unclosed",
      u"()[][LangName]=\"x[y]{z}\"",
      u"[k][B]{[C]{[D]=\"cut",
      u"[k][\xD83D\xDCA1]=\"\xD83D\xDCA1\"[lone]=\"\xD800\"",
  };
  for (std::size_t i = 0; i < seeds.size(); ++i) {
    const std::string path = std::string(argv[1]) + "/seed" + std::to_string(i) + ".lang";
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
      std::perror(path.c_str());
      return 1;
    }
    const std::string bytes = Utf16le(seeds[i]);
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
  }
  return 0;
}
