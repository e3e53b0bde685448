#include "tools/meter-sim/meter_profile.h"

#include <bit>
#include <cmath>
#include <algorithm>
#include <cstring>

namespace metersim {

void PutU16(std::vector<std::uint8_t>& out, std::uint16_t v) {
  out.push_back(static_cast<std::uint8_t>(v & 0xff));
  out.push_back(static_cast<std::uint8_t>(v >> 8));
}

void PutFloat(std::vector<std::uint8_t>& out, float v) {
  const auto bits = std::bit_cast<std::uint32_t>(v);
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(bits >> (8 * i)));
}

namespace {
void StoreFloat(std::array<std::uint8_t, 4096>& blob, std::size_t index, float v) {
  const auto bits = std::bit_cast<std::uint32_t>(v);
  for (std::size_t i = 0; i < 4; ++i) blob[index * 4 + i] = static_cast<std::uint8_t>(bits >> (8 * i));
}
}  // namespace

std::array<std::uint8_t, 4096> CalibrationBlob(const MeterProfile& meter) {
  std::array<std::uint8_t, 4096> blob{};
  for (std::size_t i = 0; i <= 400; ++i) StoreFloat(blob, i, 1.0f + 0.001f * static_cast<float>(i));
  StoreFloat(blob, 401, meter.calibrationConstant);
  StoreFloat(blob, 402, 0.0f);  // no stored dark tables
  StoreFloat(blob, 404, meter.responseSlope);
  char firmware[16] = {};
  std::memcpy(firmware, meter.firmware.data(), std::min<std::size_t>(meter.firmware.size(), 16));
  std::memcpy(blob.data() + 406 * 4, firmware, 16);
  StoreFloat(blob, 411, meter.flickerBaseline);
  StoreFloat(blob, 414, meter.auxiliaryOffset);
  for (std::size_t j = 0; j < 1000; ++j) {  // two dark tables of 500 signed words
    const std::uint16_t dark = static_cast<std::uint16_t>(20 + j % 7);
    blob[2000 + 2 * j] = static_cast<std::uint8_t>(dark & 0xff);
    blob[2001 + 2 * j] = static_cast<std::uint8_t>(dark >> 8);
  }
  return blob;
}

int MeasurementChunks(const MeterProfile& meter, std::uint8_t mode) {
  int chunks = meter.lastPixel / 8 + 2;
  if ((mode & 0x18) == 0x18) chunks += 65;  // flicker samples
  if (mode & 0x40) chunks += 1;             // auxiliary readings
  return std::min(chunks, 256);
}

std::vector<std::uint16_t> MeasurementFrame(const MeterProfile& meter, std::uint8_t mode,
                                            std::uint16_t time, int chunkCount) {
  std::vector<std::uint16_t> words(static_cast<std::size_t>(chunkCount) * 8, 0);
  const std::size_t end = std::min<std::size_t>(meter.lastPixel, words.size());
  // A warm-white lamp: a broad hump over the dark level, scaled by the integration time.
  for (std::size_t j = 0; j < end; ++j) {
    const double nm = meter.wavelength[0] + meter.wavelength[1] * static_cast<double>(j);
    const double hump = std::exp(-std::pow((nm - 600.0) / 120.0, 2.0));
    const double counts = 200.0 + hump * 30.0 * time;
    words[j] = static_cast<std::uint16_t>(std::min(counts, 60000.0));
  }
  const std::size_t pe = meter.lastPixel;
  if (pe + 1 < words.size()) words[pe + 1] = time;
  if ((mode & 0x18) == 0x18) {
    for (std::size_t k = 0; k < 512 && pe + 9 + k < words.size(); ++k) {
      // 100 Hz ripple sampled every millisecond.
      words[pe + 9 + k] = static_cast<std::uint16_t>(
          1100.0 + 400.0 * std::sin(2.0 * 3.14159265358979 * 100.0 * 0.001 * static_cast<double>(k)));
    }
    if (pe + 521 < words.size()) words[pe + 521] = 2;  // gain code: 1 ms samples
  }
  if (mode & 0x40) {
    const std::size_t c = static_cast<std::size_t>(chunkCount - 1) * 8;
    const std::uint32_t humidity = 45500, temperature = 23250;  // thousandths
    words[c + 0] = static_cast<std::uint16_t>(humidity & 0xffff);
    words[c + 1] = static_cast<std::uint16_t>(humidity >> 16);
    words[c + 2] = static_cast<std::uint16_t>(temperature & 0xffff);
    words[c + 3] = static_cast<std::uint16_t>(temperature >> 16);
  }
  return words;
}

std::vector<std::uint8_t> AttributeValue(const MeterProfile& meter, std::uint16_t handle,
                                         std::uint16_t integrationTime) {
  std::vector<std::uint8_t> v;
  switch (handle) {
    case 3: {
      char name[16] = {};
      std::memcpy(name, meter.name.data(), std::min<std::size_t>(meter.name.size(), 16));
      v.assign(name, name + 16);
      break;
    }
    case 16: PutU16(v, 1); break;
    case 19: PutU16(v, meter.firstPixel); PutU16(v, meter.lastPixel); break;
    case 25: PutU16(v, integrationTime); break;
    case 28: PutU16(v, 0); break;
    case 42: for (int i = 0; i < 4; ++i) PutFloat(v, meter.wavelength[static_cast<std::size_t>(i)]); break;
    case 45: PutFloat(v, meter.wavelength[4]); PutFloat(v, meter.wavelength[5]); break;
    case 48: for (int i = 0; i < 4; ++i) PutFloat(v, meter.nonLinearity[static_cast<std::size_t>(i)]); break;
    case 51: for (int i = 4; i < 8; ++i) PutFloat(v, meter.nonLinearity[static_cast<std::size_t>(i)]); break;
    default: break;
  }
  return v;
}

}  // namespace metersim
