#pragma once

#include <cstdio>
#include <string>

// Character sources of the tokenizer. Read returns the next character, 0 at the
// end of the input.

namespace STRTOK_Quenmark {

class IStrtokUnicodeSource {
 public:
  virtual ~IStrtokUnicodeSource() {}
  virtual wchar_t Read() = 0;
};

class IStrtokAnsiSource {
 public:
  virtual ~IStrtokAnsiSource() {}
  virtual char Read() = 0;
};

// A zero-terminated wide string the source does not own; null reads as empty.
class Unicode_Src : public IStrtokUnicodeSource {
 public:
  explicit Unicode_Src(const wchar_t* text) : text_(text) {}
  wchar_t Read() override;

 private:
  const wchar_t* text_;
  int position_ = 0;
};

// A zero-terminated narrow string the source does not own; null reads as empty.
class MB_Src : public IStrtokAnsiSource {
 public:
  explicit MB_Src(const char* text) : text_(text) {}
  char Read() override;

 private:
  const char* text_;
  int position_ = 0;
};

// A UTF-16LE file read unit by unit. wchar_t holds a whole code point here, so a
// surrogate pair comes back as one character; a surrogate without its partner
// comes back as it stands. A byte-order mark is an ordinary character, a unit 0
// ends the input, and a file that does not open is reported and reads as empty.
class Unicode_File : public IStrtokUnicodeSource {
 public:
  explicit Unicode_File(const char* path);
  ~Unicode_File() override;
  wchar_t Read() override;

  Unicode_File(const Unicode_File&) = delete;
  Unicode_File& operator=(const Unicode_File&) = delete;

 private:
  // The next 16-bit unit, or -1 at the end of the file.
  long ReadUnit();

  std::FILE* file_ = nullptr;
  long pending_ = -1;  // a unit read ahead while looking for a low surrogate
};

}  // namespace STRTOK_Quenmark
