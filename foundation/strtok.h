#pragma once

#include <cstdint>

#include "foundation/cool_list.h"
#include "foundation/critical_sec.h"
#include "foundation/smart_array.h"
#include "foundation/smart_ptr.h"
#include "foundation/strtok_source.h"

// The tokenizer: reads characters from one attached source and hands them back as
// runs of text and single delimiter characters. The delimiter set may change
// between any two tokens and survives every change of source.

namespace STRTOK_Quenmark {

using SMART_ARRAY_Quenmark::Smart_Array;
using SMART_PTR_Quenmark::Smart_Ptr;

// Filter status and token kind share one numbering.
enum TokenKind : std::uint8_t {
  kText = 0,          // a run of text characters
  kDelimiter = 1,     // one delimiter character
  kNoSource = 2,      // no source attached; empty text
  kEnd = 3,           // end of the input; empty text
  kBadMultibyte = 4,  // no valid character in the current LC_CTYPE; empty text
};

// The delimiter set: one element per character; two elements are equal when they
// hold the same character.
class FilterChar : public LIST::CoolList<Smart_Ptr<wchar_t> > {
 public:
  bool equal(Smart_Ptr<wchar_t> a, Smart_Ptr<wchar_t> b) override;
};

Smart_Ptr<FilterChar> NewFilterChar();

// The reading state of one source. A plain Filter has no source.
class Filter {
 public:
  explicit Filter(const Smart_Ptr<FilterChar>& delimiters);
  virtual ~Filter();
  virtual std::uint8_t GetStatus();
  virtual void SetDelimiters(const wchar_t* characters);
  // Returns the current character and moves on.
  virtual wchar_t Take();

  const Smart_Ptr<FilterChar>& Delimiters() const { return delimiters_; }

  Filter(const Filter&) = delete;
  Filter& operator=(const Filter&) = delete;

 protected:
  void ReplaceSet(const wchar_t* characters);
  std::uint8_t Classify(wchar_t c);

  Smart_Ptr<FilterChar> delimiters_;
  std::uint8_t status_;

 private:
  Smart_Ptr<wchar_t> probe_;  // the character being classified
};

class FilterWC : public Filter {
 public:
  FilterWC(const Smart_Ptr<FilterChar>& delimiters, IStrtokUnicodeSource* source);
  ~FilterWC() override;
  void SetDelimiters(const wchar_t* characters) override;
  wchar_t Take() override;

 private:
  void ReadNext();

  IStrtokUnicodeSource* source_;
  wchar_t current_ = 0;
};

// Decodes multibyte characters in the current LC_CTYPE locale through a look-ahead
// buffer large enough for any UTF-8 sequence.
class FilterMB : public Filter {
 public:
  static constexpr int kLookAhead = 8;

  FilterMB(const Smart_Ptr<FilterChar>& delimiters, IStrtokAnsiSource* source);
  ~FilterMB() override;
  void SetDelimiters(const wchar_t* characters) override;
  wchar_t Take() override;

 private:
  void Advance();
  void Decode();

  IStrtokAnsiSource* source_;
  bool endSeen_ = false;
  int length_ = kLookAhead;  // bytes of the current character, shifted out next
  int filled_ = 0;           // valid bytes in buffer_
  char buffer_[kLookAhead] = {};
  wchar_t current_ = 0;
};

struct Strtok_Unicode {
  Smart_Array<wchar_t> text;  // zero-terminated; no array for an empty text
  std::uint8_t kind;
};

struct Strtok_MB {
  Smart_Array<char> text;
  std::uint8_t kind;
};

class Strtok {
 public:
  Strtok();
  ~Strtok();
  Strtok(const Strtok&) = delete;
  Strtok& operator=(const Strtok&) = delete;

  void SetDelimiters(const wchar_t* characters);
  // Both take ownership of the source and start reading afresh.
  void AttachUnicodeSource(IStrtokUnicodeSource* source);
  void AttachAnsiSource(IStrtokAnsiSource* source);
  Strtok_Unicode NextToken();
  Strtok_MB NextTokenMB();

 private:
  void DropSource();

  CRITICAL_SEC_Quenmark::ICriticalSec* lock_;
  Smart_Ptr<Filter> filter_;
};

template <class S>
class Strtok_Ptr : public Smart_Ptr<S> {
 public:
  Strtok_Ptr() : Smart_Ptr<S>(new S) {}
  Strtok_Ptr(const Strtok_Ptr&) = default;
  Strtok_Ptr& operator=(const Strtok_Ptr&) = default;
  virtual ~Strtok_Ptr() {}
};

// Whole-string conversions in the current LC_CTYPE locale, through one shared
// tokenizer: (text, 0), (empty, 3) for an empty input, (empty, 4) on failure.
Strtok_MB WCtoMB(const wchar_t* text);
Strtok_Unicode MBtoWC(const char* text);

}  // namespace STRTOK_Quenmark
