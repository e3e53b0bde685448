#include "colour/fast/vector_math.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "colour/color_result.h"
#include "colour/fast/simd_path.h"
#include "colour/numeric.h"
#include "colour/tables.h"
#include "colour/tests/agreement_spectra.h"
#include "colour/tm30.h"

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kDenormal = 4.9e-320;

// Puts the path chosen at start back when a test ends.
class VectorMathTest : public testing::Test {
 protected:
  void TearDown() override { SetSimdPath(initial_); }
  const SimdPath initial_ = ActiveSimdPath();
};

std::vector<SimdPath> VectorPaths() {
  std::vector<SimdPath> paths{SimdPath::kBaseline};
  if (SimdPathSupported(SimdPath::kAvx2)) paths.push_back(SimdPath::kAvx2);
  return paths;
}

const char* Name(SimdPath path) {
  switch (path) {
    case SimdPath::kBaseline:
      return "baseline";
    case SimdPath::kAvx2:
      return "AVX2";
    case SimdPath::kScalar:
      return "scalar";
  }
  return "?";
}

bool SameDigits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// Agreement of a vector result with the C library's: both NaN, or the same special value, or
// within ulps units in the last place.
::testing::AssertionResult Close(double vector, double library, double ulps) {
  if (std::isnan(library) || std::isnan(vector)) {
    if (std::isnan(library) && std::isnan(vector)) return ::testing::AssertionSuccess();
  } else if (!std::isfinite(library) || library == 0.0 || library == 1.0) {
    if (vector == library) return ::testing::AssertionSuccess();
  } else if (std::fabs(vector - library) <=
             ulps * std::numeric_limits<double>::epsilon() * std::fabs(library)) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure() << vector << " against the C library's " << library;
}

// The vector library's bound on the error of each of its functions.
constexpr double kVectorUlps = 4.0;

using RowFunction = void (*)(const std::vector<double>& in, std::vector<double>* out);

// A case's tolerance is ulps, times 1 + |exponent · ln x| for the powers (the exponent is 0 for
// the other functions).
struct RowCase {
  const char* name;
  RowFunction row;
  double (*library)(double);
  std::vector<double> inputs;
  double ulps;
  double exponent = 0.0;
};

double Tolerance(const RowCase& c, double x) {
  const double product = c.exponent * std::log(std::fabs(x));
  return std::isfinite(product) ? c.ulps * (1.0 + std::fabs(product)) : c.ulps;
}

