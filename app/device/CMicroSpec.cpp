#include "app/device/CMicroSpec.h"

#include "app/core/program_paths.h"

#include <dlfcn.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <thread>

namespace {

constexpr std::chrono::milliseconds kUnloadPause{200};

template <typename F>
void Bind(void* library, const char* name, F* slot) {
  *slot = reinterpret_cast<F>(dlsym(library, name));
}

}  // namespace

std::string CMicroSpec::LibraryPathBesideProgram() {
  return (ProgramFolder() / "libmeterlink.so").string();
}

CMicroSpec::CMicroSpec() : CMicroSpec(LibraryPathBesideProgram()) {}

void CMicroSpec::LibraryCloser::operator()(void* library) const { dlclose(library); }

CMicroSpec::CMicroSpec(const std::string& libraryPath) {
  comPath_.clear();
  // Only an absolute path is loaded, so the library never comes from the search path.
  if (!libraryPath.empty() && libraryPath.front() == '/') {
    library_.reset(dlopen(libraryPath.c_str(), RTLD_NOW | RTLD_LOCAL));
  }
  if (void* library = library_.get()) {
    Bind(library, "VLTDiscoverDevice", &exports_.discover);
    Bind(library, "VLTGetConnectDeviceCount", &exports_.connectCount);
    Bind(library, "VLTConnectDevice", &exports_.connect);
    Bind(library, "VLTGetDeviceUSBCom", &exports_.usbCom);
    Bind(library, "VLTDisconnectDevice", &exports_.disconnect);
    Bind(library, "VLTGetDeviceUSBComLoss", &exports_.usbComLoss);
    Bind(library, "VLTGetSpectrumPro", &exports_.spectrumPro);
    Bind(library, "VLTGetBGSpectrumPro", &exports_.bgSpectrumPro);
    Bind(library, "VLTSetUseBGSpectrum", &exports_.useBgSpectrum);
    Bind(library, "VLTCloseHandle", &exports_.closeHandle);
  }
  currentRow_ = -1;
}

CMicroSpec::~CMicroSpec() {
  if (library_ == nullptr) return;
  CloseHandle();
  // The library has closed its ports, but the devices behind them may still be busy: the
  // dongle ends its BLE links over the air after it has confirmed them, and a USB meter may be
  // in the middle of a transfer the program gave up on. The pause gives them time to settle
  // before the program ends, so that a program started straight after does not find the dongle
  // still holding the old links. The library runs no thread of its own, so nothing of it is
  // running by now; the member's deleter unloads it after the pause.
  std::this_thread::sleep_for(kUnloadPause);
}

int CMicroSpec::DiscoverDevice(int* count, char* names, int prefixCount,
                               const char* const* prefixes, unsigned char* types) {
  if (library_ == nullptr || exports_.discover == nullptr) return 0;
  // The library writes one entry per found device, so it gets buffers for all it can report;
  // only the kept meters reach the caller's buffers.
  int found = 0;
  char foundNames[METERLINK_MAX_FOUND][METERLINK_NAME_SIZE] = {};
  unsigned char foundTypes[METERLINK_MAX_FOUND] = {};
  const int status = exports_.discover(&found, &foundNames[0][0], foundTypes);
  keptCount_ = 0;
  // A failed discovery writes no count; nothing of an earlier list may survive it.
  if (status == 255) found = 0;
  found = std::clamp(found, 0, METERLINK_MAX_FOUND);
  auto keep = [this, &foundNames, &foundTypes](int i) {
    auto& name = names_[static_cast<size_t>(keptCount_)];
    std::memcpy(name.data(), foundNames[i], kNameSize);
    name[kNameSize - 1] = '\0';
    types_[static_cast<size_t>(keptCount_)] = foundTypes[i];
    libraryIndex_[static_cast<size_t>(keptCount_)] = i;
    ++keptCount_;
  };
  const bool filter =
      prefixCount > 0 && prefixes != nullptr && prefixes[0] != nullptr && prefixes[0][0] != '\0';
  for (int i = 0; i < found && keptCount_ < kMaxKept; ++i) {
    if (!filter) {
      keep(i);
      continue;
    }
    for (int p = 0; p < prefixCount && keptCount_ < kMaxKept; ++p) {
      if (prefixes[p] != nullptr && std::strncmp(foundNames[i], prefixes[p], 3) == 0) keep(i);
    }
  }
  if (count != nullptr) *count = keptCount_;
  for (int k = 0; k < keptCount_; ++k) {
    if (names != nullptr)
      std::memcpy(names + k * kNameSize, names_[static_cast<size_t>(k)].data(), kNameSize);
    if (types != nullptr) types[k] = types_[static_cast<size_t>(k)];
  }
  return keptCount_;
}

