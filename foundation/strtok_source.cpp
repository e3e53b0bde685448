/*
 * Provides the character sources the tokenizer reads from: cursors over zero-terminated strings,
 * and a UTF-16LE file reader that joins surrogate pairs. Every Read returns 0 at the end, so a 0
 * inside the input also ends it.
 */
#include "foundation/strtok_source.h"

#include "foundation/errmsg.h"

namespace STRTOK_Quenmark {

wchar_t Unicode_Src::Read() {
  if (text_ == nullptr || text_[position_] == 0) return 0;
  return text_[position_++];
}

char MB_Src::Read() {
  if (text_ == nullptr || text_[position_] == 0) return 0;
  return text_[position_++];
}

Unicode_File::Unicode_File(const char* path) {
  if (path != nullptr) file_ = std::fopen(path, "rb");
  if (file_ == nullptr) {
    std::string message = "Cannot open input file: ";
    message += path != nullptr ? path : "";
    ERRMSG_Quenmark::ReportErrorMB(ERRMSG_Quenmark::ProcessErrMsgCenter(), message.c_str());
  }
}

Unicode_File::~Unicode_File() {
  if (file_ != nullptr) std::fclose(file_);
}

long Unicode_File::ReadUnit() {
  if (pending_ >= 0) {
    long unit = pending_;
    pending_ = -1;
    return unit;
  }
  if (file_ == nullptr) return -1;
  int low = std::fgetc(file_);
  if (low == EOF) return -1;
  int high = std::fgetc(file_);
  if (high == EOF) return -1;  // a lone last byte is no unit
  return static_cast<long>(low) | (static_cast<long>(high) << 8);
}

wchar_t Unicode_File::Read() {
  long unit = ReadUnit();
  if (unit < 0) return 0;
  // A high surrogate reads one unit ahead. If that unit is not a low surrogate, it is parked in
  // pending_ for the next Read, so nothing is lost and the high surrogate comes back alone.
  if (unit >= 0xD800 && unit <= 0xDBFF) {
    long next = ReadUnit();
    // Example: 0xD83D then 0xDCA1 gives 0x10000 + (0x3D << 10) + 0xA1 = 0x1F4A1.
    if (next >= 0xDC00 && next <= 0xDFFF)
      return static_cast<wchar_t>(0x10000 + ((unit - 0xD800) << 10) + (next - 0xDC00));
    pending_ = next;
  }
  return static_cast<wchar_t>(unit);
}

}  // namespace STRTOK_Quenmark