std::vector<RowCase> RowCases() {
  return {
      {"pow 0.42",
       [](const std::vector<double>& in, std::vector<double>* out) {
         PowRow(in.data(), 0.42, out->data(), static_cast<int>(in.size()));
       },
       [](double x) { return std::pow(x, 0.42); },
       {0.0, -0.0, 1.0, kDenormal, 1e-300, 0.0173, 0.5, 0.99999, 3.7, 412.0, 1e300, kInf, -1.0,
        -kInf, kNaN},
       kVectorUlps,
       0.42},
      {"pow 2.4",
       [](const std::vector<double>& in, std::vector<double>* out) {
         PowRow(in.data(), 2.4, out->data(), static_cast<int>(in.size()));
       },
       [](double x) { return std::pow(x, 2.4); },
       {0.0, -0.0, 1.0, 0.018, 0.5, 0.999, 1.2, 25.0, 1e-20, -0.01, kInf, -kInf, kNaN},
       kVectorUlps,
       2.4},
      {"exp",
       [](const std::vector<double>& in, std::vector<double>* out) {
         ExpRow(in.data(), out->data(), static_cast<int>(in.size()));
       },
       [](double x) { return std::exp(x); },
       {0.0, -0.0, 1e-18, 0.5, -0.5, 10.0, 37.9, 379.0, 709.0, 710.0, -745.0, -800.0, kInf, -kInf,
        kNaN},
       kVectorUlps},
      {"log",
       [](const std::vector<double>& in, std::vector<double>* out) {
         LogRow(in.data(), out->data(), static_cast<int>(in.size()));
       },
       [](double x) { return std::log(x); },
       {0.0, -0.0, kDenormal, 1e-300, 0.25, 1.0, 1.0000001, 2.0, 1e300, kInf, -1.0, kNaN},
       kVectorUlps},
      {"atan2 over 1",
       [](const std::vector<double>& in, std::vector<double>* out) {
         const std::vector<double> x(in.size(), 1.0);
         Atan2Row(in.data(), x.data(), out->data(), static_cast<int>(in.size()));
       },
       [](double y) { return std::atan2(y, 1.0); },
       {0.0, -0.0, 1e-300, 0.3, -0.3, 1.0, -17.0, 1e300, kInf, -kInf, kNaN},
       kVectorUlps},
      {"atan2 over -1",
       [](const std::vector<double>& in, std::vector<double>* out) {
         const std::vector<double> x(in.size(), -1.0);
         Atan2Row(in.data(), x.data(), out->data(), static_cast<int>(in.size()));
       },
       [](double y) { return std::atan2(y, -1.0); },
       {0.0, -0.0, 1e-300, 0.3, -0.3, 1.0, -17.0, kInf, kNaN},
       kVectorUlps},
      // The arguments near π/2 and π have results far below 1, where an argument reduction
      // with too short a π would lose every digit; 1e6 and 1e300 need the long reduction.
      {"cos",
       [](const std::vector<double>& in, std::vector<double>* out) {
         CosRow(in.data(), out->data(), static_cast<int>(in.size()));
       },
       [](double x) { return std::cos(x); },
       {0.0, -0.0, kDenormal, 1e-300, 0.5, -1.0, 1.5707963267948966, 3.0, -4.7, 100.0, 1e6, -1e6,
        1e300, kInf, -kInf, kNaN},
       kVectorUlps},
      {"sin",
       [](const std::vector<double>& in, std::vector<double>* out) {
         SinRow(in.data(), out->data(), static_cast<int>(in.size()));
       },
       [](double x) { return std::sin(x); },
       {0.0, -0.0, kDenormal, 1e-300, 0.5, -2.0, 3.141592653589793, -6.283185307179586, 100.0, 1e6,
        -1e6, 1e300, kInf, -kInf, kNaN},
       kVectorUlps},
  };
}

// The special values keep their C library results (the models rely on pow(0) = 0, on the NaN
// of a negative base and on exp overflowing to infinity), the rest stays within a few ULP; the
// scalar path is the C library itself.
TEST_F(VectorMathTest, RowsAgreeWithTheCLibraryOnEveryPath) {
  for (const RowCase& c : RowCases()) {
    SCOPED_TRACE(c.name);
    std::vector<double> out(c.inputs.size());
    ASSERT_TRUE(SetSimdPath(SimdPath::kScalar));
    c.row(c.inputs, &out);
    for (size_t j = 0; j < out.size(); ++j) {
      EXPECT_TRUE(SameDigits(out[j], c.library(c.inputs[j])) ||
                  (std::isnan(out[j]) && std::isnan(c.library(c.inputs[j]))))
          << "scalar path at " << c.inputs[j];
    }
    for (SimdPath path : VectorPaths()) {
      SCOPED_TRACE(Name(path));
      ASSERT_TRUE(SetSimdPath(path));
      c.row(c.inputs, &out);
      for (size_t j = 0; j < out.size(); ++j) {
        EXPECT_TRUE(Close(out[j], c.library(c.inputs[j]), Tolerance(c, c.inputs[j])))
            << "at " << c.inputs[j];
      }
    }
  }
}

