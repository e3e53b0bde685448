// Little-endian field-by-field reading and writing of binary files: signed 32-bit integers, IEEE
// single-precision floats and UTF-16LE texts with a 32-bit length in units. The reader never reads
// past its bytes: every read checks what is left first and fails without moving when it does not
// fit.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

class ByteReader {
 public:
  explicit ByteReader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

  std::size_t Left() const { return bytes_.size() - position_; }
  std::size_t Position() const { return position_; }

  bool ReadInt32(std::int32_t* value);
  bool ReadByte(std::uint8_t* value);
  // count floats into values; count is checked against what is left before anything is read.
  bool ReadFloats(float* values, std::size_t count);
  // A text of length units (no length field); false when fewer than 2 * units bytes are left.
  bool ReadUtf16(std::size_t units, std::u16string* text);

 private:
  std::span<const std::uint8_t> bytes_;
  std::size_t position_ = 0;
};

class ByteWriter {
 public:
  explicit ByteWriter(std::string* out) : out_(out) {}

  void PutInt32(std::int32_t value);
  void PutByte(std::uint8_t value);
  void PutFloats(const float* values, std::size_t count);
  // The length in UTF-16 units as int32, then the units; the caller keeps lengths within int32.
  void PutText(std::u16string_view text);

 private:
  std::string* out_;
};
