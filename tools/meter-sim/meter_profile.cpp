/*
 * Derives a simulated meter's data from its MeterProfile: little-endian encoders, a blackbody lamp
 * scaled to a peak, a 4096-byte calibration blob, measurement frames of 16-bit words and the
 * values behind attribute handles. A measurement takes each pixel's wavelength from a polynomial,
 * adds ambient and lamp light divided by the response, maps that through the inverse of the
 * non-linearity polynomial, and adds dark current and seeded noise. Firmware V1.09.00 also gets
 * flicker samples and auxiliary readings appended. The dongle serves these through its attribute
 * reads and notifications.
 */
#include "tools/meter-sim/meter_profile.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <random>

namespace metersim {

// Low byte first: 0x1234 gives the bytes 34 12.
void PutU16(std::vector<std::uint8_t>& out, std::uint16_t v) {
  out.push_back(static_cast<std::uint8_t>(v & 0xff));
  out.push_back(static_cast<std::uint8_t>(v >> 8));
}

void PutFloat(std::vector<std::uint8_t>& out, float v) {
  // The float's bits are sent low byte first: 1.0f gives 00 00 80 3F.
  const auto bits = std::bit_cast<std::uint32_t>(v);
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(bits >> (8 * i)));
}

namespace {
// Slot index covers bytes index * 4 to index * 4 + 3, so slot 401 starts at byte 1604.
void StoreFloat(std::array<std::uint8_t, 4096>& blob, std::size_t index, float v) {
  const auto bits = std::bit_cast<std::uint32_t>(v);
  for (std::size_t i = 0; i < 4; ++i)
    blob[index * 4 + i] = static_cast<std::uint8_t>(bits >> (8 * i));
}
}  // namespace

namespace {
constexpr double kMaskedBelowNm = 300.0;  // pixels below see no light: the dark window

// Only firmware strings beginning with V1.09.00 count as the newer board.
bool NewerBoard(const MeterProfile& meter) { return meter.firmware.compare(0, 8, "V1.09.00") == 0; }

// Sums coefficient k times j to the power k: coefficients {300, 0.5} put pixel 100 at 350 nm.
double PixelWavelength(const MeterProfile& meter, std::size_t j) {
  const double x = static_cast<double>(j);
  double nm = 0.0;
  double power = 1.0;
  for (float c : meter.wavelength) {
    nm += static_cast<double>(c) * power;
    power *= x;
  }
  return nm;
}

double Response(const MeterProfile& meter, double nm) {
  return meter.responseBase + meter.responseTilt * (nm - 380.0);
}

double Planck(double nm, double T) {
  const double lambda = nm * 1e-9;
  // Planck's law without its constant factor; 1.4388e-2 m·K is the second radiation constant, and
  // only ratios of this value are used.
  return 1.0 / (std::pow(lambda, 5) * std::expm1(1.4388e-2 / (lambda * T)));
}

// Counts the sensor shows for `linear` counts of light: the inverse of the library's
// correction v / P(v), found by Newton's method.
double SensorCounts(const MeterProfile& meter, double linear) {
  // Newton's method on f(v) = v - linear * P(v), with P the non-linearity polynomial and dp its
  // derivative; thirty iterations run with no tolerance test, and a zero derivative stops early
  // with the current estimate.
  double v = linear;
  for (int iteration = 0; iteration < 30; ++iteration) {
    double p = 0.0, dp = 0.0, power = 1.0;
    for (std::size_t k = 0; k < meter.nonLinearity.size(); ++k) {
      const double a = meter.nonLinearity[k];
      p += a * power;
      if (k + 1 < meter.nonLinearity.size()) {
        dp += static_cast<double>(k + 1) * meter.nonLinearity[k + 1] * power;
      }
      power *= v;
    }
    const double f = v - linear * p;
    const double df = 1.0 - linear * dp;
    if (df == 0.0) break;
    v -= f / df;
  }
  return v;
}

// Flicker sample period in seconds per gain; gains other than 1, 2 and 3 take the longest.
double FlickerPeriod(std::uint16_t gain) {
  switch (gain) {
    case 1:
      return 0.0008;
    case 2:
      return 0.001;
    case 3:
      return 0.0015;
    default:
      return 0.0023;
  }
}
}  // namespace

// Dark counts per 500 ms cycle through 2, 3 and 4 by pixel index.
std::int16_t DarkCurrent(std::size_t j) { return static_cast<std::int16_t>(2 + j % 3); }

