// The connect-time parameter load (USB and BLE) and the pixel-wavelength table.
#include <algorithm>
#include <bit>
#include <cstring>

#include "meterlink/session.h"

namespace meterlink {

namespace {
constexpr char kBoardV109Firmware[] = "V1.09.00";
constexpr std::size_t kFirmwareOffset = 406 * 4;
constexpr std::size_t kDarkTablesOffset = 2000;

float FloatAt(const std::uint8_t* bytes) {
  const std::uint32_t bits =
      static_cast<std::uint32_t>(bytes[0]) | (static_cast<std::uint32_t>(bytes[1]) << 8) |
      (static_cast<std::uint32_t>(bytes[2]) << 16) | (static_cast<std::uint32_t>(bytes[3]) << 24);
  return std::bit_cast<float>(bits);
}

std::uint16_t U16At(const std::uint8_t* bytes) {
  return static_cast<std::uint16_t>(bytes[0] | (bytes[1] << 8));
}

void ReadFloats(const std::uint8_t* bytes, float* out, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) out[i] = FloatAt(bytes + 4 * i);
}

// Calibration slots start empty for every transfer: chunks that never arrive read as 0, never
// as the calibration (firmware text, response, constant) of a meter loaded earlier.
void ClearCalibrationSlots(std::array<std::array<std::uint8_t, kChunkBytes>, kChunkSlots>& chunks) {
  for (std::size_t i = kCalibrationSlotBase; i < kChunkSlots; ++i) chunks[i].fill(0);
}

// The 4096 calibration bytes from chunk slots 128..383.
std::array<std::uint8_t, kCalibrationBytes> CalibrationBytes(
    const std::array<std::array<std::uint8_t, kChunkBytes>, kChunkSlots>& chunks) {
  std::array<std::uint8_t, kCalibrationBytes> out{};
  for (std::size_t i = 0; i < 256; ++i) {
    std::memcpy(out.data() + i * kChunkBytes, chunks[kCalibrationSlotBase + i].data(), kChunkBytes);
  }
  return out;
}

void TakeCalibration(const std::array<std::uint8_t, kCalibrationBytes>& cal, DeviceRecord& r) {
  ReadFloats(cal.data(), r.response.data(), kSpectrumPoints);
  r.calibrationConstant = FloatAt(cal.data() + 401 * 4);
  r.responseSlope = FloatAt(cal.data() + 404 * 4);
  std::memcpy(r.firmwareText.data(), cal.data() + kFirmwareOffset, r.firmwareText.size());
  r.flickerBaseline = FloatAt(cal.data() + 411 * 4);
  r.auxiliaryOffset = FloatAt(cal.data() + 414 * 4);
}

void SetBoard(DeviceRecord& r) {
  if (std::memcmp(r.firmwareText.data(), kBoardV109Firmware, 8) == 0) {
    r.boardCode = kBoardV109;
    r.modeByteWithTime = 0x01;
    r.modeByteAutomatic = 0x21;
  } else {
    r.boardCode = kBoardOlder;
    r.modeByteWithTime = 0x01;
    r.modeByteAutomatic = 0x63;
  }
}

// A pixel range is taken only when the tables can hold it: first below last, last within the
// 500 pixels. Any other range leaves no pixel to measure rather than reading past the tables.
void TakePixelRange(DeviceRecord& r, std::uint16_t first, std::uint16_t last) {
  if (first < last && last <= kPixelCount) {
    r.firstPixel = first;
    r.lastPixel = last;
  } else {
    r.firstPixel = 0;
    r.lastPixel = 0;
  }
}

// The integer part of a float, without undefined behaviour for NaN or huge values.
std::int32_t IntegerPart(float v) {
  if (!(v > -2147483648.0f && v < 2147483648.0f)) return 0;
  return static_cast<std::int32_t>(v);
}
}  // namespace

int Session::LoadUsbParameters(std::size_t c, bool withCalibration, NameSlot* name) {
  Port* port = connectionPort(c);
  if (!port || connections_[c].type != Transport::Usb) return 255;
  const std::uint32_t id = connections_[c].id;
  if (!UsbBootExchange(*port)) return 255;
  std::array<std::uint8_t, kCalibrationBytes> cal{};
  if (withCalibration) {
    const auto request = BuildUsbPacket(kUsbCalibrationRequest, 0);
    ClearCalibrationSlots(chunks_);
    state_ = kStateCalibrationTransfer;
    WriteUsbPacket(*port, request);
    Print("Get Calibration Data\n");
    CollectUsbChunks(*port);
    Print("========= irradiance data ======== \n");
    cal = CalibrationBytes(chunks_);
  }
  if (name) {
    name->fill('\0');
    std::memcpy(name->data(), pushArea_.data() + 151, kNameLength);
  }
  if (!withCalibration) return 0;

  staging_ = DeviceRecord{};
  DeviceRecord& s = staging_;
  TakePixelRange(s, U16At(pushArea_.data() + 35), U16At(pushArea_.data() + 37));
  ReadFloats(pushArea_.data() + 48, s.wavelengthCoefficients.data(), 4);
  s.wavelengthCoefficients[4] = FloatAt(pushArea_.data() + 73);
  s.wavelengthCoefficients[5] = FloatAt(pushArea_.data() + 77);
  ReadFloats(pushArea_.data() + 90, s.nonLinearityCoefficients.data(), 4);
  ReadFloats(pushArea_.data() + 115, s.nonLinearityCoefficients.data() + 4, 4);
  TakeCalibration(cal, s);
  for (std::size_t t = 0; t < 2; ++t) {
    for (std::size_t j = 0; j < kPixelCount; ++j) {
      s.darkTables[t][j] = static_cast<std::int16_t>(
          U16At(cal.data() + kDarkTablesOffset + (t * kPixelCount + j) * 2));
    }
  }
  s.darkType = IntegerPart(FloatAt(cal.data() + 402 * 4));
  SetBoard(s);
  if (const auto now = FindConnectionById(id)) records_[*now] = s;
  return 0;
}

