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
  std::uint16_t lastPixel = 400;
  // Pixel j sits at 330 + 1.15 j nm, so pixels 0..399 cover 330..789 nm.
  std::array<float, 6> wavelength{330.0f, 1.15f, 0.0f, 0.0f, 0.0f, 0.0f};
  std::array<float, 8> nonLinearity{1.0f, 0, 0, 0, 0, 0, 0, 0};
  std::string firmware = "V1.09.00";
  float calibrationConstant = 1000.0f;
  float responseSlope = 0.0f;
  float flickerBaseline = 100.0f;
  float auxiliaryOffset = 0.0f;
  std::uint16_t automaticTime = 100;  // what the meter picks when asked to choose

  // Faults.
  int pushPackets = 11;              // USB: parameter pushes sent after the boot packet
  int unplugAfterCalibrationChunks = -1;  // USB: vanish after sending this many chunks
  int refuseConnects = 0;            // BLE: refuse this many connection attempts first
};

// The 4096 calibration bytes: response 0..400, constant 401, dark type 402, slope 404,
// firmware text 406..409, flicker baseline 411, auxiliary offset 414, dark tables 2000..3999.
std::array<std::uint8_t, 4096> CalibrationBlob(const MeterProfile& meter);

// The frame words of one measurement: pixel counts, the integration time used at
// lastPixel + 1, flicker samples, and the auxiliary readings in the last chunk.
std::vector<std::uint16_t> MeasurementFrame(const MeterProfile& meter, std::uint8_t mode,
                                            std::uint16_t time, int chunkCount);

// Chunks a measurement with this mode byte takes (16 bytes each, 8 words).
int MeasurementChunks(const MeterProfile& meter, std::uint8_t mode);

// A meter attribute's value as the meter reports it (name, pixel range, coefficients...);
// empty for a handle the meter does not serve by reading.
std::vector<std::uint8_t> AttributeValue(const MeterProfile& meter, std::uint16_t handle,
                                         std::uint16_t integrationTime);

void PutU16(std::vector<std::uint8_t>& out, std::uint16_t v);
void PutFloat(std::vector<std::uint8_t>& out, float v);

}  // namespace metersim
