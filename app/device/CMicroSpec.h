// The main window's binding to the device library libmeterlink.so: loads it from the program's
// folder, keeps the list of meters the device list shows (filtered by name prefix), remembers
// which list row is connected and that meter's COM path, and closes and unloads the library at
// the end. The program holds at most one connection, which is always connection 0 of the
// library. When the library or one of its functions is missing, the operations that need it do
// nothing and give 0.
#pragma once

#include <array>
#include <memory>
#include <string>

#include "meterlink/meterlink.h"

class CMicroSpec {
 public:
  static constexpr int kMaxKept = 10;
  static constexpr int kNameSize = 17;  // 16 characters and a zero
  static constexpr int kComPathSize = 10;
  // The code the library gives for an operation it could not do; also given when the library
  // or the function is missing.
  static constexpr int kNoLibrary = 255;

  // Loads libmeterlink.so from the folder of the running program.
  CMicroSpec();
  // Loads the library at this absolute path.
  explicit CMicroSpec(const std::string& libraryPath);
  ~CMicroSpec();
  CMicroSpec(const CMicroSpec&) = delete;
  CMicroSpec& operator=(const CMicroSpec&) = delete;

  // Finds meters and keeps those whose names start with one of the prefixes (all when there
  // are none), at most kMaxKept. The kept count, names and type bytes are written to the
  // caller's count and buffers (room for kMaxKept entries); returns the kept count. A failed
  // discovery keeps nothing.
  int DiscoverDevice(int* count, char* names, int prefixCount, const char* const* prefixes,
                     unsigned char* types);
  unsigned char GetConnectDeviceCount();
  // A row outside the kept list is refused: it has no library index to connect.
  void ConnectDevice(int row);
  void GetDeviceUSBCom(char* buffer, int row);
  void DisconnectDevice();
  unsigned char IsDevicePresent();
  void GetDeviceUSBComLoss(const char* path, unsigned char* present);
  // result: 64 floats are filled by the library; callers give 128. Both return the library's
  // code: 0 when done, kNoLibrary without the library or its function.
  int GetSpectrumPro(int integrationTime, int aux, int longExposure, int flicker, float* spectrum,
                     float* result);
  int GetBGSpectrumPro(int device);
  void SetUseBGSpectrum(int flag, int device);
  void CloseHandle();
  int GetCurrentDevice() const { return currentRow_; }
  // A row is current but the library holds no connection any more: the meter went away under
  // it (an unplugged BLE dongle takes its meters' links with it). The row is still to be let go.
  bool ConnectionLost();

  bool IsLoaded() const { return library_ != nullptr; }
  const std::string& ComPath() const { return comPath_; }
  int KeptCount() const { return keptCount_; }
  std::string KeptName(int row) const;
  int LibraryIndex(int row) const;

  // Where the program looks for the library.
  static std::string LibraryPathBesideProgram();

 private:
  // The library's functions, bound once at load; a missing one stays null.
  struct Exports {
    decltype(&VLTDiscoverDevice) discover = nullptr;
    decltype(&VLTGetConnectDeviceCount) connectCount = nullptr;
    decltype(&VLTConnectDevice) connect = nullptr;
    decltype(&VLTGetDeviceUSBCom) usbCom = nullptr;
    decltype(&VLTDisconnectDevice) disconnect = nullptr;
    decltype(&VLTGetDeviceUSBComLoss) usbComLoss = nullptr;
    decltype(&VLTGetSpectrumPro) spectrumPro = nullptr;
    decltype(&VLTGetBGSpectrumPro) bgSpectrumPro = nullptr;
    decltype(&VLTSetUseBGSpectrum) useBgSpectrum = nullptr;
    decltype(&VLTCloseHandle) closeHandle = nullptr;
  };
  struct LibraryCloser {
    void operator()(void* library) const;
  };
  bool IsKeptRow(int row) const { return row >= 0 && row < keptCount_; }

  std::unique_ptr<void, LibraryCloser> library_;
  Exports exports_{};
  int keptCount_ = 0;
  std::array<std::array<char, kNameSize>, kMaxKept> names_{};
  std::array<unsigned char, kMaxKept> types_{};
  int currentRow_ = -1;
  std::string comPath_;
  std::array<int, kMaxKept> libraryIndex_{};
};