// On each path an element comes out the same whatever the row's length and its place in the
// row: the tails shorter than a vector are padded, never mixed with their neighbours. Rows also
// work in place.
TEST_F(VectorMathTest, AnElementsDigitsDependNotOnTheRow) {
  std::vector<double> full(23);
  for (size_t j = 0; j < full.size(); ++j) full[j] = 0.05 + 0.37 * static_cast<double>(j);
  std::vector<double> expected(full.size());
  for (SimdPath path : VectorPaths()) {
    SCOPED_TRACE(Name(path));
    ASSERT_TRUE(SetSimdPath(path));
    PowRow(full.data(), 0.42, expected.data(), static_cast<int>(full.size()));
    for (int start = 0; start < 4; ++start) {
      for (int n = 1; start + n <= static_cast<int>(full.size()); ++n) {
        std::vector<double> row(full.begin() + start, full.begin() + start + n);
        PowRow(row.data(), 0.42, row.data(), n);
        for (int j = 0; j < n; ++j) {
          ASSERT_TRUE(SameDigits(row[j], expected[start + j])) << "n " << n << ", element " << j;
        }
      }
    }
  }
}

TEST_F(VectorMathTest, SoftFloorIsTenTimesTheLogOfOnePlusTheExponential) {
  const std::vector<double> x = {100.0, 54.3, 0.0, -20.0, -500.0};
  std::vector<double> out(x.size());
  for (SimdPath path : {SimdPath::kScalar, SimdPath::kBaseline}) {
    ASSERT_TRUE(SetSimdPath(path));
    SoftFloorRow(x.data(), out.data(), static_cast<int>(x.size()));
    EXPECT_NEAR(out[0], 100.00045398899218, 1e-12);
    EXPECT_NEAR(out[1], 54.34373518014969, 1e-12);
    EXPECT_NEAR(out[2], 10.0 * std::log(2.0), 1e-14);
    EXPECT_NEAR(out[3], 10.0 * std::log1p(std::exp(-2.0)), 1e-14);
    EXPECT_EQ(out[4], 0.0);  // the soft floor reaches 0
  }
}

// ---- the whole engine on the agreement lights ----------------------------------------------

// Everything one light gives: the ColorResult fields, then the TM-30 fields at its CCT (all 0
// where there is no CCT).
constexpr int kFieldCount = kColorResultCount + kTm30ResultCount;

std::vector<double> Evaluate(const agreement::Light& l) {
  ColorResult r;
  ComputeColorResult(GetWavelengthGrid1nm(), l.values.data(), kGrid1nmCount, 0, &r);
  Tm30Result t{};
  if (r[kParamCct] > 0.0) {
    ComputeTm30(GetWavelengthGrid1nm(), l.values.data(), kGrid1nmCount,
                static_cast<float>(r[kParamCct]), &t);
  }
  std::vector<double> all(r.values, r.values + kColorResultCount);
  all.insert(all.end(), t.values, t.values + kTm30ResultCount);
  return all;
}

std::string FieldName(int f) {
  if (f < kColorResultCount) return "ColorResult[" + std::to_string(f) + "]";
  const int t = f - kColorResultCount;
  std::string what = t < kTm30Vertex  ? "bin hue"
                     : t < kTm30Rf    ? "bin vertex"
                     : t == kTm30Rf   ? "Rf"
                     : t == kTm30Rg   ? "Rg"
                     : t < kTm30RfCes ? "bin Rf"
                                      : "sample Rf";
  return "Tm30Result[" + std::to_string(t) + "] (" + what + ")";
}

