// Spectra through the built libmeterlink.so against simulated meters: the calibrated spectrum
// of the simulated lamp, the MeterResult, background capture, raw frames and older boards.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "meterlink/tests/meterlink_api.h"
#include "tools/meter-sim/simulator.h"

namespace meterlink::testing {
namespace {

constexpr float kUnset = -9999.0f;

struct Measurement {
  int code = -1;
  std::vector<float> spectrum = std::vector<float>(METERLINK_SPECTRUM_POINTS, 42.0f);
  std::vector<float> result = std::vector<float>(METERLINK_RESULT_SLOTS, -999.0f);
};

class SpectrumEndToEnd : public ::testing::Test {
 protected:
  // One meter: a USB meter, or a BLE meter behind the dongle.
  void connect(const metersim::MeterProfile& meter, bool ble = false) {
    metersim::SimulatorConfig config;
    config.decoyPorts = false;
    if (ble) {
      config.bleMeters.push_back(meter);
    } else {
      config.dongle = false;
      config.usbMeters.push_back(meter);
    }
    meter_ = meter;
    sim_ = std::make_unique<metersim::Simulator>(std::move(config));
    std::string error;
    ASSERT_TRUE(sim_->start(&error)) << error;
    setenv("METERLINK_SYSFS_ROOT", sim_->sysfsRoot().c_str(), 1);
    setenv("METERLINK_DEV_DIR", sim_->devDir().c_str(), 1);
    ASSERT_TRUE(api_.load(&error)) << error;
    int count = 0;
    char names[METERLINK_MAX_FOUND][METERLINK_NAME_SIZE];
    unsigned char types[METERLINK_MAX_FOUND];
    ASSERT_EQ(api_.DiscoverDevice(&count, &names[0][0], types), 0);
    ASSERT_EQ(count, 1);
    ASSERT_EQ(api_.ConnectDevice(0), 0);
    ASSERT_EQ(api_.GetConnectDeviceCount(), 1);
  }

  void TearDown() override {
    if (api_.handle) {
      api_.CloseHandle();
      api_.unload();
    }
    if (sim_) sim_->stop();
  }

  Measurement pro(int t, int aux, int longExposure, int flicker) {
    Measurement m;
    m.code =
        api_.GetSpectrumPro(0, t, aux, longExposure, flicker, m.spectrum.data(), m.result.data());
    return m;
  }

  // Largest difference from the lamp's own spectrum, relative to its peak.
  double deviation(const std::vector<float>& spectrum) const {
    const std::vector<float> lamp = metersim::LampSpectrum(meter_);
    const float peak = *std::max_element(lamp.begin(), lamp.end());
    double worst = 0.0;
    for (std::size_t i = 0; i < lamp.size(); ++i) {
      worst = std::max(worst, std::fabs(static_cast<double>(spectrum[i]) - lamp[i]) / peak);
    }
    return worst;
  }

