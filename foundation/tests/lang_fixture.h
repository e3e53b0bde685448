#pragma once

#include <unistd.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "testing/temp_folder.h"

// Helpers for tests that read language files: a private folder that is removed
// afterwards, and files written as the program reads them (UTF-16LE, no mark).

namespace lang_test {

// wchar_t holds whole code points here; characters above U+FFFF become
// surrogate pairs, as they stand in a real file.
inline std::string Utf16le(const std::wstring& text) {
  std::string bytes;
  auto put = [&bytes](unsigned unit) {
    bytes.push_back(static_cast<char>(unit & 0xFF));
    bytes.push_back(static_cast<char>((unit >> 8) & 0xFF));
  };
  for (wchar_t wc : text) {
    auto c = static_cast<unsigned>(wc);
    if (c >= 0x10000) {
      c -= 0x10000;
      put(0xD800 + (c >> 10));
      put(0xDC00 + (c & 0x3FF));
    } else {
      put(c);
    }
  }
  return bytes;
}

inline void WriteBytes(const std::string& path, const std::string& bytes) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  ASSERT_NE(file, nullptr) << path;
  ASSERT_EQ(std::fwrite(bytes.data(), 1, bytes.size(), file), bytes.size());
  std::fclose(file);
}

// The test's own folder, with language files written as the program reads them.
class TempFolder : public test_support::TempFolder {
 public:
  TempFolder() : test_support::TempFolder("langtest") {}

  // Writes `text` as UTF-16LE under `name` and returns the full path.
  std::string Write(const std::string& name, const std::wstring& text) const {
    return WriteBytes(name, Utf16le(text));
  }
};

// Sets LC_CTYPE for one test and puts the old one back.
class CtypeLocale {
 public:
  explicit CtypeLocale(const char* name) : saved_(std::setlocale(LC_CTYPE, nullptr)) {
    EXPECT_NE(std::setlocale(LC_CTYPE, name), nullptr) << name;
  }
  ~CtypeLocale() { std::setlocale(LC_CTYPE, saved_.c_str()); }
  CtypeLocale(const CtypeLocale&) = delete;
  CtypeLocale& operator=(const CtypeLocale&) = delete;

 private:
  std::string saved_;
};

}  // namespace lang_test
