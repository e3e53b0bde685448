// The meter-side colour values of the MeterResult and the routines behind them.
#include "meterlink/colour/meter_colour.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "meterlink/colour/meter_rendering.h"
#include "meterlink/colour/meter_tables.h"
#include "meterlink/tests/meter_spectra.h"

namespace meterlink {
namespace {

using testing::Every5nm;
using testing::Lines;
using testing::PlanckLamp;

// Marker the library writes into every slot it leaves unset. Evaluate fills its buffer with 0, so
// a slot that reads kUnset was written by ComputeMeterResult itself, not left over from the test.
constexpr float kUnset = -9999.0f;

// Slots that need only X, Y, Z (and the spectrum itself).
const int kCctFreeSlots[] = {slot::kX,      slot::kY,           slot::kUPrime,
                             slot::kVPrime, slot::kIlluminance, slot::kPhotonFlux,
                             slot::kPeak,   slot::kFwhm,        slot::kSpRatio};
// Slots that need the CCT.
std::vector<int> CctSlots() {
  // Eleven summary slots, and below them the fifteen R and fifteen Q slots: 41 slots in all, each
  // of which should be written only when a CCT is found.
  std::vector<int> s = {slot::kCct, slot::kDuv,    slot::kRa,     slot::kCqsQa,
                        slot::kRe,  slot::kTlci,   slot::kGai,    slot::kRf,
                        slot::kRg,  slot::kGaiBb8, slot::kGaiBb15};
  // R1..R15 and Q1..Q15 are reached as offsets from their first slot, so the loop adds one of each
  // per pass.
  for (int i = 0; i < 15; ++i) {
    s.push_back(slot::kR1 + i);
    s.push_back(slot::kQ1 + i);
  }
  return s;
}

// Computes the full result on the 1 nm grid and passes the return code back through code when the
// caller asks for it.
std::vector<float> Evaluate(const std::vector<float>& spectrum, int* code = nullptr) {
  std::vector<float> r(kMeterResultSlots, 0.0f);
  // kGrid1nm points are read from spectrum, so callers must pass at least that many values.
  // PlanckLamp and Lines return exactly that many.
  const int c = ComputeMeterResult(MeterGrid1nm(), spectrum.data(), kGrid1nm, r.data());
  if (code) *code = c;
  return r;
}

// A 2856 K blackbody must land on its own CCT within 1 K, sit on the locus, and have every
// CCT-free and every CCT-dependent slot written.
TEST(ComputeMeterResultTest, Planck2856KFillsEveryColourSlot) {
  int code = -1;
  const std::vector<float> r = Evaluate(PlanckLamp(2856.0), &code);
  ASSERT_EQ(code, 0);
  EXPECT_NEAR(r[slot::kCct], 2856.0f, 1.0f);
  EXPECT_NEAR(r[slot::kDuv], 0.0f, 1e-4f);
  EXPECT_NEAR(r[slot::kX], 0.44753f, 2e-4f);
  EXPECT_NEAR(r[slot::kY], 0.40744f, 2e-4f);
  for (int s : kCctFreeSlots) EXPECT_NE(r[static_cast<std::size_t>(s)], kUnset) << "slot " << s;
  for (int s : CctSlots()) EXPECT_NE(r[static_cast<std::size_t>(s)], kUnset) << "slot " << s;
  // A blackbody is its own reference below 5000 K.
  EXPECT_NEAR(r[slot::kRa], 100.0f, 0.05f);
  // Rf gets a looser tolerance than Ra, 0.1 against 0.05, but is still expected at full marks.
  EXPECT_NEAR(r[slot::kRf], 100.0f, 0.1f);
  EXPECT_NEAR(r[slot::kGaiBb8], 100.0f, 0.05f);
  // Slots the acquisition fills, and the spare ones, stay unset here.
  for (int s = 37; s <= 42; ++s) EXPECT_EQ(r[static_cast<std::size_t>(s)], kUnset) << "slot " << s;
  for (int s = 58; s < 64; ++s) EXPECT_EQ(r[static_cast<std::size_t>(s)], kUnset) << "slot " << s;
}

// When the CCT search fails, ComputeMeterResult still returns 0. The chromaticity, photometric and
// peak slots are written, and all 41 CCT slots stay at the marker.
TEST(ComputeMeterResultTest, CctFailuresLeaveOnlyTheCctFreeSlots) {
  struct Case {
    const char* name;
    std::vector<float> spectrum;
    bool dominantFilled;
  } cases[] = {
      // Far above the Planckian locus: |Duv| > 0.05.
      {"saturated green LED", Lines({{530.0, 12.0, 40.0}}), true},
      // Below 1500 K.
      {"1400 K lamp", PlanckLamp(1400.0), true},
  };
  for (const Case& c : cases) {
    int code = -1;
    const std::vector<float> r = Evaluate(c.spectrum, &code);
    EXPECT_EQ(code, 0) << c.name;
    for (int s : kCctFreeSlots) {
      EXPECT_NE(r[static_cast<std::size_t>(s)], kUnset) << c.name << " slot " << s;
    }
    // Dominant wavelength and purity do not depend on the CCT, so both cases expect them filled
    // even though the CCT failed.
    EXPECT_EQ(r[slot::kDominant] != kUnset, c.dominantFilled) << c.name;
    EXPECT_EQ(r[slot::kPurity] != kUnset, c.dominantFilled) << c.name;
    for (int s : CctSlots()) {
      EXPECT_EQ(r[static_cast<std::size_t>(s)], kUnset) << c.name << " slot " << s;
    }
  }
}

// Calls the routines directly to see which code each failure raises. The green line gives
// kMeterDuvTooLarge; 1400 K and a point between the two hottest iso-temperature rows give
// kMeterNoCct.
TEST(ComputeMeterResultTest, RoutineCodesOfTheFailureCases) {
  float xyz[3];
  const std::vector<float> green = Lines({{530.0, 12.0, 40.0}});
  ASSERT_EQ(MeterTristimulus(MeterGrid1nm(), green.data(), kGrid1nm, xyz), 0);
  float cct = 0.0f, duv = 0.0f;
  // Chromaticity from tristimulus: x = X/(X+Y+Z), y = Y/(X+Y+Z).
  EXPECT_EQ(MeterCctDuv(xyz[0] / (xyz[0] + xyz[1] + xyz[2]), xyz[1] / (xyz[0] + xyz[1] + xyz[2]),
                        &cct, &duv),
            kMeterDuvTooLarge);
  // duv is still written on the rejected path, which is why its size can be checked here.
  EXPECT_GT(std::fabs(duv), 0.05f);

  // 1400 K lies beyond the table's last row (640 reciprocal megakelvin): no bracket.
  const std::vector<float> warm = PlanckLamp(1400.0);
  ASSERT_EQ(MeterTristimulus(MeterGrid1nm(), warm.data(), kGrid1nm, xyz), 0);
  const float sum = xyz[0] + xyz[1] + xyz[2];
  // 1400 K is about 714 reciprocal megakelvin, past the last row at 640, so no two rows bracket
  // it.
  EXPECT_EQ(MeterCctDuv(xyz[0] / sum, xyz[1] / sum, &cct, &duv), kMeterNoCct);

  // Halfway between the rows of 10^10 K and 100000 K: a bracket, but a CCT out of range, which
  // is still written.
  const float u = 0.5f * (tables::kIsoU[0] + tables::kIsoU[1]);
  const float v = 0.5f * (tables::kIsoV[0] + tables::kIsoV[1]);
  // Same inversion from (u, v) to (x, y) as the locus test below uses.
  const float d = 2.0f * u - 8.0f * v + 4.0f;
  cct = 0.0f;
  EXPECT_EQ(MeterCctDuv(3.0f * u / d, 2.0f * v / d, &cct, &duv), kMeterNoCct);
  // cct was reset to 0 above, so a value past 100000 proves the out-of-range CCT was written along
  // with the error code.
  EXPECT_GT(cct, 100000.0f);
}

// Failures at the tristimulus stage stop everything. Every slot from 0 to kMeterResultSlots - 1
// must hold the marker, none the 0 that Evaluate put there.
TEST(ComputeMeterResultTest, TristimulusFailuresLeaveEveryslotUnset) {
  struct Case {
    const char* name;
    std::vector<float> spectrum;
    int code;
  } cases[] = {
      {"all zero", std::vector<float>(kGrid1nm, 0.0f), kMeterZeroSum},
      {"negative", std::vector<float>(kGrid1nm, -1.0f), kMeterNegativeX},
  };
  for (const Case& c : cases) {
    int code = -1;
    const std::vector<float> r = Evaluate(c.spectrum, &code);
    EXPECT_EQ(code, c.code) << c.name;
    for (int s = 0; s < kMeterResultSlots; ++s) {
      EXPECT_EQ(r[static_cast<std::size_t>(s)], kUnset) << c.name << " slot " << s;
    }
  }
}

// 201 points at 2 nm span the same 380..780 nm as the standard grids, but the spacing is neither 1
// nor 5 nm. The call is refused, and even kX is left at the marker.
TEST(ComputeMeterResultTest, GridOtherThanOneOrFiveNanometresIsRefused) {
  std::vector<float> grid(201), values(201, 1.0f);
  for (int i = 0; i < 201; ++i)
    grid[static_cast<std::size_t>(i)] = 380.0f + 2.0f * static_cast<float>(i);
  std::vector<float> r(kMeterResultSlots, 0.0f);
  EXPECT_EQ(ComputeMeterResult(grid.data(), values.data(), 201, r.data()), kMeterBadGrid);
  EXPECT_EQ(r[slot::kX], kUnset);
}

// Two lines at the ends of the spectrum mix to a purple. Chromaticity is still computed, but
// dominant wavelength and purity stay unset.
TEST(ComputeMeterResultTest, PurpleLightHasNoDominantWavelength) {
  int code = -1;
  const std::vector<float> r = Evaluate(Lines({{405.0, 4.0, 30.0}, {690.0, 4.0, 30.0}}), &code);
  ASSERT_EQ(code, 0);
  EXPECT_NE(r[slot::kX], kUnset);
  EXPECT_EQ(r[slot::kDominant], kUnset);
  EXPECT_EQ(r[slot::kPurity], kUnset);
  float wl = 0.0f, purity = 0.0f;
  EXPECT_EQ(MeterDominantWavelength(r[slot::kX], r[slot::kY], &wl, &purity), kMeterPurple);
  // A second chromaticity, called directly, yields the separate code kMeterNoHue.
  EXPECT_EQ(MeterDominantWavelength(0.33333334f, 0.5f, &wl, &purity), kMeterNoHue);
}

TEST(ComputeMeterResultTest, NarrowLineGivesItsWavelengthPeakAndWidth) {
  // A Gaussian of sigma 8 nm: FWHM 2·√(2 ln 2)·8 = 18.84 nm.
  const std::vector<float> r = Evaluate(Lines({{590.0, 8.0, 20.0}}));
  // Exact equality holds because 590 nm is a grid point (380 + 210) and the Gaussian peaks there.
  EXPECT_EQ(r[slot::kPeak], 590.0f);
  EXPECT_NEAR(r[slot::kFwhm], 18.84f, 0.1f);
  EXPECT_NEAR(r[slot::kDominant], 590.0f, 1.5f);
  EXPECT_GT(r[slot::kPurity], 0.9f);
  EXPECT_LE(r[slot::kPurity], 1.0f);  // a fraction, not percent
}

TEST(ComputeMeterResultTest, IlluminanceIsYTimesTheSinglePrecisionEfficacy) {
  const std::vector<float> flat(kGrid1nm, 1.0f);
  float xyz[3];
  ASSERT_EQ(MeterTristimulus(MeterGrid1nm(), flat.data(), kGrid1nm, xyz), 0);
  const std::vector<float> r = Evaluate(flat);
  // The expected value is computed in float exactly as the library does, so EXPECT_FLOAT_EQ can
  // demand a match to the last few ulps.
  EXPECT_FLOAT_EQ(r[slot::kIlluminance], xyz[1] * 683.002f / 100.0f);
  // Equal energy: x, y about 0.33334, CCT about 5455 K below the locus.
  EXPECT_NEAR(r[slot::kCct], 5455.0f, 3.0f);
  EXPECT_NEAR(r[slot::kDuv], -0.0044f, 3e-4f);
  EXPECT_NEAR(r[slot::kSpRatio], 2.26f, 0.01f);
}

TEST(MeterCctDuvTest, DistanceFromTheLocusCarriesItsSide) {
  // Points straight above and below the locus point of 4000 K in (u, v).
  const float T = 4000.0f;
  std::vector<float> lamp = PlanckLamp(T);
  float xyz[3];
  ASSERT_EQ(MeterTristimulus(MeterGrid1nm(), lamp.data(), kGrid1nm, xyz), 0);
  const float sum = xyz[0] + xyz[1] + xyz[2];
  float u = 0.0f, v = 0.0f;
  ASSERT_EQ(MeterUv1960(xyz[0] / sum, xyz[1] / sum, &u, &v), 0);
  // Step off the locus along its normal, where the iso-temperature line runs.
  const float t = tables::kIsoSlope[25];  // the row of 250 reciprocal megakelvin = 4000 K
  // Dividing (t, 1) by norm makes it a unit vector, so offset is the true Euclidean step in (u,
  // v).
  const float norm = std::sqrt(1.0f + t * t);
  struct Case {
    float offset;
    int code;
  } cases[] = {{0.0f, 0},
               {0.01f, 0},
               {-0.01f, 0},
               {0.045f, 0},
               {-0.045f, 0},
               {0.06f, kMeterDuvTooLarge},
               {-0.06f, kMeterDuvTooLarge}};
  for (const Case& c : cases) {
    const float uu = u + t * c.offset / norm;
    const float vv = v + c.offset / norm;
    // (u, v) back to (x, y): x = 3u / (2u - 8v + 4), y = 2v / (2u - 8v + 4).
    const float d = 2.0f * uu - 8.0f * vv + 4.0f;
    // duv starts at 99, so a path that failed to write it would miss even the zero-offset case.
    float cct = 0.0f, duv = 99.0f;
    EXPECT_EQ(MeterCctDuv(3.0f * uu / d, 2.0f * vv / d, &cct, &duv), c.code) << c.offset;
    // The chord between the neighbouring rows lies a little inside the curved locus, so the
    // distance is near, not equal to, the offset; its sign follows the side.
    EXPECT_NEAR(duv, c.offset, 3e-4f) << c.offset;
    // The ±0.06 cases also need cct within 15 K, so the rejected path still writes both outputs.
    EXPECT_NEAR(cct, T, 15.0f) << c.offset;
  }
}

// A reference illuminant used as the test source is compared against itself at the same CCT, so
// every rendering score should be 100. 3000 K takes the Planck reference and 6500 K the daylight
// one.
TEST(MeterRenderingTest, ReferenceAsItsOwnSourceScoresFullMarks) {
  const float* grid = MeterGrid5nm();
  struct Case {
    const char* name;
    float cct;
  } cases[] = {{"Planck 3000 K", 3000.0f}, {"daylight 6500 K", 6500.0f}};
  for (const Case& c : cases) {
    float s[kGrid5nm];
    // Same switch as the library's reference choice: daylight above 5000 K, Planck at or below.
    if (c.cct > 5000.0f) {
      ASSERT_EQ(MeterDaylight(grid, s, kGrid5nm, c.cct), 0);
    } else {
      ASSERT_EQ(MeterPlanck(grid, s, kGrid5nm, c.cct), 0);
    }
    float r[16], ra = 0.0f;
    ASSERT_EQ(MeterCri(grid, s, kGrid5nm, c.cct, r, &ra), 0) << c.name;
    EXPECT_NEAR(ra, 100.0f, 1e-3f) << c.name;
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(r[i], 100.0f, 1e-3f) << c.name << " R" << i + 1;
    float q[15], qa = 0.0f;
    ASSERT_EQ(MeterCqs(grid, s, kGrid5nm, c.cct, q, &qa), 0) << c.name;
    EXPECT_NEAR(qa, 100.000454f, 1e-3f) << c.name;
    float g[3];
    ASSERT_EQ(MeterGamut(grid, s, kGrid5nm, c.cct, g), 0) << c.name;
    // Only g[1] and g[2] are expected at 100; g[0] is not compared here.
    EXPECT_NEAR(g[1], 100.0f, 1e-3f) << c.name;
    EXPECT_NEAR(g[2], 100.0f, 1e-3f) << c.name;
    float rf = 0.0f, rg = 0.0f;
    ASSERT_EQ(MeterTm30(grid, s, kGrid5nm, c.cct, &rf, &rg), 0) << c.name;
    EXPECT_NEAR(rf, 100.000454f, 2e-3f) << c.name;
    EXPECT_NEAR(rg, 100.0f, 2e-3f) << c.name;
    float tlci = 0.0f;
    ASSERT_EQ(MeterTlci(grid, s, kGrid5nm, c.cct, &tlci), 0) << c.name;
    EXPECT_NEAR(tlci, 100.0f, 0.01f) << c.name;
  }
}

// Each call runs while the case array is initialised, so got holds its return code before the loop
// compares them.
TEST(MeterRenderingTest, ErrorCodesOfTheRenderingRoutines) {
  const float* grid5 = MeterGrid5nm();
  const std::vector<float> s5 = Every5nm(PlanckLamp(3000.0));
  const std::vector<float> s1 = PlanckLamp(3000.0);
  float r[16], q[15], g[3], v = 0.0f, w = 0.0f;
  struct Case {
    const char* name;
    int got;
    int expected;
  } cases[] = {
      {"CRI on the 1 nm grid", MeterCri(MeterGrid1nm(), s1.data(), kGrid1nm, 3000.0f, r, &v),
       kMeterBadGrid},
      {"CRI at 1400 K", MeterCri(grid5, s5.data(), kGrid5nm, 1400.0f, r, &v), kMeterReferenceCct},
      {"CQS above 100000 K", MeterCqs(grid5, s5.data(), kGrid5nm, 100001.0f, q, &v),
       kMeterReferenceCct},
      {"gamut on the 1 nm grid", MeterGamut(MeterGrid1nm(), s1.data(), kGrid1nm, 3000.0f, g),
       kMeterBadGrid},
      {"TM-30 at 1000 K", MeterTm30(grid5, s5.data(), kGrid5nm, 1000.0f, &v, &w),
       kMeterReferenceCct},
      {"TLCI with 76 points", MeterTlci(grid5, s5.data(), 76, 3000.0f, &v), kMeterTlciPoints},
      {"Planck at 1001 nm",
       [] {
         const float wl[] = {500.0f, 1001.0f};
         float out[2];
         return MeterPlanck(wl, out, 2, 3000.0f);
       }(),
       kMeterWavelength},
      {"daylight at 120000 K",
       [&] {
         float out[kGrid5nm];
         return MeterDaylight(grid5, out, kGrid5nm, 120000.0f);
       }(),
       kMeterReferenceCct},
      {"blend off the 5 nm grid",
       [&] {
         float out[kGrid1nm];
         // The first 81 points of the 1 nm grid are not 5 nm apart, so the blend refuses them.
         return MeterBlendReference(MeterGrid1nm(), out, 81, 5000.0f, 4500, 5500);
       }(),
       kMeterBadGrid},
  };
  for (const Case& c : cases) EXPECT_EQ(c.got, c.expected) << c.name;

  // Copy of the 3000 K source with the 560 nm point zeroed; TLCI refuses a source that is zero
  // there.
  std::vector<float> dark560 = s5;
  dark560[kIndex560nm5] = 0.0f;
  EXPECT_EQ(MeterTlci(grid5, dark560.data(), kGrid5nm, 3000.0f, &v), kMeterTlciZero560);
}

// At 5000 K, midway in the 4500..5500 band, each end is scaled to 1 at 560 nm and weighted one
// half. The test checks every tenth point, 50 nm apart.
TEST(MeterRenderingTest, BlendReferenceScalesBothEndsTo560nm) {
  const float* grid = MeterGrid5nm();
  float blend[kGrid5nm], planck[kGrid5nm], daylight[kGrid5nm];
  ASSERT_EQ(MeterBlendReference(grid, blend, kGrid5nm, 5000.0f, 4500, 5500), 0);
  ASSERT_EQ(MeterPlanck(grid, planck, kGrid5nm, 4500.0f), 0);
  ASSERT_EQ(MeterDaylight(grid, daylight, kGrid5nm, 5500.0f), 0);
  // At 560 nm both scaled ends are 1, so the blend is 0.5 + 0.5 = 1 exactly.
  EXPECT_FLOAT_EQ(blend[kIndex560nm5], 1.0f);
  for (int k = 0; k < kGrid5nm; k += 10) {
    const float expected =
        0.5f * planck[k] / planck[kIndex560nm5] + 0.5f * daylight[k] / daylight[kIndex560nm5];
    EXPECT_NEAR(blend[k], expected, 1e-5f) << k;
  }
  // The gamut band 5000..5000 switches: Planck at exactly 5000 K, daylight above.
  float at[kGrid5nm];
  // A band of zero width gives no mixture; the CCT alone picks one reference, compared at its
  // first point.
  ASSERT_EQ(MeterBlendReference(grid, at, kGrid5nm, 5000.0f, 5000, 5000), 0);
  ASSERT_EQ(MeterPlanck(grid, planck, kGrid5nm, 5000.0f), 0);
  EXPECT_EQ(at[0], planck[0]);
  ASSERT_EQ(MeterBlendReference(grid, at, kGrid5nm, 5001.0f, 5000, 5000), 0);
  ASSERT_EQ(MeterDaylight(grid, daylight, kGrid5nm, 5001.0f), 0);
  EXPECT_EQ(at[0], daylight[0]);
}

// Spot checks of the tables: the first four CES1 values, its value at index 80 (780 nm on the 5 nm
// grid), the last iso-temperature row, and row 30's (u, v).
TEST(MeterTablesTest, CesSamplesFollowTheirOwnCurvesAtTheEnds) {
  // CES1 as first published: rising from 380 nm rather than held at the 400 nm value.
  const float expected380[] = {0.6195f, 0.6236f, 0.6277f, 0.6317f};
  for (int k = 0; k < 4; ++k) EXPECT_EQ(tables::kCes[0][k], expected380[k]) << k;
  EXPECT_EQ(tables::kCes[0][80], 0.9151f);
  // Row 64 is the last row, at 640; any CCT below 1562.5 K lies past it.
  EXPECT_EQ(tables::kIsoReciprocal[64], 640.0f);
  EXPECT_NEAR(tables::kIsoU[30], 0.240097f, 3e-5f);
  EXPECT_NEAR(tables::kIsoV[30], 0.343080f, 3e-5f);
}

}  // namespace
}  // namespace meterlink
