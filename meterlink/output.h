// Where the library's status lines go: standard output in the product, a string in tests.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace meterlink {

class Output {
 public:
  virtual ~Output() = default;
  virtual void write(std::string_view text) = 0;
};

class StdoutOutput final : public Output {
 public:
  void write(std::string_view text) override;
};

class StringOutput final : public Output {
 public:
  void write(std::string_view text) override { text_.append(text); }
  const std::string& text() const { return text_; }
  void clear() { text_.clear(); }

 private:
  std::string text_;
};

// "TX: 0a1b...\n": two lower-case hexadecimal digits per byte, no separators.
std::string HexLine(std::string_view prefix, const std::uint8_t* bytes, std::size_t n);

}  // namespace meterlink
