/*
 * Multi-byte fields are put together and taken apart byte by byte in little-endian order, so the
 * host's byte order plays no part. Floats keep their exact bit pattern through bit_cast, which the
 * static_assert ties to 4-byte IEEE floats. Each read checks Left() before it moves position_, and
 * the writer appends to the caller's string.
 */
#include "dataset/byte_io.h"

#include <bit>
#include <cstring>
#include <limits>

#include "foundation/utf16.h"

static_assert(sizeof(float) == 4 && std::numeric_limits<float>::is_iec559,
              "floats are stored as IEEE 754 single precision");

namespace {

std::uint32_t LoadLe32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
         static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

void StoreLe32(std::uint32_t v, std::string* out) {
  const char bytes[4] = {static_cast<char>(v & 0xFF), static_cast<char>((v >> 8) & 0xFF),
                         static_cast<char>((v >> 16) & 0xFF), static_cast<char>((v >> 24) & 0xFF)};
  out->append(bytes, 4);
}

}  // namespace

bool ByteReader::ReadInt32(std::int32_t* value) {
  if (Left() < 4) return false;
  *value = static_cast<std::int32_t>(LoadLe32(bytes_.data() + position_));
  position_ += 4;
  return true;
}

bool ByteReader::ReadByte(std::uint8_t* value) {
  if (Left() < 1) return false;
  *value = bytes_[position_++];
  return true;
}

bool ByteReader::ReadFloats(float* values, std::size_t count) {
  // Dividing what is left, rather than multiplying count, means a huge count cannot overflow; with
  // 7 bytes left, at most 1 float fits.
  if (count > Left() / 4) return false;
  const std::uint8_t* p = bytes_.data() + position_;
  for (std::size_t i = 0; i < count; ++i, p += 4) {
    values[i] = std::bit_cast<float>(LoadLe32(p));
  }
  position_ += count * 4;
  return true;
}

bool ByteReader::ReadUtf16(std::size_t units, std::u16string* text) {
  // As in ReadFloats, units is compared with Left() / 2 so that units * 2 cannot overflow.
  if (units > Left() / 2) return false;
  *text = Utf16LeBytesToUnits(bytes_.data() + position_, units * 2);
  position_ += units * 2;
  return true;
}

void ByteWriter::PutInt32(std::int32_t value) {
  StoreLe32(static_cast<std::uint32_t>(value), out_);
}

void ByteWriter::PutByte(std::uint8_t value) { out_->push_back(static_cast<char>(value)); }

void ByteWriter::PutFloats(const float* values, std::size_t count) {
  // Reserving once keeps the 4-byte appends that follow from reallocating again and again.
  out_->reserve(out_->size() + count * 4);
  for (std::size_t i = 0; i < count; ++i) StoreLe32(std::bit_cast<std::uint32_t>(values[i]), out_);
}

void ByteWriter::PutText(std::u16string_view text) {
  PutInt32(static_cast<std::int32_t>(text.size()));
  out_->append(Utf16UnitsToLeBytes(text));
}
