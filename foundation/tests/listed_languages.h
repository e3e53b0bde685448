// What a language manager's EnumLang reports, collected for the language tests: each file's
// path, language key and language name.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "foundation/mutilang.h"

namespace listed_languages {

struct Listed {
  std::string path;
  std::wstring key;
  std::wstring name;
  bool operator==(const Listed& o) const {
    return path == o.path && key == o.key && name == o.name;
  }
};

inline void PrintTo(const Listed& l, std::ostream* os) {
  *os << l.path << " " << testing::PrintToString(l.key) << " " << testing::PrintToString(l.name);
}

// Appends every reported language to a list the test owns.
class Collect : public MUTILANG_Quenmark::GetLang {
 public:
  explicit Collect(std::vector<Listed>& into) : into_(into) {}
  void ReceiveLang(SMART_ARRAY_Quenmark::Smart_Array<char> path,
                   SMART_ARRAY_Quenmark::Smart_Array<wchar_t> key,
                   SMART_ARRAY_Quenmark::Smart_Array<wchar_t> name) override {
    into_.push_back({path.get(), key.get(), name.get()});
  }

 private:
  std::vector<Listed>& into_;
};

}  // namespace listed_languages