unsigned char CMicroSpec::GetConnectDeviceCount() {
  if (library_ == nullptr || exports_.connectCount == nullptr) return 0;
  return exports_.connectCount();
}

void CMicroSpec::ConnectDevice(int row) {
  if (library_ == nullptr || exports_.connect == nullptr || !IsKeptRow(row)) return;
  exports_.connect(libraryIndex_[static_cast<size_t>(row)]);
  currentRow_ = row;
  // Only USB meters have a COM path; the library's path table is indexed by USB meter.
  comPath_.clear();
  if (types_[static_cast<size_t>(row)] == METERLINK_TYPE_USB) {
    char buffer[kComPathSize] = {};
    GetDeviceUSBCom(buffer, row);
    comPath_.assign(buffer, strnlen(buffer, kComPathSize));
  }
}

void CMicroSpec::GetDeviceUSBCom(char* buffer, int row) {
  if (library_ == nullptr || exports_.usbCom == nullptr || !IsKeptRow(row)) return;
  exports_.usbCom(buffer, libraryIndex_[static_cast<size_t>(row)]);
}

void CMicroSpec::DisconnectDevice() {
  if (library_ == nullptr) return;
  if (exports_.disconnect != nullptr) exports_.disconnect(0);
  currentRow_ = -1;
}

bool CMicroSpec::ConnectionLost() { return currentRow_ >= 0 && GetConnectDeviceCount() == 0; }

unsigned char CMicroSpec::IsDevicePresent() {
  unsigned char present = 0;
  GetDeviceUSBComLoss(comPath_.c_str(), &present);
  return present;
}

void CMicroSpec::GetDeviceUSBComLoss(const char* path, unsigned char* present) {
  if (library_ == nullptr || exports_.usbComLoss == nullptr) return;
  exports_.usbComLoss(path, present);
}

int CMicroSpec::GetSpectrumPro(int integrationTime, int aux, int longExposure, int flicker,
                               float* spectrum, float* result) {
  if (library_ == nullptr || exports_.spectrumPro == nullptr) return kNoLibrary;
  return exports_.spectrumPro(0, integrationTime, aux != 0, longExposure != 0, flicker != 0,
                              spectrum, result);
}

int CMicroSpec::GetBGSpectrumPro(int device) {
  if (library_ == nullptr || exports_.bgSpectrumPro == nullptr) return kNoLibrary;
  return exports_.bgSpectrumPro(device);
}

void CMicroSpec::SetUseBGSpectrum(int flag, int device) {
  if (library_ == nullptr || exports_.useBgSpectrum == nullptr) return;
  exports_.useBgSpectrum(flag, device);
}

void CMicroSpec::CloseHandle() {
  if (library_ == nullptr || exports_.closeHandle == nullptr) return;
  exports_.closeHandle();
}

std::string CMicroSpec::KeptName(int row) const {
  if (!IsKeptRow(row)) return std::string();
  const auto& name = names_[static_cast<size_t>(row)];
  return std::string(name.data(), strnlen(name.data(), kNameSize));
}

int CMicroSpec::LibraryIndex(int row) const {
  return IsKeptRow(row) ? libraryIndex_[static_cast<size_t>(row)] : -1;
}
