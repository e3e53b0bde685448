// Writes a seed corpus for meterlink_stream_fuzzer: whole sessions as the meters answer them (a
// USB meter; a BLE meter behind the dongle), and the same cut short by time-outs.
#include <cstring>
#include <fstream>
#include <iostream>
#include <string>

#include "meterlink/fuzz/device_stream.h"
#include "meterlink/session.h"
#include "meterlink/tests/fake_port.h"

namespace {

using namespace meterlink;
using namespace meterlink::testing;
using fuzz::Device;

// The same six-byte address goes into every scan report and into the connection event, so the
// session sees one device throughout.
const Bytes kAddress{1, 2, 3, 4, 5, 0x88};
// The number of 16-byte spectrum chunks at the end of each session, shared by the USB and BLE
// paths.
constexpr int kSpectrumChunks = 60;

// Builds a zeroed buffer of kCalibrationBytes bytes with 1.0f in float slots 0..400, 100.0f in
// slot 401, and eight ASCII bytes at byte offset 1624. Both sessions read 256 × 16 = 4096 bytes
// from it.
Bytes Calibration() {
  Bytes cal(kCalibrationBytes, 0);
  // The test i <= 400 covers 401 floats, at byte offsets 0 through 1600.
  for (std::size_t i = 0; i <= 400; ++i) PutFloat(cal, 4 * i, 1.0f);
  PutFloat(cal, 401 * 4, 100.0f);
  std::memcpy(cal.data() + 406 * 4, "V1.09.00", 8);
  return cal;
}

// Every seed starts with these four bytes: the meter choice, the switch bits, then the fixed bytes
// 6 and 2.
Bytes Header(fuzz::Meters meters, std::uint8_t switches) {
  return {static_cast<std::uint8_t>(meters), switches, 6, 2};
}

// The 11 pushes that answer the boot packet.
void Pushes(Bytes& out) {
  // Each packet goes into the stream as bytes coming from the meter side.
  for (const Bytes& p : PushPackets(PushArea({}))) fuzz::AddBytes(out, Device::Meter, p);
}

// The meter answers the probe and the connect with the push set, then sends 256 calibration chunks
// and kSpectrumChunks spectrum chunks. Each chunk carries 16 bytes and its index byte i.
void UsbSession(Bytes& out) {
  Pushes(out);  // the probe
  Pushes(out);  // the connect
  const Bytes cal = Calibration();
  for (int i = 0; i < 256; ++i) {
    fuzz::AddBytes(
        out, Device::Meter,
        ChunkReply(handle::kCalibrationChunk, cal.data() + 16 * i, static_cast<std::uint8_t>(i)));
  }
  // Every spectrum chunk carries the same 16 bytes of 0x40.
  const Bytes counts(16, 0x40);
  for (int i = 0; i < kSpectrumChunks; ++i) {
    fuzz::AddBytes(out, Device::Meter,
                   ChunkReply(handle::kSpectrumChunk, counts.data(), static_cast<std::uint8_t>(i)));
  }
}

// The packet body is a zero byte, the 16-bit attribute, a zero byte, a one-byte length, then the
// value. Callers here pass at most 17 bytes.
void Value(Bytes& out, std::uint16_t attribute, const Bytes& value) {
  fuzz::AddBytes(
      out, Device::Dongle,
      Packet(
          true, 4, 5,
          Cat({{0x00}, U16(attribute), {0x00, static_cast<std::uint8_t>(value.size())}, value})));
}

// A write's response and its completion event.
void Written(Bytes& out, std::uint16_t attribute) {
  fuzz::AddBytes(out, Device::Dongle, Packet(false, 4, 5, Cat({{0x00}, U16(0)})));
  fuzz::AddBytes(out, Device::Dongle, Packet(true, 4, 1, Cat({{0x00}, U16(0), U16(attribute)})));
}

// Feeds, as dongle traffic, the answers of one BLE session in this order: scan setup and
// discovery, eleven scan reports, the end of the procedure, the connection, two notification
// writes, five attribute reads, the calibration request and its 256 chunks, the integration time
// and the trigger, and then the spectrum chunks.
void BleSession(Bytes& out) {
  fuzz::AddBytes(out, Device::Dongle, Packet(false, 6, 7, U16(0)));  // scan parameters
  fuzz::AddBytes(out, Device::Dongle, Packet(false, 6, 2, U16(0)));  // discover
  // The final byte before ad in each scan report is 5, which matches the size of ad.
  const Bytes ad{0x04, 0x09, 'K', 'V', 'X'};
  for (int i = 0; i < 11; ++i) {
    fuzz::AddBytes(out, Device::Dongle,
                   Packet(true, 6, 0, Cat({{0xc4, 0x04}, kAddress, {0x00, 0xff, 5}, ad})));
  }
  fuzz::AddBytes(out, Device::Dongle, Packet(false, 6, 4, {}));  // end procedure
  fuzz::AddBytes(out, Device::Dongle, Packet(false, 6, 3, Cat({U16(0), {0x00}})));
  fuzz::AddBytes(
      out, Device::Dongle,
      Packet(true, 3, 0, Cat({{0x00, 0x05}, kAddress, {0x00}, U16(12), U16(100), U16(0), {0xff}})));
  Written(out, handle::kSpectrumNotify);
  Written(out, handle::kCalibrationNotify);
  const std::pair<std::uint16_t, std::size_t> reads[] = {
      {handle::kPixelRange, 4},      {handle::kWavelength03, 16},   {handle::kWavelength45, 8},
      {handle::kNonLinearity03, 16}, {handle::kNonLinearity47, 16},
  };
  for (const auto& [attribute, bytes] : reads) {
    // Each read gets a response packet before the value packet that carries its data.
    fuzz::AddBytes(out, Device::Dongle, Packet(false, 4, 4, Cat({{0x00}, U16(0)})));
    Bytes v(bytes, 0);
    // The pixel range becomes the 16-bit values 2 and 400, and wavelength03 starts with 330.0f.
    // Every other read stays zero-filled at its listed size.
    if (attribute == handle::kPixelRange) v = Cat({U16(2), U16(400)});
    if (attribute == handle::kWavelength03) PutFloat(v, 0, 330.0f);
    Value(out, attribute, v);
  }
  Written(out, handle::kCalibrationRequest);
  const Bytes cal = Calibration();
  for (int i = 0; i < 256; ++i) {
    // Each slice is 16 bytes, plus the index byte, for 17 in all. When i = 255 the slice is bytes
    // 4080..4095.
    Bytes v(cal.begin() + 16 * i, cal.begin() + 16 * (i + 1));
    v.push_back(static_cast<std::uint8_t>(i));
    Value(out, handle::kCalibrationChunk, v);
  }
  Written(out, handle::kIntegrationTime);
  Written(out, handle::kSpectrumTrigger);
  for (int i = 0; i < kSpectrumChunks; ++i) {
    Bytes v(16, 0x40);
    v.push_back(static_cast<std::uint8_t>(i));
    Value(out, handle::kSpectrumChunk, v);
  }
}

}  // namespace

