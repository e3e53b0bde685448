// The library's exports, loaded from the built libmeterlink.so with dlopen as the program
// loads them.
#pragma once

#include <dlfcn.h>

#include <string>

#include "meterlink/meterlink.h"

namespace meterlink::testing {

// Function-pointer table over the library's exports. Each pointer's type comes by decltype from
// the declaration in meterlink.h, so a signature change there changes the pointer type too. Call
// load before using any member and unload afterwards.
struct MeterlinkApi {
  void* handle = nullptr;
  decltype(&::VLTGetConnectDeviceCount) GetConnectDeviceCount = nullptr;
  decltype(&::VLTDisconnectDevice) DisconnectDevice = nullptr;
  decltype(&::VLTConnectDevice) ConnectDevice = nullptr;
  decltype(&::VLTDiscoverDevice) DiscoverDevice = nullptr;
  decltype(&::VLTSetDebugMode) SetDebugMode = nullptr;
  decltype(&::VLTCloseHandle) CloseHandle = nullptr;
  decltype(&::VLTSetUseBGSpectrum) SetUseBGSpectrum = nullptr;
  decltype(&::VLTGetDeviceUSBComLoss) GetDeviceUSBComLoss = nullptr;
  decltype(&::VLTGetDeviceUSBCom) GetDeviceUSBCom = nullptr;
  decltype(&::VLTGetFoundDeviceCountUSB) GetFoundDeviceCountUSB = nullptr;
  decltype(&::VLTGetSpectrumPro) GetSpectrumPro = nullptr;
  decltype(&::VLTGetSpectrum) GetSpectrum = nullptr;
  decltype(&::VLTGetSpectrumGateKeeper) GetSpectrumGateKeeper = nullptr;
  decltype(&::VLTGetSpectrumProNoResult) GetSpectrumProNoResult = nullptr;
  decltype(&::VLTGetSpectrumProRaw) GetSpectrumProRaw = nullptr;
  decltype(&::VLTGetBGSpectrumPro) GetBGSpectrumPro = nullptr;

  bool load(std::string* error) {
    // RTLD_NOW makes unresolved symbols fail here rather than at the first call. RTLD_LOCAL keeps
    // the library's symbols out of later global lookups.
    handle = dlopen(METERLINK_SO_PATH, RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
      *error = dlerror();
      return false;
    }
    bool ok = true;
    // Casts each dlsym result to the member's own pointer type. Once a symbol is missing, ok stays
    // false, but binding goes on, so every export that exists is still set.
    auto bind = [&](auto& fn, const char* name) {
      fn = reinterpret_cast<std::remove_reference_t<decltype(fn)>>(dlsym(handle, name));
      ok = ok && fn != nullptr;
    };
    bind(GetConnectDeviceCount, "VLTGetConnectDeviceCount");
    bind(DisconnectDevice, "VLTDisconnectDevice");
    bind(ConnectDevice, "VLTConnectDevice");
    bind(DiscoverDevice, "VLTDiscoverDevice");
    bind(SetDebugMode, "VLTSetDebugMode");
    bind(CloseHandle, "VLTCloseHandle");
    bind(SetUseBGSpectrum, "VLTSetUseBGSpectrum");
    bind(GetDeviceUSBComLoss, "VLTGetDeviceUSBComLoss");
    bind(GetDeviceUSBCom, "VLTGetDeviceUSBCom");
    bind(GetFoundDeviceCountUSB, "VLTGetFoundDeviceCountUSB");
    bind(GetSpectrumPro, "VLTGetSpectrumPro");
    bind(GetSpectrum, "VLTGetSpectrum");
    bind(GetSpectrumGateKeeper, "VLTGetSpectrumGateKeeper");
    bind(GetSpectrumProNoResult, "VLTGetSpectrumProNoResult");
    bind(GetSpectrumProRaw, "VLTGetSpectrumProRaw");
    bind(GetBGSpectrumPro, "VLTGetBGSpectrumPro");
    // The message does not name which export is missing, and the handle stays open.
    if (!ok) *error = "an export is missing";
    return ok;
  }

  // Clearing handle means a second unload does not call dlclose again.
  void unload() {
    if (handle) dlclose(handle);
    handle = nullptr;
  }
};

}  // namespace meterlink::testing