// The vector functions move results in the last digits only: every field of ColorResult and
// Tm30Result within 1e-12 of the plain evaluation (relative, or absolute under 1) on all 323
// lights. A sample whose hue lies within rounding of a bin edge would change bin and move the
// bin's values by far more; the message then names the light and the bin's field.
TEST_F(VectorMathTest, VectorPathsAgreeWithThePlainEvaluationOnTheAgreementLights) {
  ASSERT_TRUE(SetSimdPath(SimdPath::kScalar));
  const std::vector<agreement::Light> lights = agreement::Lights();
  ASSERT_EQ(lights.size(), 323u);
  std::vector<std::vector<double>> plain;
  for (const agreement::Light& l : lights) plain.push_back(Evaluate(l));

  for (SimdPath path : VectorPaths()) {
    SCOPED_TRACE(Name(path));
    ASSERT_TRUE(SetSimdPath(path));
    std::vector<double> largest(kFieldCount, 0.0);
    std::vector<int> where(kFieldCount, -1);
    int rated = 0;
    for (size_t i = 0; i < lights.size(); ++i) {
      const std::vector<double> fast = Evaluate(lights[i]);
      ASSERT_EQ(fast.size(), static_cast<size_t>(kFieldCount));
      rated += plain[i][kParamCct] > 0.0;
      for (int f = 0; f < kFieldCount; ++f) {
        const double a = plain[i][f];
        const double b = fast[f];
        if (std::isnan(a) && std::isnan(b)) continue;
        const double scale = std::fmax(std::fabs(a), std::fabs(b));
        const double difference = std::fabs(a - b) / (scale < 1.0 ? 1.0 : scale);
        ASSERT_LE(difference, 1e-12)
            << lights[i].name << ", " << FieldName(f) << ": " << a << " against " << b;
        if (difference > largest[f]) {
          largest[f] = difference;
          where[f] = static_cast<int>(i);
        }
      }
    }
    // Not a vacuous comparison: most lights are rated, and the vector functions do move digits.
    EXPECT_GT(rated, 250);
    double overall = 0.0;
    for (double d : largest) overall = std::fmax(overall, d);
    EXPECT_GT(overall, 0.0);
    std::printf("%s path, largest difference per field (relative, absolute under 1):\n",
                Name(path));
    for (int f = 0; f < kFieldCount; ++f) {
      if (largest[f] > 0.0) {
        std::printf("  %-34s %.2e  (%s)\n", FieldName(f).c_str(), largest[f],
                    lights[where[f]].name.c_str());
      }
    }
  }
}

}  // namespace

// What a measurement row keeps of a result is its fields as floats. On every agreement light each
// ColorResult field, and the TM-30 fields at its CCT, stored as a float has the same bits on
// every path as from the plain evaluation: the paths' differences in the doubles stay clear of
// these floats' rounding boundaries. That is a property of these lights, not of every spectrum:
// a result that lies within the paths' difference of a boundary (a mix of two spectra may land
// there) rounds to the neighbouring float on one path, so a stored float can differ in its last
// bit between paths, and between machines.
TEST_F(VectorMathTest, StoredFloatsOfTheAgreementLightsMatchThePlainEvaluation) {
  ASSERT_TRUE(SetSimdPath(SimdPath::kScalar));
  const std::vector<agreement::Light> lights = agreement::Lights();
  std::vector<std::vector<float>> plain;
  for (const agreement::Light& l : lights) {
    const std::vector<double> all = Evaluate(l);
    std::vector<float> stored(all.size());
    DoublesToFloatsClamped(all.data(), stored.data(), static_cast<int>(all.size()));
    plain.push_back(stored);
  }

  for (SimdPath path : VectorPaths()) {
    SCOPED_TRACE(Name(path));
    ASSERT_TRUE(SetSimdPath(path));
    for (size_t i = 0; i < lights.size(); ++i) {
      const std::vector<double> all = Evaluate(lights[i]);
      std::vector<float> stored(all.size());
      DoublesToFloatsClamped(all.data(), stored.data(), static_cast<int>(all.size()));
      for (int f = 0; f < kFieldCount; ++f) {
        ASSERT_EQ(std::memcmp(&plain[i][f], &stored[f], sizeof(float)), 0)
            << lights[i].name << ", " << FieldName(f) << ": " << plain[i][f] << " against "
            << stored[f];
      }
    }
  }
}
