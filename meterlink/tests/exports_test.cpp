// The shared library's dynamic symbol table holds the sixteen exports and nothing else.
#include <elf.h>
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "meterlink/tests/meterlink_api.h"

namespace meterlink::testing {
namespace {

// Compared for exact equality with the library's symbol table, so an extra or a missing export
// fails the first test.
const std::set<std::string> kExports = {
    "VLTGetConnectDeviceCount", "VLTGetSpectrum",           "VLTGetSpectrumPro",
    "VLTDisconnectDevice",      "VLTConnectDevice",         "VLTDiscoverDevice",
    "VLTSetDebugMode",          "VLTCloseHandle",           "VLTGetBGSpectrumPro",
    "VLTSetUseBGSpectrum",      "VLTGetDeviceUSBComLoss",   "VLTGetDeviceUSBCom",
    "VLTGetSpectrumProRaw",     "VLTGetSpectrumGateKeeper", "VLTGetSpectrumProNoResult",
    "VLTGetFoundDeviceCountUSB"};

// The defined global and weak symbols of a 64-bit ELF file's .dynsym.
std::set<std::string> DefinedDynamicSymbols(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  const std::vector<char> file((std::istreambuf_iterator<char>(in)),
                               std::istreambuf_iterator<char>());
  std::set<std::string> names;
  // A file shorter than the ELF header gives an empty set, which fails the comparison rather than
  // being read as a header.
  if (file.size() < sizeof(Elf64_Ehdr)) return names;
  const auto* eh = reinterpret_cast<const Elf64_Ehdr*>(file.data());
  // Only 64-bit files are parsed, and the whole section header table must lie inside the file
  // before it is indexed.
  if (eh->e_ident[EI_CLASS] != ELFCLASS64 ||
      eh->e_shoff + eh->e_shnum * sizeof(Elf64_Shdr) > file.size()) {
    return names;
  }
  const auto* sections = reinterpret_cast<const Elf64_Shdr*>(file.data() + eh->e_shoff);
  for (int i = 0; i < eh->e_shnum; ++i) {
    if (sections[i].sh_type != SHT_DYNSYM) continue;
    // The sh_link of a dynamic symbol section names its string table, and each st_name is an
    // offset into that table.
    const Elf64_Shdr& strtab = sections[sections[i].sh_link];
    const auto* syms = reinterpret_cast<const Elf64_Sym*>(file.data() + sections[i].sh_offset);
    const std::size_t count = sections[i].sh_size / sizeof(Elf64_Sym);
    for (std::size_t k = 0; k < count; ++k) {
      const int bind = ELF64_ST_BIND(syms[k].st_info);
      // Undefined entries are imports from other libraries, and local bindings are not visible
      // outside, so both are skipped.
      if (syms[k].st_shndx == SHN_UNDEF || (bind != STB_GLOBAL && bind != STB_WEAK)) continue;
      names.insert(file.data() + strtab.sh_offset + syms[k].st_name);
    }
  }
  return names;
}

TEST(MeterlinkExports, TheLibraryExportsExactlyTheSixteenFunctions) {
  EXPECT_EQ(DefinedDynamicSymbols(METERLINK_SO_PATH), kExports);
  // RTLD_NOW resolves every reference at load, so an unresolved dependency fails here rather than
  // at the first call.
  void* lib = dlopen(METERLINK_SO_PATH, RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(lib, nullptr) << dlerror();
  // Each expected name must also resolve through dlsym, not just appear in the table.
  for (const std::string& name : kExports) EXPECT_NE(dlsym(lib, name.c_str()), nullptr) << name;
  dlclose(lib);
}

TEST(MeterlinkExports, CountsAndDebugModeAnswerOnAFreshLibrary) {
  MeterlinkApi api;
  std::string error;
  ASSERT_TRUE(api.load(&error)) << error;
  EXPECT_EQ(api.GetConnectDeviceCount(), 0);
  EXPECT_EQ(api.GetFoundDeviceCountUSB(), 0);
  EXPECT_EQ(api.SetDebugMode(), 1);
  char path[METERLINK_COM_PATH_SIZE] = {'x'};
  // Index 19 is accepted, and on a fresh library its slot is empty, so the 'x' is overwritten with
  // a terminator.
  EXPECT_EQ(api.GetDeviceUSBCom(path, 19), 0);
  EXPECT_EQ(path[0], '\0');  // an empty slot
  api.CloseHandle();
  api.unload();
}

}  // namespace
}  // namespace meterlink::testing
