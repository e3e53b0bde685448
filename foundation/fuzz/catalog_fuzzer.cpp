// libFuzzer target for the language file reader: the input is taken as the raw
// bytes of a language file and goes through the manager's folder scan (both
// header passes), the catalog's load and the lookups the program makes.

#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "foundation/errmsg.h"
#include "foundation/mutilang.h"

namespace {

// Missing tags are the normal case here; keep them off standard error.
class Silent : public ERRMSG_Quenmark::IErrMsgMember {
 public:
  int ShowMB(const char*) override { return 1; }
  int ShowWC(const wchar_t*) override { return 1; }
};

struct Workspace {
  Workspace() {
    char pattern[] = "/tmp/fuzz_catalog_XXXXXX";
    const char* made = ::mkdtemp(pattern);
    folder = made != nullptr ? made : "/tmp";
    file = folder + "/input.lang";
    ERRMSG_Quenmark::ProcessErrMsgCenter().Attach(&silent);
  }
  ~Workspace() {
    ::unlink(file.c_str());
    ::rmdir(folder.c_str());
  }
  std::string folder;
  std::string file;
  Silent silent;
};

Workspace& Work() {
  static Workspace work;
  return work;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Workspace& work = Work();
  std::FILE* out = std::fopen(work.file.c_str(), "wb");
  if (out == nullptr) return 0;
  std::fwrite(data, 1, size, out);
  std::fclose(out);

  // The empty locale name makes every listed file a match, so each input that
  // has a header is also read into the catalog and looked up.
  SMART_PTR_Quenmark::Smart_Ptr<MUTILANG_Quenmark::MutiLangBase> manager =
      MUTILANG_Quenmark::CreateMutiLang([] { return std::string(); });
  manager->SetLangPath(work.folder.c_str());
  for (const wchar_t* tag : {L"LangName", L"", L"..", L"#ERR_0001"})
    manager->ToMBstring(manager->GetTag(tag));
  return 0;
}