double LampIrradiance(const MeterProfile& meter, double nm) {
  double peak = 0.0;
  // The peak of the unscaled curve over 380 to 780 nm in 1 nm steps is recomputed on each call, so
  // the lamp reaches lampPeak at its brightest wavelength in that range.
  for (int k = 0; k <= 400; ++k) peak = std::max(peak, Planck(380.0 + k, meter.lampCct));
  return Planck(nm, meter.lampCct) / peak * meter.lampPeak;
}

std::vector<float> LampSpectrum(const MeterProfile& meter) {
  // 401 samples, one per nanometre from 380 to 780.
  std::vector<float> s(401);
  for (int k = 0; k <= 400; ++k) {
    s[static_cast<std::size_t>(k)] = static_cast<float>(LampIrradiance(meter, 380.0 + k));
  }
  return s;
}

std::array<std::uint8_t, 4096> CalibrationBlob(const MeterProfile& meter) {
  std::array<std::uint8_t, 4096> blob{};
  // Slots 0 to 400 hold the response at 380 to 780 nm, bytes 0 to 1603.
  for (std::size_t i = 0; i <= 400; ++i) {
    StoreFloat(blob, i, static_cast<float>(Response(meter, 380.0 + static_cast<double>(i))));
  }
  StoreFloat(blob, 401, meter.calibrationConstant);
  // Slot 402 holds 4.0 when storedDark is set and 0 otherwise; slots 403 and 405 stay zero.
  StoreFloat(blob, 402, meter.storedDark ? 4.0f : 0.0f);
  StoreFloat(blob, 404, meter.responseSlope);
  char firmware[16] = {};
  std::memcpy(firmware, meter.firmware.data(), std::min<std::size_t>(meter.firmware.size(), 16));
  // The firmware text fills bytes 1624 to 1639 (slots 406 to 409), zero-padded when shorter than
  // 16 characters.
  std::memcpy(blob.data() + 406 * 4, firmware, 16);
  StoreFloat(blob, 411, meter.flickerBaseline);
  StoreFloat(blob, 414, meter.auxiliaryOffset);
  // Two dark tables of 500 signed words: the dark current per 500 ms and per 4000 ms.
  for (std::size_t j = 0; j < 500; ++j) {
    const auto shortTime = static_cast<std::uint16_t>(DarkCurrent(j));
    const auto longTime = static_cast<std::uint16_t>(8 * DarkCurrent(j));
    blob[2000 + 2 * j] = static_cast<std::uint8_t>(shortTime & 0xff);
    blob[2001 + 2 * j] = static_cast<std::uint8_t>(shortTime >> 8);
    blob[3000 + 2 * j] = static_cast<std::uint8_t>(longTime & 0xff);
    blob[3001 + 2 * j] = static_cast<std::uint8_t>(longTime >> 8);
  }
  return blob;
}

int MeasurementChunks(const MeterProfile& meter, std::uint8_t mode) {
  // Eight pixel words per chunk plus two chunks: lastPixel 500 gives 500 / 8 + 2 = 64 chunks, and
  // with flicker 129.
  int chunks = meter.lastPixel / 8 + 2;
  // Boards before V1.09 know no extra frames (their automatic mode byte is 'c').
  if (NewerBoard(meter)) {
    if ((mode & 0x18) == 0x18) chunks += 65;  // flicker samples
    if (mode & 0x40) chunks += 1;             // auxiliary readings
  }
  // Capped at 256 chunks, the most a one-byte chunk index in the notifications can number.
  return std::min(chunks, 256);
}