void Session::LoadBleParameters(std::size_t c) {
  if (c >= connections_.size() || connections_[c].type != Transport::Ble) return;
  // Every read waits on the dongle, and a wait may see this meter's link drop: a reconnect
  // gives it a new handle, a failed one removes it and moves the later connections down. So
  // the meter is followed by its id, its handle is looked up before each read, and the load
  // ends once the meter is gone.
  const std::uint32_t id = connections_[c].id;
  auto currentHandle = [&]() -> std::optional<std::uint8_t> {
    const auto now = FindConnectionById(id);
    return now ? bleHandle(*now) : std::nullopt;
  };
  if (!currentHandle()) return;
  // Nothing of the meter loaded before may stand in for a value this one does not send.
  staging_ = DeviceRecord{};
  DeviceRecord& s = staging_;
  // A read counts only when the meter's value arrived and has the expected length.
  auto read = [&](std::uint16_t attribute, std::size_t bytes) -> const std::uint8_t* {
    attributeValues_[attribute].clear();
    const auto h = currentHandle();
    if (!h || ReadAttribute(*h, attribute) != 0) return nullptr;
    const auto& v = attributeValues_[attribute];
    return v.size() >= bytes ? v.data() : nullptr;
  };
  if (const std::uint8_t* v = read(handle::kPixelRange, 4))
    TakePixelRange(s, U16At(v), U16At(v + 2));
  if (const std::uint8_t* v = read(handle::kWavelength03, 16)) {
    ReadFloats(v, s.wavelengthCoefficients.data(), 4);
    if (const std::uint8_t* w = read(handle::kWavelength45, 8)) {
      ReadFloats(w, s.wavelengthCoefficients.data() + 4, 2);
    }
  }
  if (const std::uint8_t* v = read(handle::kNonLinearity03, 16)) {
    ReadFloats(v, s.nonLinearityCoefficients.data(), 4);
    if (const std::uint8_t* w = read(handle::kNonLinearity47, 16)) {
      ReadFloats(w, s.nonLinearityCoefficients.data() + 4, 4);
    }
  }

  const auto h = currentHandle();
  if (!h) return;
  Print("Get calibration data from bt\n");
  static constexpr std::uint8_t kRequest[] = {0x01};
  ClearCalibrationSlots(chunks_);
  SendBgapiMessage(bgapi::AttclientAttributeWrite(*h, handle::kCalibrationRequest, kRequest));
  state_ = kStateCalibrationTransfer;
  WaitForState(kStateComplete);
  Print("Get calibration data done\n");
  const auto cal = CalibrationBytes(chunks_);

  for (float v : s.wavelengthCoefficients) Print("%f, ", static_cast<double>(v));
  for (float v : s.nonLinearityCoefficients) Print("%f, ", static_cast<double>(v));
  TakeCalibration(cal, s);
  SetBoard(s);
  if (s.boardCode == kBoardV109) Print("the board is v1.9");
  // The record goes to the meter where it stands now; a meter that left gets none.
  if (const auto now = FindConnectionById(id)) records_[*now] = s;
}

int Session::LoadDeviceParameters(std::size_t c) {
  if (c >= connections_.size()) return 255;
  if (connections_[c].type == Transport::Usb) return LoadUsbParameters(c, true, nullptr);
  LoadBleParameters(c);
  return 0;
}

void Session::LoadNewConnection(std::size_t c) {
  if (c >= connections_.size()) return;
  const std::uint32_t id = connections_[c].id;
  LoadDeviceParameters(c);
  if (const auto now = FindConnectionById(id)) BuildWavelengthTable(*now);
}

void Session::BuildWavelengthTable(std::size_t c) {
  if (c >= connections_.size()) return;
  DeviceRecord& r = records_[c];
  const auto& k = r.wavelengthCoefficients;
  // The table holds 500 pixels whatever range the meter claims.
  const int pixelEnd = std::min<int>(r.lastPixel, kPixelCount);
  for (int j = 0; j < pixelEnd; ++j) {
    const double x = j;
    const double w = k[0] + k[1] * x + k[2] * x * x + k[3] * x * x * x + k[4] * x * x * x * x +
                     k[5] * x * x * x * x * x;
    r.pixelWavelengths[static_cast<std::size_t>(j)] = static_cast<float>(w);
  }
  const auto& wl = r.pixelWavelengths;
  r.darkWindowFirst = 10;
  for (int j = 1; j < pixelEnd; ++j) {
    if (wl[static_cast<std::size_t>(j)] > 250.0f &&
        wl[static_cast<std::size_t>(j)] > wl[static_cast<std::size_t>(j - 1)]) {
      r.darkWindowFirst = static_cast<std::uint16_t>(j);
      break;
    }
  }
  r.darkWindowLast = 20;
  for (int j = pixelEnd - 1; j >= 1; --j) {
    if (wl[static_cast<std::size_t>(j)] < 300.0f) {
      r.darkWindowLast = static_cast<std::uint16_t>(j);
      break;
    }
  }
  Debug("pixel: %d ~ %d, wlCoef: %f, %f, %f, %.8f, %.12f, %.12f", r.firstPixel, r.lastPixel,
        static_cast<double>(k[0]), static_cast<double>(k[1]), static_cast<double>(k[2]),
        static_cast<double>(k[3]), static_cast<double>(k[4]), static_cast<double>(k[5]));
}

}  // namespace meterlink
