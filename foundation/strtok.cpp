#include "foundation/strtok.h"

#include <climits>
#include <cstring>
#include <cwchar>
#include <string>

namespace STRTOK_Quenmark {

using CONTAINER::Container;
using CONTAINER::Container_Ptr;
using CRITICAL_SEC_Quenmark::CriticalSecHamdle;
using CRITICAL_SEC_Quenmark::FactoryCriticalSecCreate;

using CharHandle = Smart_Ptr<wchar_t>;

// ---------------------------------------------------------------- FilterChar

bool FilterChar::equal(CharHandle a, CharHandle b) {
  if (a.get() == nullptr || b.get() == nullptr) return a.get() == b.get();
  return *a == *b;
}

namespace {
void ReleaseFilterChar(FilterChar* set) { set->Release(); }
}  // namespace

Smart_Ptr<FilterChar> NewFilterChar() {
  Container_Ptr<CharHandle, FilterChar> set;
  return set.ConvertTo<FilterChar>(&ReleaseFilterChar);
}

// -------------------------------------------------------------------- Filter

Filter::Filter(const Smart_Ptr<FilterChar>& delimiters)
    : delimiters_(delimiters), status_(kNoSource), probe_(new wchar_t(0)) {}

Filter::~Filter() = default;

std::uint8_t Filter::GetStatus() { return status_; }

void Filter::SetDelimiters(const wchar_t* characters) { ReplaceSet(characters); }

wchar_t Filter::Take() { return 0; }

void Filter::ReplaceSet(const wchar_t* characters) {
  delimiters_->clear();
  for (const wchar_t* p = characters; p != nullptr && *p != 0; ++p)
    delimiters_->add(CharHandle(new wchar_t(*p)));
}

std::uint8_t Filter::Classify(wchar_t c) {
  // Every character read is classified: one probe handle, refilled, spares a handle and its
  // character per character. The set's equality compares the characters, not the handles.
  *probe_ = c;
  return delimiters_->find(probe_).get() != nullptr ? kDelimiter : kText;
}

// ------------------------------------------------------------------ FilterWC

FilterWC::FilterWC(const Smart_Ptr<FilterChar>& delimiters, IStrtokUnicodeSource* source)
    : Filter(delimiters), source_(source) {
  ReadNext();
}

FilterWC::~FilterWC() { delete source_; }

void FilterWC::ReadNext() {
  current_ = source_ != nullptr ? source_->Read() : 0;
  status_ = current_ == 0 ? static_cast<std::uint8_t>(kEnd) : Classify(current_);
}

void FilterWC::SetDelimiters(const wchar_t* characters) {
  ReplaceSet(characters);
  if (current_ != 0) status_ = Classify(current_);
}

wchar_t FilterWC::Take() {
  wchar_t taken = current_;
  ReadNext();
  return taken;
}

// ------------------------------------------------------------------ FilterMB

FilterMB::FilterMB(const Smart_Ptr<FilterChar>& delimiters, IStrtokAnsiSource* source)
    : Filter(delimiters), source_(source) {
  Advance();
}

FilterMB::~FilterMB() { delete source_; }

void FilterMB::Advance() {
  const int shift = length_ < filled_ ? length_ : filled_;
  std::memmove(buffer_, buffer_ + shift, static_cast<std::size_t>(filled_ - shift));
  filled_ -= shift;
  while (!endSeen_ && filled_ < kLookAhead) {
    char byte = source_ != nullptr ? source_->Read() : 0;
    buffer_[filled_++] = byte;
    if (byte == 0) endSeen_ = true;
  }
  Decode();
}

void FilterMB::Decode() {
  if (filled_ == 0 || buffer_[0] == 0) {
    status_ = kEnd;
    current_ = 0;
    return;
  }
  // Each character is decoded on its own from the initial shift state; a
  // sequence cut short by the end of the input is no character either.
  std::mbstate_t state{};
  wchar_t decoded = 0;
  std::size_t n = std::mbrtowc(&decoded, buffer_, static_cast<std::size_t>(filled_), &state);
  if (n == static_cast<std::size_t>(-1) || n == static_cast<std::size_t>(-2) || n == 0) {
    status_ = kBadMultibyte;
    current_ = 0;
    return;
  }
  current_ = decoded;
  length_ = static_cast<int>(n);
  status_ = Classify(current_);
}

void FilterMB::SetDelimiters(const wchar_t* characters) {
  ReplaceSet(characters);
  if (filled_ > 0 && buffer_[0] != 0) Decode();
}

wchar_t FilterMB::Take() {
  wchar_t taken = current_;
  Advance();
  return taken;
}

// -------------------------------------------------------------------- Strtok

Strtok::Strtok() : lock_(FactoryCriticalSecCreate()), filter_(nullptr) {
  try {
    filter_ = Smart_Ptr<Filter>(new Filter(NewFilterChar()));
  } catch (...) {
    delete lock_;
    throw;
  }
}

Strtok::~Strtok() {
  // The filter (and its source) goes first, while the lock still exists.
  filter_ = Smart_Ptr<Filter>();
  delete lock_;
}

void Strtok::SetDelimiters(const wchar_t* characters) {
  CriticalSecHamdle guard(lock_);
  filter_->SetDelimiters(characters);
}

void Strtok::AttachUnicodeSource(IStrtokUnicodeSource* source) {
  CriticalSecHamdle guard(lock_);
  Smart_Ptr<FilterChar> delimiters = filter_->Delimiters();
  filter_ = Smart_Ptr<Filter>(new FilterWC(delimiters, source));
}

void Strtok::AttachAnsiSource(IStrtokAnsiSource* source) {
  CriticalSecHamdle guard(lock_);
  Smart_Ptr<FilterChar> delimiters = filter_->Delimiters();
  filter_ = Smart_Ptr<Filter>(new FilterMB(delimiters, source));
}

void Strtok::DropSource() {
  Smart_Ptr<FilterChar> delimiters = filter_->Delimiters();
  filter_ = Smart_Ptr<Filter>(new Filter(delimiters));
}

Strtok_Unicode Strtok::NextToken() {
  CriticalSecHamdle guard(lock_);
  switch (filter_->GetStatus()) {
    case kNoSource:
      return {Smart_Array<wchar_t>(), kNoSource};
    case kEnd:
      DropSource();
      return {Smart_Array<wchar_t>(), kEnd};
    case kBadMultibyte:
      DropSource();
      return {Smart_Array<wchar_t>(), kBadMultibyte};
    case kDelimiter: {
      wchar_t* text = new wchar_t[2];
      text[0] = filter_->Take();
      text[1] = 0;
      return {Smart_Array<wchar_t>(text), kDelimiter};
    }
    default:
      break;
  }

  // The run's characters in their input order; a plain buffer, since a handle per character
  // made reading a language file several times slower.
  std::wstring run;
  while (filter_->GetStatus() == kText) run.push_back(filter_->Take());
  if (filter_->GetStatus() == kBadMultibyte) {
    DropSource();
    return {Smart_Array<wchar_t>(), kBadMultibyte};
  }
  Smart_Array<wchar_t> text(new wchar_t[run.size() + 1]);
  std::wmemcpy(text.get(), run.c_str(), run.size() + 1);
  return {text, kText};
}

Strtok_MB Strtok::NextTokenMB() {
  CriticalSecHamdle guard(lock_);
  Strtok_Unicode token = NextToken();
  if (token.kind != kText && token.kind != kDelimiter) return {Smart_Array<char>(), token.kind};

  // Converted character by character, so the buffer grows with what each
  // character needs in the locale (up to MB_LEN_MAX bytes in UTF-8).
  std::string narrow;
  std::mbstate_t state{};
  char bytes[MB_LEN_MAX];
  for (const wchar_t* p = token.text.get(); *p != 0; ++p) {
    std::size_t n = std::wcrtomb(bytes, *p, &state);
    if (n == static_cast<std::size_t>(-1)) return {Smart_Array<char>(), kBadMultibyte};
    narrow.append(bytes, n);
  }
  std::size_t n = std::wcrtomb(bytes, L'\0', &state);  // back to the initial shift state
  if (n == static_cast<std::size_t>(-1)) return {Smart_Array<char>(), kBadMultibyte};
  narrow.append(bytes, n);  // ends in the terminator

  char* copy = new char[narrow.size()];
  std::memcpy(copy, narrow.data(), narrow.size());
  return {Smart_Array<char>(copy), token.kind};
}

// --------------------------------------------------------------- conversions

namespace {

struct ConversionTokenizer {
  CRITICAL_SEC_Quenmark::ICriticalSec* lock;
  Strtok* tokenizer;  // its delimiter set stays empty
};

// Lives until the process ends; never destroyed, so conversions from static
// destructors still work.
ConversionTokenizer& Conversion() {
  static ConversionTokenizer* conversion =
      new ConversionTokenizer{FactoryCriticalSecCreate(), new Strtok};
  return *conversion;
}

[[maybe_unused]] const bool kConversionAtStart = (Conversion(), true);

}  // namespace

Strtok_MB WCtoMB(const wchar_t* text) {
  ConversionTokenizer& conversion = Conversion();
  CriticalSecHamdle guard(conversion.lock);
  conversion.tokenizer->AttachUnicodeSource(new Unicode_Src(text));
  Strtok_MB result = conversion.tokenizer->NextTokenMB();
  // The source points into the caller's text: do not keep it past the call.
  conversion.tokenizer->AttachUnicodeSource(new Unicode_Src(nullptr));
  return result;
}

Strtok_Unicode MBtoWC(const char* text) {
  ConversionTokenizer& conversion = Conversion();
  CriticalSecHamdle guard(conversion.lock);
  conversion.tokenizer->AttachAnsiSource(new MB_Src(text));
  Strtok_Unicode result = conversion.tokenizer->NextToken();
  conversion.tokenizer->AttachUnicodeSource(new Unicode_Src(nullptr));
  return result;
}

}  // namespace STRTOK_Quenmark
