// A stand-in device library for the binding's and the main window's tests: it reports the
// devices, spectra, result slots, codes, connection count and presence a test sets, and records
// every call. Built twice: complete, and without the exports FAKE_PARTIAL leaves out.
#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "meterlink/meterlink.h"

namespace {

// Each exported function reads or writes this one object. Settings made through the Fake* controls
// therefore last across calls until FakeReset replaces it with a default-built State.
struct State {
  // Kept parallel with types: FakeAddDevice appends to both, and discovery reads both at the same
  // index.
  std::vector<std::string> names;
  std::vector<unsigned char> types;
  int discoverResult = 0;
  std::string log;
  // Valid indices are 0 to 19. VLTGetDeviceUSBCom reads only inside that range, and FakeSetComPath
  // expects an index inside it too.
  std::string comPaths[20];
  // Empty: the measurement writes 1.5 into the last spectrum value only.
  std::vector<float> spectrum;
  // Slot 37 starts at 21.0, so a measurement with no slot set by the test still reports that one
  // value.
  std::map<int, float> resultSlots{{37, 21.0f}};
  int spectrumResult = 0;
  int backgroundResult = 0;
  // Starts at 1, so the connected-device count reports one device until a test changes it.
  int connectCount = 1;
  unsigned char present = 0;
};

// Function-local static: built on first use and shared by every call in the loaded library.
State& S() {
  static State s;
  return s;
}

// Each call appends one newline-ended line, so FakeLog returns the calls in order, e.g.
// "discover\ncount\nconnect 0\n".
void Log(const std::string& line) { S().log += line + "\n"; }

}  // namespace

extern "C" {

// Test controls.
__attribute__((visibility("default"))) void FakeReset() { S() = State(); }
__attribute__((visibility("default"))) void FakeAddDevice(const char* name, unsigned char type) {
  S().names.emplace_back(name);
  S().types.push_back(type);
}
__attribute__((visibility("default"))) void FakeSetDiscoverResult(int result) {
  S().discoverResult = result;
}
__attribute__((visibility("default"))) void FakeSetComPath(int index, const char* path) {
  S().comPaths[index] = path;
}
__attribute__((visibility("default"))) const char* FakeLog() { return S().log.c_str(); }
__attribute__((visibility("default"))) void FakeClearLog() { S().log.clear(); }
// Reads exactly METERLINK_SPECTRUM_POINTS floats, so the caller must pass an array at least that
// long.
__attribute__((visibility("default"))) void FakeSetSpectrum(const float* values) {
  S().spectrum.assign(values, values + METERLINK_SPECTRUM_POINTS);
}
__attribute__((visibility("default"))) void FakeSetResultSlot(int slot, float value) {
  S().resultSlots[slot] = value;
}
__attribute__((visibility("default"))) void FakeSetSpectrumResult(int code) {
  S().spectrumResult = code;
}
__attribute__((visibility("default"))) void FakeSetBackgroundResult(int code) {
  S().backgroundResult = code;
}
__attribute__((visibility("default"))) void FakeSetConnectCount(int count) {
  S().connectCount = count;
}
__attribute__((visibility("default"))) void FakeSetPresent(unsigned char present) {
  S().present = present;
}

// Only a result of 255 is returned early, leaving count, names and types untouched; any other
// setting fills them and returns 0. Each name takes a fixed slot of METERLINK_NAME_SIZE bytes,
// zeroed first and cut to leave a terminating zero, so the caller's buffers need one slot per
// added device.
__attribute__((visibility("default"))) int VLTDiscoverDevice(int* count, char* names,
                                                             unsigned char* types) {
  Log("discover");
  if (S().discoverResult == 255) return 255;
  *count = static_cast<int>(S().names.size());
  for (size_t i = 0; i < S().names.size(); ++i) {
    std::memset(names + i * METERLINK_NAME_SIZE, 0, METERLINK_NAME_SIZE);
    std::strncpy(names + i * METERLINK_NAME_SIZE, S().names[i].c_str(), METERLINK_NAME_SIZE - 1);
    types[i] = S().types[i];
  }
  return 0;
}

// The int is narrowed to unsigned char, so a count outside 0..255 wraps.
__attribute__((visibility("default"))) unsigned char VLTGetConnectDeviceCount(void) {
  Log("count");
  return static_cast<unsigned char>(S().connectCount);
}

// Only logs the index and reports success.
__attribute__((visibility("default"))) int VLTConnectDevice(int index) {
  Log("connect " + std::to_string(index));
  return 0;
}

#ifndef FAKE_PARTIAL
// Left out of the FAKE_PARTIAL build, as is VLTDisconnectDevice. The buffer is zeroed to
// METERLINK_COM_PATH_SIZE bytes whatever the index, so an index outside 0..19 yields an empty
// path.
__attribute__((visibility("default"))) int VLTGetDeviceUSBCom(char* comPath, int index) {
  Log("usbcom " + std::to_string(index));
  std::memset(comPath, 0, METERLINK_COM_PATH_SIZE);
  if (index >= 0 && index < 20)
    std::strncpy(comPath, S().comPaths[index].c_str(), METERLINK_COM_PATH_SIZE - 1);
  return 0;
}

__attribute__((visibility("default"))) int VLTDisconnectDevice(int dev) {
  Log("disconnect " + std::to_string(dev));
  return 0;
}
#endif

// The path is logged inside quotes, so an empty path shows as ''.
__attribute__((visibility("default"))) int VLTGetDeviceUSBComLoss(const char* comPath,
                                                                  unsigned char* present) {
  Log("loss '" + std::string(comPath) + "'");
  *present = S().present;
  return 0;
}

// The log line lists the five integer arguments in call order, e.g. "spectrum 0 100 0 0 0". Both
// arrays are filled even when the returned spectrumResult is nonzero.
__attribute__((visibility("default"))) int VLTGetSpectrumPro(int dev, int t, int aux,
                                                             int longExposure, int flicker,
                                                             float* spectrum, float* result) {
  Log("spectrum " + std::to_string(dev) + " " + std::to_string(t) + " " + std::to_string(aux) +
      " " + std::to_string(longExposure) + " " + std::to_string(flicker));
  // With no spectrum set, only index 400 is written; every other entry keeps whatever the caller's
  // array held.
  if (S().spectrum.empty()) {
    spectrum[400] = 1.5f;
  } else {
    std::copy(S().spectrum.begin(), S().spectrum.end(), spectrum);
  }
  // Slots outside 0..63 are skipped, so the result array must hold 64 floats.
  for (const auto& [slot, value] : S().resultSlots) {
    if (slot >= 0 && slot < 64) result[slot] = value;
  }
  return S().spectrumResult;
}

__attribute__((visibility("default"))) int VLTGetBGSpectrumPro(int dev) {
  Log("bg " + std::to_string(dev));
  return S().backgroundResult;
}

// Echoes the flag back as the return code.
__attribute__((visibility("default"))) int VLTSetUseBGSpectrum(int flag, int dev) {
  Log("usebg " + std::to_string(flag) + " " + std::to_string(dev));
  return flag;
}

__attribute__((visibility("default"))) int VLTCloseHandle(void) {
  Log("close");
  return 0;
}

}  // extern "C"
