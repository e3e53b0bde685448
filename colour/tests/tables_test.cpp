/*
 * Checks the fixed tables the colour code reads: the 1 nm and 5 nm wavelength grids, observer and
 * scotopic curves, spectral locus, sample reflectances, daylight basis, isotemperature rows, TLCI
 * camera curves and patches, CES reflectances and display colours. Each test reads a table through
 * its getter and either compares chosen entries with exact figures or checks a property of the
 * whole table, such as order, sums, precision or flat ends. Out-of-range indices are expected to
 * give rows of zeros or black instead of failing. The tests share no state and need no order.
 */
#include "colour/tables.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numeric>

namespace {

// Offset into a 1 nm table that starts at 380 nm; 555 nm gives 175.
constexpr int Index1nm(int nm) { return nm - 380; }
// Offset into a 5 nm table; only multiples of 5 from 380 map exactly, e.g. 560 nm gives 36 and 700
// nm gives 64.
constexpr int Index5nm(int nm) { return (nm - 380) / 5; }

TEST(WavelengthGrids, CoverTheVisibleRangeInOneAndFiveNanometreSteps) {
  const double* g1 = GetWavelengthGrid1nm();
  const double* g5 = GetWavelengthGrid5nm();
  // Exact equality works because every grid value is a whole number, which a double holds exactly.
  for (int k = 0; k < kGrid1nmCount; ++k) ASSERT_EQ(g1[k], 380.0 + k) << k;
  for (int k = 0; k < kGrid5nmCount; ++k) ASSERT_EQ(g5[k], 380.0 + 5.0 * k) << k;
  // Ties the grid to the 560 nm index that the daylight-basis test relies on.
  EXPECT_EQ(g5[36], 560.0);
}

TEST(ObserverTables, HoldThePublishedFigures) {
  // These comparisons are exact, so each stored literal must match to its last digit.
  EXPECT_EQ(GetCmf2Y()[Index1nm(555)], 1.0);
  EXPECT_EQ(GetCmf2X()[Index1nm(380)], 0.001368);
  EXPECT_EQ(GetCmf2Z()[Index1nm(380)], 0.006450001);
  EXPECT_EQ(GetCmf2X()[Index1nm(555)], 0.5120501);
  EXPECT_EQ(GetCmf10X()[Index1nm(380)], 0.000159952);
  EXPECT_EQ(GetCmf10Y()[Index1nm(555)], 0.99911);
  EXPECT_EQ(GetCmf10Z()[Index1nm(780)], 0.0);
  EXPECT_EQ(GetCmf10Z()[Index1nm(418)], 0.84131);
}

TEST(ScotopicTable, PeaksAtOneFrom506To508nm) {
  const double* v = GetScotopicV();
  EXPECT_EQ(v[Index1nm(505)], 0.998);
  EXPECT_EQ(v[Index1nm(506)], 1.0);
  EXPECT_EQ(v[Index1nm(507)], 1.0);
  EXPECT_EQ(v[Index1nm(508)], 1.0);
  EXPECT_EQ(v[Index1nm(509)], 0.998);
  // No entry exceeds the 1.0 plateau at 506 to 508 nm.
  EXPECT_EQ(*std::max_element(v, v + kGrid1nmCount), 1.0);
  EXPECT_EQ(v[Index1nm(380)], 0.000589);
}

TEST(SpectralLocus, EndPointsAndAnglesMatchTheObserver) {
  const double* x = GetLocus2X();
  const double* y = GetLocus2Y();
  const double* a = GetLocus2Angle();
  // Index 0 is 380 nm and index 400 is 780 nm, the two ends of the 1 nm locus.
  EXPECT_NEAR(x[0], 0.174112234, 5e-10);
  EXPECT_NEAR(y[0], 0.004963726, 5e-10);
  EXPECT_NEAR(x[400], 0.734689984, 5e-10);
  EXPECT_NEAR(y[400], 0.265310016, 5e-10);
  EXPECT_NEAR(a[0], 4.260907306, 1.5e-9);
  EXPECT_NEAR(a[400], -0.167888091, 1e-9);
  // The chromaticity at 555 nm is the observer's ratio held to nine decimals.
  const int k = Index1nm(555);
  const double sum = GetCmf2X()[k] + GetCmf2Y()[k] + GetCmf2Z()[k];
  EXPECT_NEAR(x[k], GetCmf2X()[k] / sum, 5e-10);
  EXPECT_NEAR(y[k], GetCmf2Y()[k] / sum, 5e-10);
  // x at 555 nm times 1e9 is already a whole number, so nothing is stored beyond nine decimals.
  EXPECT_EQ(std::round(x[k] * 1e9), x[k] * 1e9);
}

TEST(SpectralLocus, AngleFallsSteadilyBelow700nm) {
  const double* a = GetLocus2Angle();
  // Strictly falling from 381 to 699 nm; the message reports the first wavelength that breaks the
  // order.
  for (int k = 1; k < Index1nm(700); ++k) ASSERT_LT(a[k], a[k - 1]) << 380 + k << " nm";
  // From 700 nm on the angle is flat to seven decimals.
  for (int k = Index1nm(700); k < kGrid1nmCount; ++k) ASSERT_NEAR(a[k], a[400], 5e-7) << k;
}

TEST(SampleTables, RowsAreSamplesInRowMajorOrder) {
  const double* tcs = GetTcsTable();
  // Each row has 81 entries (5 nm, 380 to 780 nm), so sample i at step k sits at i*81+k; 13*81+80
  // is the last entry of the fourteenth row.
  EXPECT_EQ(tcs[0 * 81 + 0], 0.219);    // TCS01, 380 nm
  EXPECT_EQ(tcs[13 * 81 + 80], 0.399);  // TCS14, 780 nm
  EXPECT_EQ(tcs[14 * 81 + 0], 0.131);   // TCS15 (JIS skin), 380 nm
  EXPECT_EQ(tcs[14 * 81 + 80], 0.611);  // TCS15, 780 nm
  const double* cqs = GetCqsTable();
  // The CQS table uses the same 81-wide row layout.
  EXPECT_EQ(cqs[0 * 81 + 0], 0.053);                // VS1, 380 nm
  EXPECT_EQ(cqs[14 * 81 + 0], 0.1069);              // VS15, 380 nm
  EXPECT_EQ(cqs[14 * 81 + Index5nm(385)], 0.1246);  // VS15, 385 nm
}

TEST(DaylightBasis, IsNormalisedAt560nm) {
  const int k = Index5nm(560);
  // Index 36 is 560 nm, where S0 is exactly 100 and S1 and S2 are exactly 0.
  EXPECT_EQ(GetDaylightBasisS0()[k], 100.0);
  EXPECT_EQ(GetDaylightBasisS1()[k], 0.0);
  EXPECT_EQ(GetDaylightBasisS2()[k], 0.0);
  EXPECT_EQ(GetDaylightBasisS0()[0], 63.4);
  EXPECT_EQ(GetDaylightBasisS1()[0], 38.5);
  EXPECT_EQ(GetDaylightBasisS2()[0], 3.0);
}

// One expected isotemperature row; t_tolerance lets each row widen its own slope check.
struct IsoRow {
  int row;
  double reciprocal, u, v, t, t_tolerance;
};

TEST(IsoTemperatureTable, TellingRowsLieOnThePlanckianLocus) {
  // Row 0 (10^10 K) is the hardest to reach by the rule; its slope gets a wider tolerance.
  const IsoRow rows[] = {
      {0, 0.0001, 0.180046, 0.263577, -4.09562, 1e-2},
      {10, 100, 0.190312, 0.293293, -2.08544, 4e-3},
      {20, 200, 0.211423, 0.323126, -0.981592, 4e-3},
      {30, 300, 0.240097, 0.343080, -0.484439, 4e-3},
      {40, 400, 0.272179, 0.354069, -0.229137, 4e-3},
      {50, 500, 0.305053, 0.359066, -0.088284, 4e-3},
      {60, 600, 0.337250, 0.360513, -0.008564, 4e-3},
      {64, 640, 0.349746, 0.360483, 0.012722, 4e-3},
  };
  for (const IsoRow& r : rows) {
    SCOPED_TRACE(r.row);
    // The reciprocal is compared exactly, u and v within 3e-5, and the slope within the row's
    // tolerance.
    EXPECT_EQ(GetIsoTemperatureReciprocal()[r.row], r.reciprocal);
    EXPECT_NEAR(GetIsoTemperatureU()[r.row], r.u, 3e-5);
    EXPECT_NEAR(GetIsoTemperatureV()[r.row], r.v, 3e-5);
    EXPECT_NEAR(GetIsoTemperatureSlope()[r.row], r.t, r.t_tolerance);
  }
}

TEST(IsoTemperatureTable, ReciprocalStepsAndSlopeSignChange) {
  const double* m = GetIsoTemperatureReciprocal();
  const double* t = GetIsoTemperatureSlope();
  // Every row after row 0 is exactly ten times its index; row 0 is the 0.0001 checked above.
  for (int i = 1; i < kIsoTemperatureCount; ++i) ASSERT_EQ(m[i], 10.0 * i);
  // The sign change falls between rows 61 and 62, in line with row 60 at -0.008564 and row 64 at
  // 0.012722 above.
  for (int i = 0; i <= 61; ++i) ASSERT_LT(t[i], 0.0) << i;
  for (int i = 62; i < kIsoTemperatureCount; ++i) ASSERT_GT(t[i], 0.0) << i;
}

TEST(TlciTables, CameraCurvesSumToOneWithTheirMaximaInPlace) {
  struct Curve {
    const double* values;
    int peak_nm;
  };
  const Curve curves[] = {
      {GetTlciCameraR(), 595}, {GetTlciCameraG(), 550}, {GetTlciCameraB(), 470}};
  for (const Curve& c : curves) {
    // Each curve's entries must sum to 1 within 2e-5.
    EXPECT_NEAR(std::accumulate(c.values, c.values + kTlciGridCount, 0.0), 1.0, 2e-5);
    const double* peak = std::max_element(c.values, c.values + kTlciGridCount);
    // Converts the peak index to a wavelength on the 5 nm grid; if several entries tie,
    // max_element takes the first.
    EXPECT_EQ(380 + 5 * static_cast<int>(peak - c.values), c.peak_nm);
  }
}

TEST(TlciTables, PatchesInChartOrderAndABadIndexReadsZeros) {
  EXPECT_EQ(GetTlciPatch(0)[0], 0.054);     // dark skin, 380 nm
  EXPECT_EQ(GetTlciPatch(18)[1], 0.169);    // white 9.5, 385 nm
  EXPECT_EQ(GetTlciPatch(23)[0], 0.00439);  // black 2, 380 nm
  // Negative, one-past-end and far-out indices must all give a non-null row of zeros.
  for (int bad : {-1, kTlciPatchCount, 1000}) {
    const double* row = GetTlciPatch(bad);
    ASSERT_NE(row, nullptr);
    for (int k = 0; k < kTlciGridCount; ++k) ASSERT_EQ(row[k], 0.0);
  }
}

TEST(CesTable, FiguresAreFourDecimalsHeldInSinglePrecision) {
  EXPECT_EQ(GetCesReflectance(0)[0], 0.6359000205993652);
  // Published 0.04525 and 0.05245: ties round away from zero.
  EXPECT_EQ(GetCesReflectance(5)[0], static_cast<double>(0.0453f));
  EXPECT_EQ(GetCesReflectance(34)[0], static_cast<double>(0.0525f));
  // Published 0.47376.
  EXPECT_EQ(GetCesReflectance(3)[0], static_cast<double>(0.4738f));
  for (int i = 0; i < kCesCount; ++i) {
    for (int k = 0; k < kGrid5nmCount; ++k) {
      const double v = GetCesReflectance(i)[k];
      // Every entry survives a round trip through float, and times 1e4 lies within 1e-3 of a whole
      // number.
      ASSERT_EQ(v, static_cast<double>(static_cast<float>(v)));
      ASSERT_NEAR(v * 1e4, std::round(v * 1e4), 1e-3) << "CES" << i + 1 << " at " << k;
    }
  }
}

TEST(CesTable, ListedSamplesAreFlatAtBothEnds) {
  const int flat[] = {1,  2,  7,  10, 14, 18, 19, 24, 26, 32, 34, 35, 41, 43, 44, 46, 47,
                      53, 54, 56, 57, 59, 64, 66, 67, 71, 75, 76, 82, 83, 90, 97, 98, 99};
  // One slot longer so the 1-based CES numbers index it directly; slot 0 stays unused.
  bool listed[kCesCount + 1] = {};
  for (int ces : flat) listed[ces] = true;
  for (int ces = 1; ces <= kCesCount; ++ces) {
    SCOPED_TRACE(ces);
    const double* r = GetCesReflectance(ces - 1);
    // Blue-flat means the first five entries (380 to 400 nm) are all equal.
    const bool blue_flat = r[0] == r[4] && r[1] == r[4] && r[2] == r[4] && r[3] == r[4];
    EXPECT_EQ(blue_flat, listed[ces]);
    // CES 26 is blue-flat but is left out of the red-end check; the lines below require that it is
    // not flat from 700 nm.
    if (listed[ces] && ces != 26) {
      for (int k = Index5nm(700); k < kGrid5nmCount; ++k) ASSERT_EQ(r[k], r[Index5nm(700)]);
    }
  }
  const double* ces26 = GetCesReflectance(25);
  bool red_flat = true;
  for (int k = Index5nm(700); k < kGrid5nmCount; ++k) red_flat &= ces26[k] == ces26[Index5nm(700)];
  EXPECT_FALSE(red_flat);
}

TEST(CesTable, BadIndexReadsZeros) {
  for (int bad : {-1, kCesCount}) {
    // A negative and a one-past-end index both read as a row of zeros.
    const double* row = GetCesReflectance(bad);
    for (int k = 0; k < kGrid5nmCount; ++k) ASSERT_EQ(row[k], 0.0);
  }
}

// Puts red in the low byte, green in bits 8 to 15 and blue in bits 16 to 23, leaving the top byte
// zero.
uint32_t Bgr(int r, int g, int b) {
  return static_cast<uint32_t>(r) | (static_cast<uint32_t>(g) << 8) |
         (static_cast<uint32_t>(b) << 16);
}

TEST(DisplayColours, StoredComponentsAreLimitedTo255OnLookUp) {
  EXPECT_EQ(GetCesColor(0), Bgr(255, 186, 180));  // stored 266, 186, 180
  EXPECT_EQ(GetCesColor(1), Bgr(224, 102, 113));
  EXPECT_EQ(GetCesColor(2), Bgr(100, 59, 60));
  EXPECT_EQ(GetCesColor(9), Bgr(255, 132, 98));   // stored 277, 132, 98
  EXPECT_EQ(GetCesColor(20), Bgr(255, 184, 88));  // stored 288, 184, 88
  EXPECT_EQ(GetHueBinColor(0), Bgr(163, 92, 96));
  EXPECT_EQ(GetHueBinColor(9), Bgr(41, 122, 126));
  EXPECT_EQ(GetHueBinColor(15), Bgr(186, 122, 142));
  // The top byte of every CES colour must be zero, so clamping never carries into it.
  for (int i = 0; i < kCesCount; ++i) ASSERT_EQ(GetCesColor(i) >> 24, 0u) << i;
}

TEST(DisplayColours, BadIndexGivesBlack) {
  // Out-of-range indices in either direction give 0, which is black in this layout.
  EXPECT_EQ(GetCesColor(-1), 0u);
  EXPECT_EQ(GetCesColor(kCesCount), 0u);
  EXPECT_EQ(GetHueBinColor(-1), 0u);
  EXPECT_EQ(GetHueBinColor(kHueBinCount), 0u);
}

}  // namespace
