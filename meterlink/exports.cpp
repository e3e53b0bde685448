// The sixteen exported functions: argument checks, then the one process-wide Session.
// No exception leaves this file.
#include <cstdlib>
#include <cstring>
#include <new>

#include "meterlink/meterlink.h"
#include "meterlink/posix_port.h"
#include "meterlink/session.h"
#include "meterlink/spectrum_calls.h"

namespace {

using meterlink::Session;

// The failure value of most exports, and what Guarded returns for them when the body throws.
constexpr int kFail = 255;

// The library's tables, created at first use. Port roots can be pointed elsewhere so that a
// simulated meter stands in for hardware.
struct Library {
  // These three members are declared before the session, so they are constructed before it and
  // destroyed after it.
  meterlink::PosixPortOpener opener;
  meterlink::SystemClock clock;
  meterlink::StdoutOutput output;
  Session session{opener, clock, output};
};

Library& Lib() {
  // A function-local static: it is built on the first export call, and C++ runs that
  // initialisation once even across threads.
  static Library library;
  return library;
}

// An unset or empty variable falls back to the system paths. Discovery, connect and the presence
// check reapply the roots on every call, so a changed environment takes effect at the next such
// call.
void ApplyPortRoots(Session& s) {
  const char* sysfs = std::getenv("METERLINK_SYSFS_ROOT");
  const char* dev = std::getenv("METERLINK_DEV_DIR");
  s.setPortRoots(sysfs && *sysfs ? sysfs : "/sys", dev && *dev ? dev : "/dev");
}

template <class F>
int Guarded(int fallback, F&& body) noexcept {
  try {
    Session& s = Lib().session;
    // A dongle unplugged since the last call takes its BLE connections with it, so that no
    // call counts or uses a link that is gone.
    s.ReleaseLostDongle();
    return body(s);
  } catch (...) {
    return fallback;
  }
}

// Device numbers and indices travel as 32-bit values of which only the low byte counts.
int LowByte(int v) { return v & 0xff; }

// For example, dev 0x105 means connection 5, and -1 becomes 255, which no 8-bit connection count
// exceeds.
bool ValidConnection(Session& s, int dev) { return LowByte(dev) < s.connectedCount(); }

// The integration time travels in the low 16 bits, switches in the low byte.
std::uint16_t Time(int t) { return static_cast<std::uint16_t>(t & 0xffff); }
// For example, 0x100 counts as off, because only its low byte is read.
bool Switch(int v) { return LowByte(v) != 0; }

// The four spectrum exports share this: it checks the connection inside the guard and passes the
// call kind and switches to GetSpectrumFor.
int Spectrum(int dev, int t, meterlink::SpectrumCall call, meterlink::SpectrumSwitches switches,
             float* spectrum, float* result) {
  return Guarded(kFail, [&](Session& s) {
    if (!ValidConnection(s, dev)) return kFail;
    return meterlink::GetSpectrumFor(s, static_cast<std::size_t>(LowByte(dev)), call, Time(t),
                                     switches, spectrum, result);
  });
}

}  // namespace

