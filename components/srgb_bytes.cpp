#include "components/srgb_bytes.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>

namespace {

constexpr int kByteMax = 255;
constexpr double kLinearLimit = 0.0031308;
constexpr double kLinearSlope = 12.92;
constexpr double kGammaScale = 1.055;
constexpr double kGammaOffset = 0.055;
constexpr double kGamma = 2.4;

// The byte rises with c, so the smallest c of byte b lies where the formula first reaches b.
// Non-negative doubles order as their bit patterns do, which makes the search exact: it ends
// on two neighbouring doubles, the lower one still below b.
double FirstWithByte(int b) {
  std::uint64_t below = std::bit_cast<std::uint64_t>(0.0);
  std::uint64_t reached = std::bit_cast<std::uint64_t>(1.0);
  while (reached - below > 1) {
    const std::uint64_t middle = below + (reached - below) / 2;
    if (SrgbByteByFormula(std::bit_cast<double>(middle)) >= b) {
      reached = middle;
    } else {
      below = middle;
    }
  }
  return std::bit_cast<double>(reached);
}

// Where the byte steps up: steps[b - 1] is the smallest c of byte b. Each of the equal slices of
// 0..1 keeps the byte at its lower end, from where a lookup walks up the few steps inside the
// slice; the slices are narrower than the narrowest gap between steps (1 / (255 x 12.92) in the
// linear part), so the walk takes at most one step.
constexpr int kSlices = 4096;

struct StepTable {
  std::array<double, kByteMax> steps{};
  std::array<std::uint8_t, kSlices + 1> sliceStart{};
};

const StepTable& Table() {
  static const StepTable table = [] {
    StepTable t;
    for (int b = 1; b <= kByteMax; ++b) t.steps[static_cast<std::size_t>(b - 1)] = FirstWithByte(b);
    for (int i = 0; i <= kSlices; ++i) {
      const double c = static_cast<double>(i) / kSlices;
      t.sliceStart[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(
          std::upper_bound(t.steps.begin(), t.steps.end(), c) - t.steps.begin());
    }
    return t;
  }();
  return table;
}

}  // namespace

double SrgbEncode(double c) {
  return c <= kLinearLimit ? kLinearSlope * c
                           : kGammaScale * std::pow(c, 1.0 / kGamma) - kGammaOffset;
}

int SrgbByteByFormula(double c) { return static_cast<int>(std::lround(kByteMax * SrgbEncode(c))); }

int SrgbByte(double c) {
  const StepTable& t = Table();
  // The slice's lower end is at or below c, so its byte is never above c's.
  const int slice = std::clamp(static_cast<int>(c * kSlices), 0, kSlices);
  int byte = t.sliceStart[static_cast<std::size_t>(slice)];
  while (byte < kByteMax && t.steps[static_cast<std::size_t>(byte)] <= c) ++byte;
  return byte;
}

double SrgbByteStep(int b) {
  return b >= 1 && b <= kByteMax ? Table().steps[static_cast<std::size_t>(b - 1)] : 0.0;
}
