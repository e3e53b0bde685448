/*
 * Assembles the byte stream a phone sends by appending to one string, in call order, and returning
 * the builder so that calls chain. Each message is a ten-byte header followed by its payload: the
 * id, a zero byte, then version 1 and the payload length as little-endian 32-bit values. Header
 * alone can announce more bytes than follow, and Raw adds arbitrary bytes, so streams can be cut
 * short or malformed on purpose.
 */
#pragma once
// Builds the byte stream a phone sends: used by the tests, the benchmark and the fuzzer's seeds.

#include <cstdint>
#include <string>
#include <string_view>

class TransferBuilder {
 public:
  // Header only: for payloads sent separately or cut short.
  TransferBuilder& Header(std::uint8_t id, std::uint32_t dataLength) {
    bytes_.push_back(static_cast<char>(id));
    bytes_.push_back(0);  // bAck
    PutLe32(1);           // msgVersion
    PutLe32(dataLength);
    return *this;
  }

  TransferBuilder& Msg(std::uint8_t id, std::string_view payload) {
    Header(id, static_cast<std::uint32_t>(payload.size()));
    bytes_.append(payload);
    return *this;
  }

  TransferBuilder& TotalTrial(std::uint32_t count) {
    std::string payload;
    // The count goes out low byte first, so 300 becomes 2C 01 00 00.
    for (int i = 0; i < 4; ++i) payload.push_back(static_cast<char>(count >> (8 * i)));
    return Msg(1, payload);
  }
  TransferBuilder& FolderName(std::u16string_view name) { return Msg(2, Utf16Le(name)); }
  TransferBuilder& FileName(std::u16string_view name) { return Msg(3, Utf16Le(name)); }
  TransferBuilder& FileData(std::string_view content) { return Msg(4, content); }
  TransferBuilder& Done() { return Msg(5, {}); }
  TransferBuilder& Close() { return Msg(6, {}); }

  TransferBuilder& Raw(std::string_view bytes) {
    bytes_.append(bytes);
    return *this;
  }

  const std::string& bytes() const { return bytes_; }

  // Each UTF-16 code unit is written low byte first, so u"A" (0x0041) gives 41 00. Surrogate pairs
  // pass through as two units.
  static std::string Utf16Le(std::u16string_view text) {
    std::string out;
    for (char16_t u : text) {
      out.push_back(static_cast<char>(u & 0xFF));
      out.push_back(static_cast<char>(u >> 8));
    }
    return out;
  }

 private:
  void PutLe32(std::uint32_t v) {
    for (int i = 0; i < 4; ++i) bytes_.push_back(static_cast<char>(v >> (8 * i)));
  }

  std::string bytes_;
};
