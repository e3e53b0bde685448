/*
 * Finds the language files in a folder, picks the one whose locale key fits the current locale,
 * and loads it into the catalog that GetTag and FindTag query. SetLangPath lists each .lang file
 * of at most 1 MiB that has a locale key in files_, reading its header in two passes, and
 * remembers a locale match and an English fallback. It then loads the match, else the fallback,
 * through LoadLangFile. Every public method but ToMBstring holds the manager's recursive lock, so
 * SetLangPath may call LoadLangFile, and GetTag FindTag, while holding it.
 */
#include "foundation/mutilang.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <clocale>
#include <cwchar>
#include <vector>

#include "foundation/errmsg.h"
#include "foundation/lang_header.h"
#include "foundation/strtok.h"
#include "foundation/strtok_source.h"

namespace MUTILANG_Quenmark {

using CATALOG_Quenmark::UNICODE_Catalog_Ptr;
using CRITICAL_SEC_Quenmark::CriticalSecHamdle;
using ERRMSG_Quenmark::ProcessErrMsgCenter;
using ERRMSG_Quenmark::ReportErrorMB;
using ERRMSG_Quenmark::ReportErrorWC;
using SMART_STRING_Quenmark::UNICODEstring;
using STRTOK_Quenmark::Strtok;
using STRTOK_Quenmark::Strtok_Ptr;
using STRTOK_Quenmark::Unicode_File;

namespace {

std::string CurrentCtypeName() {
  // A null second argument only queries the current LC_CTYPE name without changing it.
  const char* name = std::setlocale(LC_CTYPE, nullptr);
  return name != nullptr ? name : "";
}

bool HasLangExtension(const std::string& name) {
  // "a.lang" and ".lang" pass, while "a.lang.bak", "." and ".." do not.
  const std::size_t dot = name.rfind('.');
  return dot != std::string::npos && name.compare(dot + 1, std::string::npos, "lang") == 0;
}

// The shipped language files are a few tens of kilobytes. A much larger file is none of ours,
// and tokenizing it would cost the start-up seconds and gigabytes.
constexpr off_t kMaxLangFileBytes = 1024 * 1024;

enum class LangFileKind { kNone, kUsable, kTooLarge };

LangFileKind KindOf(const std::string& path) {
  struct stat info;
  // A missing path or a non-regular file is skipped without a report; exactly 1048576 bytes is
  // still usable.
  if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return LangFileKind::kNone;
  return info.st_size > kMaxLangFileBytes ? LangFileKind::kTooLarge : LangFileKind::kUsable;
}

// Names a language file that is left out, in the error sink.
void ReportTooLarge(const std::string& path) {
  const std::string message = "Skipped a language file larger than 1 MiB: " + path;
  ReportErrorMB(ProcessErrMsgCenter(), message.c_str());
}

// Directory order is arbitrary here, so entries are taken sorted by name: the
// list order, and which file wins a role, are then the same on every machine.
bool ReadFolder(const char* folder, std::vector<std::string>& names) {
  DIR* dir = ::opendir(folder);
  if (dir == nullptr) return false;
  while (const dirent* entry = ::readdir(dir)) names.emplace_back(entry->d_name);
  ::closedir(dir);
  std::sort(names.begin(), names.end());
  return true;
}

Strtok_Ptr<Strtok> TokenizerOver(const std::string& path) {
  Strtok_Ptr<Strtok> tokenizer;
  tokenizer->AttachUnicodeSource(new Unicode_File(path.c_str()));
  return tokenizer;
}

}  // namespace

MutiLang::MutiLang(LocaleNameSource localeName)
    : catalog_(UNICODEstring(L"Quenmark")), localeSource_(std::move(localeName)) {
  // Without a given source the locale name is the current LC_CTYPE setting, read again on each
  // SetLangPath.
  if (!localeSource_) localeSource_ = CurrentCtypeName;
  lock_ = CRITICAL_SEC_Quenmark::FactoryCriticalSecCreate();
}

MutiLang::~MutiLang() { delete lock_; }

bool MutiLang::LoadLangFile(const char* path) {
  CriticalSecHamdle guard(lock_);
  // The catalog is cleared first, so a refused or failing load leaves it empty.
  catalog_->Clear();
  if (path != nullptr && KindOf(path) == LangFileKind::kTooLarge) {
    ReportTooLarge(path);
    return false;
  }
  return catalog_->Load(path);
}

bool MutiLang::SetLangPath(const char* folder) {
  CriticalSecHamdle guard(lock_);
  const std::string folderText = folder != nullptr ? folder : "";

  // Reset before decoding, so a failed decode leaves no locale name behind.
  localeName_ = Smart_Array<wchar_t>();
  const std::string narrowLocale = localeSource_();
  STRTOK_Quenmark::Strtok_Unicode decoded = STRTOK_Quenmark::MBtoWC(narrowLocale.c_str());
  if (decoded.kind == STRTOK_Quenmark::kBadMultibyte) {
    ReportErrorMB(ProcessErrMsgCenter(),
                  "Unable to Convert a multibyte string to an UNICODE array.\n"
                  "please call setlocal() first.(MutiLang::SetLangPath())");
    return false;
  }
  localeName_ = decoded.text;
  matched_ = FileHandle();
  fallback_ = FileHandle();

  std::vector<std::string> names;
  if (!ReadFolder(folderText.c_str(), names)) {
    const std::string message = "Unable to open directory: " + folderText;
    ReportErrorMB(ProcessErrMsgCenter(), message.c_str());
    return false;
  }

  // files_ is cleared only after the folder opened, so an unreadable folder keeps the previous
  // list.
  files_->clear();
  const bool endsInSlash = !folderText.empty() && folderText.back() == '/';
  for (const std::string& name : names) {
    // Example: "lang" and "lang/" both give "lang/x.lang".
    const std::string path = folderText + (endsInSlash ? "" : "/") + name;
    if (!HasLangExtension(name)) continue;
    const LangFileKind kind = KindOf(path);
    if (kind == LangFileKind::kTooLarge) ReportTooLarge(path);
    if (kind == LangFileKind::kUsable) ListFile(path);
  }

  // The match is preferred; with neither, the result is false and the catalog is not touched.
  if (matched_.get() != nullptr) return LoadLangFile(matched_->path.get());
  if (fallback_.get() != nullptr) return LoadLangFile(fallback_->path.get());
  return false;
}

void MutiLang::ListFile(const std::string& path) {
  // Each pass has its own tokenizer and so reads from the start of the file.
  Smart_Array<wchar_t> displayName = CATALOG_Quenmark::ReadDisplayName(*TokenizerOver(path));
  Smart_Array<wchar_t> key;
  if (!CATALOG_Quenmark::ReadLocaleKey(*TokenizerOver(path), key))
    return;  // no locale key: not a language file

  FileHandle file(new LangFileInf);
  file->path = SMART_STRING_Quenmark::MBstring(path.c_str());
  file->key = key;
  file->name = displayName;
  files_->add(file);

  const wchar_t* locale = localeName_.get() != nullptr ? localeName_.get() : L"";
  // The key must occur inside the locale name, e.g. "English_United States" inside "English_United
  // States.1252". Files come in sorted name order and a later fit replaces an earlier one, so the
  // last fitting name wins each role.
  if (std::wcsstr(locale, key.get()) != nullptr) matched_ = file;
  if (std::wcsstr(key.get(), L"English_United") != nullptr) fallback_ = file;
}

void MutiLang::EnumLang(Smart_Ptr<GetLang> callback) {
  CriticalSecHamdle guard(lock_);
  if (callback.get() == nullptr) return;
  Smart_Ptr<CONTAINER::Iterator<FileHandle> > walk = files_->iterator();
  for (;;) {
    // The postfix step delivers the current element and then moves; the loop stops at the first
    // step that is not an element, including one that reports a changed list.
    CONTAINER::IteratorRet<FileHandle> step = (*walk)++;
    if (step.kind != CONTAINER::kElement) break;
    callback->ReceiveLang(step.element->path, step.element->key, step.element->name);
  }
}

Smart_Array<wchar_t> MutiLang::GetTag(const wchar_t* tag) {
  CriticalSecHamdle guard(lock_);
  Smart_Array<wchar_t> text = FindTag(tag);
  if (text.get() != nullptr) return text;

  // The message begins with the loaded catalog's "#ERR_0001" text, or the English default, then
  // the tag; the caller gets a null array.
  Smart_Array<wchar_t> prefix = catalog_->FindValue(L"#ERR_0001");
  std::wstring message = prefix.get() != nullptr ? prefix.get() : L"Can't find the tag: ";
  message += tag != nullptr ? tag : L"";
  ReportErrorWC(ProcessErrMsgCenter(), message.c_str());
  return Smart_Array<wchar_t>();
}

Smart_Array<char> MutiLang::ToMBstring(Smart_Array<wchar_t> text) {
  // Runs without the lock; a null text stays null.
  if (text.get() == nullptr) return Smart_Array<char>();
  STRTOK_Quenmark::Strtok_MB converted = STRTOK_Quenmark::WCtoMB(text.get());
  if (converted.kind == STRTOK_Quenmark::kBadMultibyte) {
    // The report uses the catalog's "#ERR_0002" text when it has one.
    Smart_Array<wchar_t> own = catalog_->FindValue(L"#ERR_0002");
    ReportErrorWC(ProcessErrMsgCenter(),
                  own.get() != nullptr
                      ? own.get()
                      : L"Convert fail. Please specify the correct locale by setlocale().");
    return Smart_Array<char>();
  }
  return converted.text;
}

Smart_Array<wchar_t> MutiLang::FindTag(const wchar_t* tag) {
  CriticalSecHamdle guard(lock_);
  return catalog_->FindValue(tag);
}

Smart_Ptr<MutiLangBase> CreateMutiLang(LocaleNameSource localeName) {
  return Smart_Ptr<MutiLangBase>(new MutiLang(std::move(localeName)));
}

}  // namespace MUTILANG_Quenmark