  std::unique_ptr<metersim::Simulator> sim_;
  MeterlinkApi api_;
  metersim::MeterProfile meter_;
};

// The calibrated spectrum reproduces the simulated lamp within the meter's noise and the
// smoothing at the ends of the range.
constexpr double kSpectrumTolerance = 0.01;

TEST_F(SpectrumEndToEnd, UsbProCallsWithAndWithoutSwitches) {
  metersim::MeterProfile meter;
  meter.flickerSquare = true;  // 700 / 1500 counts over the baseline at 100 Hz, 1 ms samples
  meter.auxiliaryOffset = 0.5f;
  connect(meter);
  struct Case {
    const char* name;
    int t, aux, longExposure, flicker;
  } cases[] = {
      {"automatic", 0, 0, 0, 0},
      {"500 ms", 500, 0, 0, 0},
      {"200 ms with aux", 200, 1, 0, 0},
      {"200 ms with flicker", 200, 0, 0, 1},
      {"100 ms, long exposure, aux and flicker", 100, 1, 1, 1},
      {"automatic with aux and flicker", 0, 1, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Measurement m = pro(c.t, c.aux, c.longExposure, c.flicker);
    ASSERT_EQ(m.code, 0);
    EXPECT_LT(deviation(m.spectrum), kSpectrumTolerance);
    EXPECT_NEAR(m.result[0], 2856.0f, 15.0f);  // CCT
    EXPECT_NEAR(m.result[21], 100.0f, 1.0f);   // Ra of a blackbody
    EXPECT_EQ(m.result[42], static_cast<float>(c.t));
    if (c.aux) {
      EXPECT_FLOAT_EQ(m.result[37], 0.5f + 23.25f);
      EXPECT_FLOAT_EQ(m.result[38], 0.5f + 45.5f);
    } else {
      EXPECT_EQ(m.result[37], kUnset);
      EXPECT_EQ(m.result[38], kUnset);
    }
    if (c.flicker) {
      // 257 samples at 1500 and 255 at 700: high 1500, low 700.
      EXPECT_NEAR(m.result[39], 800.0f / 2200.0f * 100.0f, 1e-3f);
      EXPECT_NEAR(m.result[40], 257.0f * (1500.0f - 564000.0f / 512.0f) / 564000.0f, 1e-4f);
      EXPECT_NEAR(m.result[41], 51.0f / 0.512f, 1e-3f);
    } else {
      for (int s = 39; s <= 41; ++s) EXPECT_EQ(m.result[s], kUnset) << s;
    }
    for (int s = 58; s < 64; ++s) EXPECT_EQ(m.result[s], kUnset) << s;
  }
}

TEST_F(SpectrumEndToEnd, BasicGateKeeperAndNoResultCalls) {
  connect(metersim::MeterProfile{});
  Measurement basic;
  basic.code = api_.GetSpectrum(0, 300, basic.spectrum.data(), basic.result.data());
  ASSERT_EQ(basic.code, 0);
  EXPECT_LT(deviation(basic.spectrum), kSpectrumTolerance);
  EXPECT_NEAR(basic.result[0], 2856.0f, 15.0f);
  for (int s = 37; s <= 42; ++s) EXPECT_EQ(basic.result[s], kUnset) << s;

  Measurement gate;
  gate.code = api_.GetSpectrumGateKeeper(0, 150, 1, gate.spectrum.data(), gate.result.data());
  ASSERT_EQ(gate.code, 0);
  EXPECT_LT(deviation(gate.spectrum), kSpectrumTolerance);
  EXPECT_EQ(gate.result[42], 150.0f);
  for (int s = 37; s <= 41; ++s) EXPECT_EQ(gate.result[s], kUnset) << s;

  Measurement plain;
  plain.code = api_.GetSpectrumProNoResult(0, 0, 1, 0, 1, plain.spectrum.data());
  ASSERT_EQ(plain.code, 0);
  EXPECT_LT(deviation(plain.spectrum), kSpectrumTolerance);
}

TEST_F(SpectrumEndToEnd, BackgroundCaptureThenUse) {
  metersim::MeterProfile meter;
  meter.ambient = 4.0;  // counts per millisecond on every unmasked pixel
  connect(meter);
  const Measurement before = pro(0, 0, 0, 0);
  ASSERT_EQ(before.code, 0);
  EXPECT_GT(deviation(before.spectrum), 0.1);  // the ambient light is measured too

  // Switched on before any capture, subtraction does nothing.
  EXPECT_EQ(api_.SetUseBGSpectrum(1, 0), 1);
  const Measurement early = pro(0, 0, 0, 0);
  EXPECT_EQ(early.spectrum, before.spectrum);

  ASSERT_EQ(api_.GetBGSpectrumPro(0), 0);
  const Measurement after = pro(0, 0, 0, 0);
  ASSERT_EQ(after.code, 0);
  EXPECT_LT(deviation(after.spectrum), kSpectrumTolerance);

  EXPECT_EQ(api_.SetUseBGSpectrum(0, 0), 0);
  const Measurement off = pro(0, 0, 0, 0);
  EXPECT_GT(deviation(off.spectrum), 0.1);
}

TEST_F(SpectrumEndToEnd, OlderBoardLacksBackgroundRawAndExtraSlots) {
  metersim::MeterProfile meter;
  meter.firmware = "V1.08.03";
  connect(meter);
  EXPECT_EQ(api_.GetBGSpectrumPro(0), 255);
  std::vector<float> raw(1024, 7.0f);
  EXPECT_EQ(api_.GetSpectrumProRaw(0, 100, 1, raw.data()), 255);
  EXPECT_EQ(raw[0], 7.0f);
  // Pro is served as the basic call: the switches are ignored and slots 37..42 stay unset.
  const Measurement m = pro(0, 1, 1, 1);
  ASSERT_EQ(m.code, 0);
  EXPECT_LT(deviation(m.spectrum), kSpectrumTolerance);
  EXPECT_NEAR(m.result[0], 2856.0f, 15.0f);
  for (int s = 37; s <= 42; ++s) EXPECT_EQ(m.result[s], kUnset) << s;
}

TEST_F(SpectrumEndToEnd, RawFrameStartsWithTheMeterTime) {
  metersim::MeterProfile meter;
  connect(meter);
  std::vector<float> raw(1024, -1.0f);
  ASSERT_EQ(api_.GetSpectrumProRaw(0, 120, 1, raw.data()), 0);
  EXPECT_EQ(raw[0], 120.0f);  // the time the meter used, not pixel 0
  EXPECT_EQ(raw[meter.lastPixel + 1], 120.0f);
  // Pixels: the dark level in the masked ones, light above it further on.
  EXPECT_NEAR(raw[5], 200.0f, 10.0f);
  EXPECT_GT(raw[300], 1000.0f);
}

TEST_F(SpectrumEndToEnd, BleMeterGivesTheSameLamp) {
  metersim::MeterProfile meter;
  meter.name = "KVX-B1 SIM00002";
  meter.automaticTime = 250;
  connect(meter, true);
  const Measurement automatic = pro(0, 0, 0, 0);
  ASSERT_EQ(automatic.code, 0);
  EXPECT_LT(deviation(automatic.spectrum), kSpectrumTolerance);
  EXPECT_NEAR(automatic.result[0], 2856.0f, 15.0f);
  const Measurement fixed = pro(400, 1, 0, 1);
  ASSERT_EQ(fixed.code, 0);
  EXPECT_LT(deviation(fixed.spectrum), kSpectrumTolerance);
  EXPECT_FLOAT_EQ(fixed.result[37], 23.25f);
  EXPECT_NEAR(fixed.result[41], 51.0f / 0.512f, 1e-3f);
}

}  // namespace
}  // namespace meterlink::testing