extern "C" {

__attribute__((visibility("default"))) unsigned char VLTGetConnectDeviceCount(void) {
  return static_cast<unsigned char>(Guarded(0, [](Session& s) {
    s.Debug("connect device count: %d\n", s.connectedCount());
    return static_cast<int>(s.connectedCount());
  }));
}

__attribute__((visibility("default"))) unsigned char VLTGetFoundDeviceCountUSB(void) {
  return static_cast<unsigned char>(
      Guarded(0, [](Session& s) { return static_cast<int>(s.found().usbCount); }));
}

__attribute__((visibility("default"))) int VLTSetDebugMode(void) {
  return Guarded(1, [](Session& s) {
    s.setDebug(true);
    return 1;
  });
}

__attribute__((visibility("default"))) int VLTDiscoverDevice(int* count, char* names,
                                                             unsigned char* types) {
  // The pointers are checked before the guard, so a call that fails on them does not create the
  // library.
  if (!count || !names || !types) return kFail;
  return Guarded(kFail, [&](Session& s) {
    ApplyPortRoots(s);
    int found = 0;
    if (s.DiscoverDevices(&found) != 0) return kFail;
    const auto& list = s.found();
    // names must hold found blocks of METERLINK_NAME_SIZE bytes, and types must hold found
    // entries. USB meters come first in the list, so the first usbCount entries are marked USB.
    // *count is written only on success.
    for (int i = 0; i < found; ++i) {
      std::memcpy(names + static_cast<std::size_t>(i) * METERLINK_NAME_SIZE,
                  list.names[static_cast<std::size_t>(i)].data(), METERLINK_NAME_SIZE);
      types[i] = i < list.usbCount ? METERLINK_TYPE_USB : METERLINK_TYPE_BLE;
    }
    *count = found;
    return 0;
  });
}

__attribute__((visibility("default"))) int VLTConnectDevice(int index) {
  return Guarded(kFail, [&](Session& s) {
    const int i = LowByte(index);
    // The index must lie within the last discovery's list; because only the low byte counts, 256
    // addresses entry 0.
    if (i >= s.found().usbCount + s.found().bleCount) return kFail;
    ApplyPortRoots(s);
    const std::uint8_t before = s.connectedCount();
    s.ConnectFoundDevice(i);
    // ConnectFoundDevice reports nothing, so a grown count is the only sign of a new connection,
    // which then sits at the last index and gets its parameters loaded. The export returns 0
    // either way.
    if (s.connectedCount() > before) s.LoadNewConnection(s.connectedCount() - 1u);
    return 0;
  });
}

__attribute__((visibility("default"))) int VLTDisconnectDevice(int dev) {
  return Guarded(kFail, [&](Session& s) {
    if (!ValidConnection(s, dev)) return kFail;
    s.DisconnectDevice(static_cast<std::size_t>(LowByte(dev)));
    return 0;
  });
}

__attribute__((visibility("default"))) int VLTCloseHandle(void) {
  return Guarded(0, [](Session& s) {
    s.CloseAll();
    return 0;
  });
}

__attribute__((visibility("default"))) int VLTSetUseBGSpectrum(int flag, int dev) {
  return Guarded(kFail, [&](Session& s) {
    if (!ValidConnection(s, dev)) return kFail;
    // Only the low byte is stored, but the full flag value is what the call returns.
    s.record(static_cast<std::size_t>(LowByte(dev))).useBackground =
        static_cast<std::uint8_t>(LowByte(flag));
    return flag;
  });
}

__attribute__((visibility("default"))) int VLTGetDeviceUSBComLoss(const char* comPath,
                                                                  unsigned char* present) {
  if (!present) return kFail;
  return Guarded(kFail, [&](Session& s) {
    *present = 0;
    ApplyPortRoots(s);
    // A null path becomes empty, and at most 256 characters are read from an unterminated buffer.
    const std::string path = comPath ? std::string(comPath, strnlen(comPath, 256)) : "";
    if (s.IsUsbPathPresent(path)) *present = 1;
    return 0;
  });
}

__attribute__((visibility("default"))) int VLTGetDeviceUSBCom(char* comPath, int index) {
  const int i = LowByte(index);
  // The index is checked against the slot count, not usbCount, so slots beyond the last
  // discovery's meters are copied as they stand.
  if (!comPath || i >= meterlink::kMaxUsbMeters) return kFail;
  return Guarded(kFail, [&](Session& s) {
    // Exactly METERLINK_COM_PATH_SIZE bytes are copied whatever the path's length, so comPath must
    // hold that many.
    std::memcpy(comPath, s.found().comPaths[static_cast<std::size_t>(i)].data(),
                METERLINK_COM_PATH_SIZE);
    return 0;
  });
}

__attribute__((visibility("default"))) int VLTGetSpectrum(int dev, int t, float* spectrum,
                                                          float* result) {
  if (!spectrum || !result) return kFail;
  return Spectrum(dev, t, meterlink::SpectrumCall::Basic, {}, spectrum, result);
}

__attribute__((visibility("default"))) int VLTGetSpectrumPro(int dev, int t, int aux,
                                                             int longExposure, int flicker,
                                                             float* spectrum, float* result) {
  if (!spectrum || !result) return kFail;
  // The fourth field, which the raw call reads as its factor k, is 0 here.
  return Spectrum(dev, t, meterlink::SpectrumCall::Pro,
                  {Switch(aux), Switch(longExposure), Switch(flicker), 0}, spectrum, result);
}

__attribute__((visibility("default"))) int VLTGetSpectrumGateKeeper(int dev, int t,
                                                                    int longExposure,
                                                                    float* spectrum,
                                                                    float* result) {
  if (!spectrum || !result) return kFail;
  // Only long exposure can be switched here; aux and flicker are always off.
  return Spectrum(dev, t, meterlink::SpectrumCall::GateKeeper,
                  {false, Switch(longExposure), false, 0}, spectrum, result);
}

__attribute__((visibility("default"))) int VLTGetSpectrumProNoResult(int dev, int t, int aux,
                                                                     int longExposure, int flicker,
                                                                     float* spectrum) {
  if (!spectrum) return kFail;
  return Spectrum(dev, t, meterlink::SpectrumCall::ProNoResult,
                  {Switch(aux), Switch(longExposure), Switch(flicker), 0}, spectrum, nullptr);
}

__attribute__((visibility("default"))) int VLTGetSpectrumProRaw(int dev, int t, int k, float* out) {
  if (!out) return kFail;
  return Guarded(kFail, [&](Session& s) {
    if (!ValidConnection(s, dev)) return kFail;
    // Only k's low byte reaches the raw call.
    return meterlink::GetSpectrumRawFor(s, static_cast<std::size_t>(LowByte(dev)), Time(t),
                                        static_cast<std::uint8_t>(LowByte(k)), out);
  });
}

__attribute__((visibility("default"))) int VLTGetBGSpectrumPro(int dev) {
  return Guarded(kFail, [&](Session& s) {
    if (!ValidConnection(s, dev)) return kFail;
    return meterlink::CaptureBackgroundSpectra(s, static_cast<std::size_t>(LowByte(dev)));
  });
}

}  // extern "C"
