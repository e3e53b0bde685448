// The controls of the stand-in device library, reached through the same loaded copy the
// program's binding uses: a library opened twice by the same path is loaded once.
#pragma once

#include <dlfcn.h>

#include <string>

// Reaches the fake library's control exports by name through dlopen/dlsym. Each test that
// constructs one also resets the library's shared state.
class FakeMeterlink {
 public:
  // RTLD_NOW resolves every symbol at open. The reset at the end clears state left by an earlier
  // test that used the same loaded copy.
  explicit FakeMeterlink(const std::string& path)
      : handle_(dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL)) {
    Bind("FakeReset", &reset_);
    Bind("FakeAddDevice", &add_);
    Bind("FakeSetDiscoverResult", &discoverResult_);
    Bind("FakeSetComPath", &comPath_);
    Bind("FakeLog", &log_);
    Bind("FakeClearLog", &clearLog_);
    Bind("FakeSetSpectrum", &spectrum_);
    Bind("FakeSetResultSlot", &slot_);
    Bind("FakeSetSpectrumResult", &spectrumResult_);
    Bind("FakeSetBackgroundResult", &backgroundResult_);
    Bind("FakeSetConnectCount", &connectCount_);
    Bind("FakeSetPresent", &present_);
    if (reset_ != nullptr) reset_();
  }
  // Drops only this handle's reference, so the library and its state stay loaded while the binding
  // still holds it open.
  ~FakeMeterlink() {
    if (handle_ != nullptr) dlclose(handle_);
  }
  // Not copyable, so the handle is closed exactly once.
  FakeMeterlink(const FakeMeterlink&) = delete;
  FakeMeterlink& operator=(const FakeMeterlink&) = delete;

  // Checks only the handle and the first and last controls bound, reset_ and present_.
  bool Loaded() const { return handle_ != nullptr && reset_ != nullptr && present_ != nullptr; }
  void Add(const char* name, unsigned char type) { add_(name, type); }
  void SetDiscoverResult(int code) { discoverResult_(code); }
  void SetComPath(int index, const char* path) { comPath_(index, path); }
  // Copies the text, so later calls do not change the returned string.
  std::string Log() const { return log_(); }
  void ClearLog() { clearLog_(); }
  void SetSpectrum(const float* values) { spectrum_(values); }
  void SetResultSlot(int slot, float value) { slot_(slot, value); }
  void SetSpectrumResult(int code) { spectrumResult_(code); }
  void SetBackgroundResult(int code) { backgroundResult_(code); }
  void SetConnectCount(int count) { connectCount_(count); }
  void SetPresent(unsigned char present) { present_(present); }

 private:
  // With no handle, every slot is set to null without calling dlsym. The cast relies on F matching
  // the export's real signature.
  template <typename F>
  void Bind(const char* name, F* slot) {
    *slot = handle_ != nullptr ? reinterpret_cast<F>(dlsym(handle_, name)) : nullptr;
  }

  void* handle_;
  void (*reset_)() = nullptr;
  void (*add_)(const char*, unsigned char) = nullptr;
  void (*discoverResult_)(int) = nullptr;
  void (*comPath_)(int, const char*) = nullptr;
  const char* (*log_)() = nullptr;
  void (*clearLog_)() = nullptr;
  void (*spectrum_)(const float*) = nullptr;
  void (*slot_)(int, float) = nullptr;
  void (*spectrumResult_)(int) = nullptr;
  void (*backgroundResult_)(int) = nullptr;
  void (*connectCount_)(int) = nullptr;
  void (*present_)(unsigned char) = nullptr;
};