std::vector<std::uint16_t> MeasurementFrame(const MeterProfile& meter, std::uint8_t mode,
                                            std::uint16_t time, int chunkCount) {
  std::vector<std::uint16_t> words(static_cast<std::size_t>(chunkCount) * 8, 0);
  const bool newer = NewerBoard(meter);
  // A background capture (mode bit 0x02 without the flicker bits) is taken with the lamp off.
  const bool background = newer && (mode & 0x1a) == 0x02;
  // Seeded from the meter's seed, the time and the mode, so the same request repeats the same
  // noise.
  std::mt19937 rng(meter.seed * 2654435761u ^ time ^ (static_cast<std::uint32_t>(mode) << 16));
  // The spread falls back to 1 when noise is off so the distribution is valid; it is then never
  // sampled.
  std::normal_distribution<double> noise(0.0, meter.noise > 0.0 ? meter.noise : 1.0);
  // Words past lastPixel or past the frame's end get no pixel value here.
  const std::size_t end = std::min<std::size_t>(meter.lastPixel, words.size());
  for (std::size_t j = 0; j < end; ++j) {
    const double nm = PixelWavelength(meter, j);
    // Dark offset plus dark current scaled to the time: pixel 1 at 1000 ms adds 3 * 1000 / 500 = 6
    // counts.
    double counts = meter.darkOffset + DarkCurrent(j) * static_cast<double>(time) / 500.0;
    if (nm >= kMaskedBelowNm) {
      double linear = meter.ambient * time;
      if (!background) {
        // Lamp counts are irradiance times time times 683.002, divided by 100 times
        // calibrationConstant times Response(nm), so a meter with twice the response at a
        // wavelength reports half the lamp counts there.
        linear += LampIrradiance(meter, nm) * time * 683.002 /
                  (100.0 * meter.calibrationConstant * Response(meter, nm));
      }
      counts += SensorCounts(meter, linear);
    }
    if (meter.noise > 0.0) counts += noise(rng);
    words[j] = static_cast<std::uint16_t>(std::clamp(std::round(counts), 0.0, 65535.0));
  }
  const std::size_t pe = meter.lastPixel;
  // The word one past the word after the last pixel carries the integration time, when the frame
  // is long enough.
  if (pe + 1 < words.size()) words[pe + 1] = time;
  if (newer && (mode & 0x18) == 0x18) {
    const double period = FlickerPeriod(meter.flickerGain);
    const double mid = 0.5 * (meter.flickerHigh + meter.flickerLow);
    const double amplitude = 0.5 * (meter.flickerHigh - meter.flickerLow);
    const double baseline = std::trunc(meter.flickerBaseline);
    // Up to 512 samples from word pe + 9; sample k has phase flickerHz * period * k, so 100 Hz at
    // gain 2 (1 ms) repeats every 10 samples.
    for (std::size_t k = 0; k < 512 && pe + 9 + k < words.size(); ++k) {
      const double phase = meter.flickerHz * period * static_cast<double>(k);
      const bool highHalf = phase - std::floor(phase) < 0.5;
      const double value = meter.flickerSquare
                               ? (highHalf ? meter.flickerHigh : meter.flickerLow)
                               : mid + amplitude * std::sin(2.0 * 3.14159265358979 * phase);
      words[pe + 9 + k] =
          static_cast<std::uint16_t>(std::clamp(std::round(baseline + value), 0.0, 65535.0));
    }
    // The gain follows the 512 samples, when the frame is long enough.
    if (pe + 521 < words.size()) words[pe + 521] = meter.flickerGain;
  }
  if (newer && (mode & 0x40)) {
    // Auxiliary readings fill the first four words of the last chunk, each 32-bit value split low
    // half first.
    const std::size_t c = static_cast<std::size_t>(chunkCount - 1) * 8;
    words[c + 0] = static_cast<std::uint16_t>(meter.auxHumidity & 0xffff);
    words[c + 1] = static_cast<std::uint16_t>(meter.auxHumidity >> 16);
    words[c + 2] = static_cast<std::uint16_t>(meter.auxTemperature & 0xffff);
    words[c + 3] = static_cast<std::uint16_t>(meter.auxTemperature >> 16);
  }
  return words;
}

std::vector<std::uint8_t> AttributeValue(const MeterProfile& meter, std::uint16_t handle,
                                         std::uint16_t integrationTime) {
  std::vector<std::uint8_t> v;
  // Handles without a case get an empty value.
  switch (handle) {
    case 3: {
      // The name is zero-padded or cut to exactly 16 bytes.
      char name[16] = {};
      std::memcpy(name, meter.name.data(), std::min<std::size_t>(meter.name.size(), 16));
      v.assign(name, name + 16);
      break;
    }
    case 16:
      PutU16(v, 1);
      break;
    case 19:
      PutU16(v, meter.firstPixel);
      PutU16(v, meter.lastPixel);
      break;
    case 25:
      PutU16(v, integrationTime);
      break;
    case 28:
      PutU16(v, 0);
      break;
    case 42:
      // Wavelength coefficients 0 to 3 go on handle 42 and 4 to 5 on handle 45; the non-linearity
      // coefficients split 0 to 3 and 4 to 7 over handles 48 and 51.
      for (int i = 0; i < 4; ++i) PutFloat(v, meter.wavelength[static_cast<std::size_t>(i)]);
      break;
    case 45:
      PutFloat(v, meter.wavelength[4]);
      PutFloat(v, meter.wavelength[5]);
      break;
    case 48:
      for (int i = 0; i < 4; ++i) PutFloat(v, meter.nonLinearity[static_cast<std::size_t>(i)]);
      break;
    case 51:
      for (int i = 4; i < 8; ++i) PutFloat(v, meter.nonLinearity[static_cast<std::size_t>(i)]);
      break;
    default:
      break;
  }
  return v;
}

}  // namespace metersim