// Takes one argument, the output folder, and returns 2 for any other argument count. It writes
// four seed files: usb, ble, both and ble-cut.
int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: meterlink_stream_fuzzer_seeds <folder>\n";
    return 2;
  }
  const std::string folder = argv[1];
  // An ofstream opened without append truncates any existing file before the raw bytes are
  // written.
  auto write = [&](const char* name, const Bytes& bytes) {
    std::ofstream(folder + "/" + name, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
  };
  Bytes usb = Header(fuzz::Meters::UsbOnly, fuzz::kSwitchAux | fuzz::kSwitchFlicker);
  UsbSession(usb);
  write("usb", usb);
  Bytes ble = Header(fuzz::Meters::DongleOnly, fuzz::kSwitchDebug | fuzz::kSwitchLongExposure);
  BleSession(ble);
  write("ble", ble);
  Bytes both = Header(fuzz::Meters::UsbAndDongle, 0);
  // A single stream holds the USB session followed by the BLE session, under a header with no
  // switches set.
  UsbSession(both);
  BleSession(both);
  write("both", both);
  // The BLE meter goes silent after its pixel range.
  Bytes cut = Header(fuzz::Meters::DongleOnly, 0);
  BleSession(cut);
  // Keeps the first eighth of the bytes, rounded down, including the four-byte header. The cut can
  // fall in the middle of a packet.
  cut.resize(cut.size() / 8);
  // Three dongle time-outs follow the cut bytes.
  fuzz::AddTimeout(cut, Device::Dongle);
  fuzz::AddTimeout(cut, Device::Dongle);
  fuzz::AddTimeout(cut, Device::Dongle);
  write("ble-cut", cut);
  return 0;
}
