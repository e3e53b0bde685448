// A simulated meter: its identity, the constants it reports, the counts it measures, and the
// faults a test can ask of it.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace metersim {

using Address = std::array<std::uint8_t, 6>;  // least significant byte first

struct MeterProfile {
  std::string name = "KVX-S1 SIM00001";  // at most 16 characters go out
  Address address{0x01, 0x02, 0x03, 0x04, 0x05, 0x88};
  std::uint16_t firstPixel = 0;
  std::uint16_t lastPixel = 480;
  // Pixel j sits at 279.5 + 1.1 j - 0.00003 j² nm: pixels up to 18 lie below 300 nm, where the
  // sensor is masked (the dark window), and pixels 50..479 cover 334..799 nm.
  std::array<float, 6> wavelength{279.5f, 1.1f, -0.00003f, 0.0f, 0.0f, 0.0f};
  // The sensor reads low at high counts: counts / (1 - 1.5e-6 counts) is linear in the light.
  std::array<float, 8> nonLinearity{1.0f, -1.5e-6f, 0, 0, 0, 0, 0, 0};
  std::string firmware = "V1.09.00";
  float calibrationConstant = 4.0f;
  // Spectral response at 380 + i nm: responseBase + responseTilt · i.
  float responseBase = 1.0f;
  float responseTilt = 0.001f;
  float responseSlope = 0.0f;
  float flickerBaseline = 100.0f;
  float auxiliaryOffset = 0.0f;
  std::uint16_t automaticTime = 100;  // what the meter picks when asked to choose

  // The sensor: a fixed offset, a dark current per pixel (stored in the calibration's dark
  // tables when storedDark is set), and read noise.
  double darkOffset = 200.0;
  bool storedDark = true;
  double noise = 1.5;  // counts, standard deviation
  std::uint32_t seed = 1;

  // The light: a lamp of lampCct kelvin whose largest value from 380 to 780 nm is lampPeak
  // µW/cm²/nm, and ambient light of `ambient` counts per millisecond on every unmasked pixel.
  double lampCct = 2856.0;
  double lampPeak = 20.0;
  double ambient = 0.0;

  // Flicker samples (after the baseline): a sine, or a square wave, between flickerLow and
  // flickerHigh at flickerHz, sampled with gain code flickerGain.
  double flickerHz = 100.0;
  double flickerLow = 700.0;
  double flickerHigh = 1500.0;
  bool flickerSquare = false;
  std::uint16_t flickerGain = 2;

  // Auxiliary readings in thousandths: temperature and relative humidity.
  std::uint32_t auxTemperature = 23250;
  std::uint32_t auxHumidity = 45500;

  // Faults.
  int pushPackets = 11;                   // USB: parameter pushes sent after the boot packet
  int unplugAfterCalibrationChunks = -1;  // USB: vanish after sending this many chunks
  int refuseConnects = 0;                 // BLE: refuse this many connection attempts first
};

// The 4096 calibration bytes: response 0..400, constant 401, dark type 402, slope 404,
// firmware text 406..409, flicker baseline 411, auxiliary offset 414, dark tables 2000..3999.
std::array<std::uint8_t, 4096> CalibrationBlob(const MeterProfile& meter);

// The frame words of one measurement: pixel counts, the integration time used at
// lastPixel + 1, flicker samples, and the auxiliary readings in the last chunk.
std::vector<std::uint16_t> MeasurementFrame(const MeterProfile& meter, std::uint8_t mode,
                                            std::uint16_t time, int chunkCount);

// The lamp's irradiance in µW/cm²/nm at a wavelength, and on the library's grid 380..780 nm
// in 1 nm steps (401 values): what a calibrated measurement of it should give.
double LampIrradiance(const MeterProfile& meter, double nm);
std::vector<float> LampSpectrum(const MeterProfile& meter);

// The dark current of pixel j in counts per 500 ms.
std::int16_t DarkCurrent(std::size_t j);

// Chunks a measurement with this mode byte takes (16 bytes each, 8 words).
int MeasurementChunks(const MeterProfile& meter, std::uint8_t mode);

// A meter attribute's value as the meter reports it (name, pixel range, coefficients...);
// empty for a handle the meter does not serve by reading.
std::vector<std::uint8_t> AttributeValue(const MeterProfile& meter, std::uint16_t handle,
                                         std::uint16_t integrationTime);

void PutU16(std::vector<std::uint8_t>& out, std::uint16_t v);
void PutFloat(std::vector<std::uint8_t>& out, float v);

}  // namespace metersim
