#pragma once

#include <functional>
#include <string>

#include "foundation/catalog.h"
#include "foundation/cool_list.h"
#include "foundation/critical_sec.h"
#include "foundation/smart_array.h"
#include "foundation/smart_ptr.h"

// The language manager: lists the language files of a folder, loads one at a
// time into its catalog and answers lookups of interface texts by tag. Every
// failure goes to the process-wide error sink; nothing here throws on bad input.

namespace MUTILANG_Quenmark {

using SMART_ARRAY_Quenmark::Smart_Array;
using SMART_PTR_Quenmark::Smart_Ptr;

// One listed language file.
struct LangFileInf {
  Smart_Array<char> path = SMART_STRING_Quenmark::MBstring();
  Smart_Array<wchar_t> key = SMART_STRING_Quenmark::UNICODEstring();
  Smart_Array<wchar_t> name = SMART_STRING_Quenmark::UNICODEstring();  // display name
};

class GetLang {
 public:
  virtual ~GetLang() {}
  virtual void ReceiveLang(Smart_Array<char> path, Smart_Array<wchar_t> key,
                           Smart_Array<wchar_t> name) = 0;
};

class MutiLangBase {
 public:
  virtual ~MutiLangBase() {}
  // Replaces the catalog's content with the file. True when the file has no
  // header or its reading stopped early, false when it was read to its end.
  virtual bool LoadLangFile(const char* path) = 0;
  // Lists the folder's language files and loads the one that fits the locale;
  // the result of that load, or false when nothing was loaded.
  virtual bool SetLangPath(const char* folder) = 0;
  // One call per listed file, in list order; stops early when the list changes.
  virtual void EnumLang(Smart_Ptr<GetLang> callback) = 0;
  // The tag's text among the top-level pairs; reported and without payload when
  // the tag is missing.
  virtual Smart_Array<wchar_t> GetTag(const wchar_t* tag) = 0;
  // The text in the current LC_CTYPE locale; without payload for an empty text
  // or (after a report) one the locale cannot represent.
  virtual Smart_Array<char> ToMBstring(Smart_Array<wchar_t> text) = 0;
  // As GetTag, but a missing tag is not reported: for a caller that has a text
  // of its own to put in its place.
  virtual Smart_Array<wchar_t> FindTag(const wchar_t* tag) = 0;
};

// Where the manager learns the process's locale name. The default asks the C
// run time for the current LC_CTYPE name; tests give their own.
using LocaleNameSource = std::function<std::string()>;

class MutiLang : public MutiLangBase {
 public:
  explicit MutiLang(LocaleNameSource localeName = {});
  ~MutiLang() override;
  MutiLang(const MutiLang&) = delete;
  MutiLang& operator=(const MutiLang&) = delete;

  bool LoadLangFile(const char* path) override;
  bool SetLangPath(const char* folder) override;
  void EnumLang(Smart_Ptr<GetLang> callback) override;
  Smart_Array<wchar_t> GetTag(const wchar_t* tag) override;
  Smart_Array<char> ToMBstring(Smart_Array<wchar_t> text) override;
  Smart_Array<wchar_t> FindTag(const wchar_t* tag) override;

 private:
  using FileHandle = Smart_Ptr<LangFileInf>;
  using FileList = CONTAINER::Container_Ptr<FileHandle, LIST::CoolList<FileHandle> >;

  void ListFile(const std::string& path);

  CRITICAL_SEC_Quenmark::ICriticalSec* lock_ = nullptr;
  CATALOG_Quenmark::UNICODE_Catalog_Ptr catalog_;
  Smart_Array<wchar_t> localeName_;  // without payload until a scan
  FileHandle matched_;
  FileHandle fallback_;
  FileList files_;
  LocaleNameSource localeSource_;
};

Smart_Ptr<MutiLangBase> CreateMutiLang(LocaleNameSource localeName = {});

class MutiLang_Ptr : public Smart_Ptr<MutiLangBase> {
 public:
  MutiLang_Ptr() : Smart_Ptr<MutiLangBase>(new MutiLang) {}
  MutiLang_Ptr(const MutiLang_Ptr&) = default;
  MutiLang_Ptr& operator=(const MutiLang_Ptr&) = default;
  virtual ~MutiLang_Ptr() {}
};

}  // namespace MUTILANG_Quenmark
