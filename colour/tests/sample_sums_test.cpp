#include "colour/fast/sample_sums.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <type_traits>
#include <vector>

#include "colour/fast/simd_path.h"

namespace {

// A table of `samples` padded to `stride` (zeros beyond), `count` wavelengths, and six weight
// rows, with sums worked out by the plain loop the kernels stand for.
struct Case {
  int count;
  int samples;
  int stride;
  std::vector<double> table;
  std::vector<std::vector<double>> weights;
  std::vector<std::vector<double>> plain;

  Case(int count, int samples, int stride, unsigned seed)
      : count(count), samples(samples), stride(stride), table(count * stride, 0.0) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> reflectance(0.0, 1.0);
    std::uniform_real_distribution<double> weight(-2.0, 150.0);
    for (int i = 0; i < count; ++i) {
      for (int j = 0; j < samples; ++j) table[i * stride + j] = reflectance(rng);
    }
    weights.assign(6, std::vector<double>(count));
    for (auto& row : weights) {
      for (double& w : row) w = weight(rng);
    }
    plain.assign(6, std::vector<double>(stride, 0.0));
    for (int s = 0; s < 6; ++s) {
      for (int j = 0; j < stride; ++j) {
        double sum = 0.0;
        for (int i = 0; i < count; ++i) sum += weights[s][i] * table[i * stride + j];
        plain[s][j] = sum;
      }
    }
  }
};

// Six rows as the kernels take them: an array of six row pointers.
template <typename T>
struct SixRows {
  T* row[6];
};

template <typename Rows>
auto PointersTo(Rows& rows) {
  SixRows<std::remove_reference_t<decltype(*rows[0].data())>> pointers;
  for (int s = 0; s < 6; ++s) pointers.row[s] = rows[s].data();
  return pointers;
}

bool SameDigits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// Unfused, every lane does the plain loop's products and sums in its order: the same digits,
// whatever the vector width and block, with the weights given once or repeated per lane; the
// padding samples sum to 0.
TEST(SampleSums, UnfusedBlocksGiveThePlainLoopsDigits) {
  const Case c(81, 99, 104, 1);
  std::vector<std::vector<double>> out(6, std::vector<double>(c.stride, -1.0));
  const auto sums = PointersTo(out);
  const auto weights = PointersTo(c.weights);
  std::vector<std::vector<double>> repeated(6);
  for (int s = 0; s < 6; ++s) {
    for (double w : c.weights[s]) repeated[s].insert(repeated[s].end(), {w, w});
  }
  const auto repeatedRows = PointersTo(repeated);
  auto check = [&](const char* what) {
    SCOPED_TRACE(what);
    for (int s = 0; s < 6; ++s) {
      for (int j = 0; j < c.stride; ++j) {
        ASSERT_TRUE(SameDigits(out[s][j], c.plain[s][j]))
            << "row " << s << ", sample " << j << ": " << out[s][j] << " against " << c.plain[s][j];
      }
      for (int j = c.samples; j < c.stride; ++j) EXPECT_EQ(out[s][j], 0.0);
    }
  };
  SumSampleBlocks<Vec2, 6, 2, false>(c.table.data(), c.stride, c.count, weights.row, sums.row);
  check("two lanes, two vectors");
  SumSampleBlocks<Vec2, 6, 2, false, true>(c.table.data(), c.stride, c.count, repeatedRows.row,
                                           sums.row);
  check("two lanes, weights repeated");
  SumSampleBlocks<Vec4, 6, 1, false>(c.table.data(), c.stride, c.count, weights.row, sums.row);
  check("four lanes, one vector");
}

// The AVX2 path's fused sums round each product into its sum once: within a few units in the
// last place of the plain loop's sums (all terms are positive-weighted reflectances here, so
// there is no cancellation), and not the plain digits everywhere.
TEST(SampleSums, FusedSumsStayWithinRoundingOfThePlainLoop) {
  if (!SimdPathSupported(SimdPath::kAvx2)) GTEST_SKIP() << "no AVX2 on this processor";
  for (const Case& c : {Case(81, 99, 104, 2), Case(77, 18, 20, 3)}) {
    std::vector<std::vector<double>> out(6, std::vector<double>(c.stride, -1.0));
    const auto sums = PointersTo(out);
    const auto weights = PointersTo(c.weights);
    if (c.stride % 8 == 0) {
      SumSixRowsFusedAvx2<2>(c.table.data(), c.stride, c.count, weights.row, sums.row);
    } else {
      SumSixRowsFusedAvx2<1>(c.table.data(), c.stride, c.count, weights.row, sums.row);
    }
    int differing = 0;
    for (int s = 0; s < 6; ++s) {
      for (int j = 0; j < c.stride; ++j) {
        const double plain = c.plain[s][j];
        EXPECT_LE(std::fabs(out[s][j] - plain), 1e-13 * std::fabs(plain))
            << "row " << s << ", sample " << j;
        differing += !SameDigits(out[s][j], plain);
      }
      for (int j = c.samples; j < c.stride; ++j) EXPECT_EQ(out[s][j], 0.0);
    }
    EXPECT_GT(differing, 0) << "the sums were not fused";
  }
}

}  // namespace
