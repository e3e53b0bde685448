/*
 * Tests CMicroSpec against the library at FAKE_METERLINK_PATH, whose device list the test fills
 * and which records each call as a line in a text log. FakeLibrary opens that same library with
 * dlopen. A second dlopen of an already loaded library gives the same loaded object, so the
 * devices it adds and the discovery result it sets are what CMicroSpec's own handle sees, and its
 * log shows every call CMicroSpec made. Each fixture builds FakeLibrary first, which resets that
 * state, then constructs CMicroSpec, runs discovery into a Buffers, and checks rows, library
 * indices and the log.
 */
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "app/device/CMicroSpec.h"
#include "meterlink/meterlink.h"

namespace {

// Holds the stand-in library open for the test's controls; CMicroSpec opens it a second time.
class FakeLibrary {
 public:
  explicit FakeLibrary(const char* path)
      : path_(path), handle_(dlopen(path, RTLD_NOW | RTLD_LOCAL)) {
    // Each control is looked up by name, and reset_ runs at once so devices, discovery result and
    // log left by an earlier test do not carry over.
    reset_ = reinterpret_cast<void (*)()>(dlsym(handle_, "FakeReset"));
    add_ = reinterpret_cast<void (*)(const char*, unsigned char)>(dlsym(handle_, "FakeAddDevice"));
    result_ = reinterpret_cast<void (*)(int)>(dlsym(handle_, "FakeSetDiscoverResult"));
    com_ = reinterpret_cast<void (*)(int, const char*)>(dlsym(handle_, "FakeSetComPath"));
    log_ = reinterpret_cast<const char* (*)()>(dlsym(handle_, "FakeLog"));
    reset_();
  }
  ~FakeLibrary() { dlclose(handle_); }
  void Add(const char* name, unsigned char type) { add_(name, type); }
  // Makes the library's next discovery report failure, as AFailedDiscoveryLeavesNoStaleList relies
  // on.
  void FailDiscovery() { result_(255); }
  void SetComPath(int index, const char* path) { com_(index, path); }
  std::string Log() const { return log_(); }
  const std::string& Path() const { return path_; }

 private:
  std::string path_;
  void* handle_;
  void (*reset_)();
  void (*add_)(const char*, unsigned char);
  void (*result_)(int);
  void (*com_)(int, const char*);
  const char* (*log_)();
};

const char* const kPrefixes[] = {"KVX", "KVZ"};

struct Buffers {
  // A count of -7 lets a test see whether DiscoverDevice wrote it; names and types start as 0x5a
  // so any byte the call left alone stays recognisable.
  int count = -7;
  char names[CMicroSpec::kMaxKept][CMicroSpec::kNameSize];
  unsigned char types[CMicroSpec::kMaxKept];
  Buffers() {
    std::memset(names, 0x5a, sizeof names);
    std::memset(types, 0x5a, sizeof types);
  }
  // Stops at the first NUL or after 17 bytes, so a row that was never written does not run on into
  // the next.
  std::string Name(int i) const { return std::string(names[i], strnlen(names[i], 17)); }
};

TEST(MicroSpecMissingLibrary, EveryOperationDoesNothing) {
  // An absolute path that does not exist, a bare name and an empty string all leave the library
  // unloaded; every call then returns without touching its outputs, and the current device stays
  // -1.
  for (const char* path : {"/nonexistent/libmeterlink.so", "libmeterlink.so", ""}) {
    SCOPED_TRACE(path);
    CMicroSpec spec{std::string(path)};
    EXPECT_FALSE(spec.IsLoaded());
    Buffers b;
    EXPECT_EQ(spec.DiscoverDevice(&b.count, &b.names[0][0], 2, kPrefixes, b.types), 0);
    EXPECT_EQ(b.count, -7);
    EXPECT_EQ(spec.GetConnectDeviceCount(), 0);
    spec.ConnectDevice(0);
    EXPECT_EQ(spec.GetCurrentDevice(), -1);
    EXPECT_EQ(spec.IsDevicePresent(), 0);
    float spectrum[401] = {};
    float result[128] = {};
    spec.GetSpectrumPro(0, 1, 1, 1, spectrum, result);
    EXPECT_EQ(spectrum[0], 0.0f);
    EXPECT_EQ(result[37], 0.0f);
    spec.DisconnectDevice();
    EXPECT_EQ(spec.GetCurrentDevice(), -1);
  }
}

TEST(MicroSpecMissingLibrary, OnlyAnAbsolutePathIsLoaded) {
  // The same library named relative to the current folder is not loaded.
  const std::filesystem::path relative =
      std::filesystem::relative(FAKE_METERLINK_PATH, std::filesystem::current_path());
  // These checks make sure the relative path names the real file, so a failure to load can only
  // come from the path being relative.
  ASSERT_FALSE(relative.empty());
  ASSERT_TRUE(std::filesystem::exists(relative));
  for (const std::string& path : {relative.string(), "./" + relative.string()}) {
    CMicroSpec spec(path);
    EXPECT_FALSE(spec.IsLoaded()) << path;
  }
  CMicroSpec absolute{std::string(FAKE_METERLINK_PATH)};
  EXPECT_TRUE(absolute.IsLoaded());
}

TEST(MicroSpecMissingLibrary, ProgramLooksBesideItself) {
  const std::string path = CMicroSpec::LibraryPathBesideProgram();
  char self[4096] = {};
  // readlink does not end its text with a NUL, so the buffer starts zeroed and one byte is held
  // back; the folder is everything before the last slash.
  ASSERT_GT(readlink("/proc/self/exe", self, sizeof self - 1), 0);
  std::string folder(self);
  folder.resize(folder.rfind('/'));
  EXPECT_EQ(path, folder + "/libmeterlink.so");
}

class MicroSpecFake : public ::testing::Test {
 protected:
  FakeLibrary fake_{FAKE_METERLINK_PATH};
};

TEST_F(MicroSpecFake, PrefixFilterKeepsMatchingMetersWithTheirLibraryIndices) {
  fake_.Add("KVZ-U1 A", METERLINK_TYPE_USB);
  fake_.Add("KVQ-B2 B", METERLINK_TYPE_BLE);
  fake_.Add("KVZ-B3 C", METERLINK_TYPE_BLE);
  fake_.Add("KV", METERLINK_TYPE_BLE);
  CMicroSpec spec(fake_.Path());
  Buffers b;
  // Of the four devices, KVQ matches no prefix and "KV" is shorter than either prefix, so rows 0
  // and 1 keep library indices 0 and 2.
  EXPECT_EQ(spec.DiscoverDevice(&b.count, &b.names[0][0], 2, kPrefixes, b.types), 2);
  EXPECT_EQ(b.count, 2);
  EXPECT_EQ(b.Name(0), "KVZ-U1 A");
  EXPECT_EQ(b.Name(1), "KVZ-B3 C");
  EXPECT_EQ(b.types[0], METERLINK_TYPE_USB);
  EXPECT_EQ(b.types[1], METERLINK_TYPE_BLE);
  EXPECT_EQ(spec.LibraryIndex(0), 0);
  EXPECT_EQ(spec.LibraryIndex(1), 2);
  // Only kept entries reach the caller's buffers.
  EXPECT_EQ(static_cast<unsigned char>(b.names[2][0]), 0x5a);
}

TEST_F(MicroSpecFake, WithoutPrefixesTheWholeListIsKeptUpToTen) {
  for (int i = 0; i < 12; ++i) fake_.Add(("ABC-" + std::to_string(i)).c_str(), METERLINK_TYPE_BLE);
  CMicroSpec spec(fake_.Path());
  const char* const emptyFirst[] = {"", "KVX"};
  struct Case {
    int prefixCount;
    const char* const* prefixes;
  } cases[] = {{0, nullptr}, {2, emptyFirst}};
  for (const Case& c : cases) {
    Buffers b;
    EXPECT_EQ(spec.DiscoverDevice(&b.count, &b.names[0][0], c.prefixCount, c.prefixes, b.types),
              10);
    EXPECT_EQ(b.count, 10);
    EXPECT_EQ(b.Name(9), "ABC-9");
    EXPECT_EQ(spec.LibraryIndex(9), 9);
  }
}

TEST_F(MicroSpecFake, AFailedDiscoveryLeavesNoStaleList) {
  fake_.Add("KVZ-U1 A", METERLINK_TYPE_USB);
  CMicroSpec spec(fake_.Path());
  Buffers b;
  ASSERT_EQ(spec.DiscoverDevice(&b.count, &b.names[0][0], 2, kPrefixes, b.types), 1);
  fake_.FailDiscovery();
  // The failed call drops the kept list as well as reporting zero, so the later ConnectDevice(0)
  // finds no row and never reaches the library's connect.
  EXPECT_EQ(spec.DiscoverDevice(&b.count, &b.names[0][0], 2, kPrefixes, b.types), 0);
  EXPECT_EQ(b.count, 0);
  EXPECT_EQ(spec.KeptCount(), 0);
  // A row of the old list can no longer be connected.
  spec.ConnectDevice(0);
  EXPECT_EQ(spec.GetCurrentDevice(), -1);
  EXPECT_EQ(fake_.Log().find("connect"), std::string::npos);
}

TEST_F(MicroSpecFake, ComPathIsAskedOnlyForAUsbMeter) {
  fake_.Add("KVX-B1 A", METERLINK_TYPE_BLE);
  fake_.Add("KVZ-U1 B", METERLINK_TYPE_USB);
  fake_.SetComPath(1, "ttyACM3");
  CMicroSpec spec(fake_.Path());
  Buffers b;
  ASSERT_EQ(spec.DiscoverDevice(&b.count, &b.names[0][0], 2, kPrefixes, b.types), 2);
  spec.ConnectDevice(0);
  EXPECT_EQ(spec.GetCurrentDevice(), 0);
  // The BLE row connects without a usbcom call; the USB row asks for its COM path by its library
  // index, 1.
  EXPECT_EQ(spec.ComPath(), "");
  spec.ConnectDevice(1);
  EXPECT_EQ(spec.GetCurrentDevice(), 1);
  EXPECT_EQ(spec.ComPath(), "ttyACM3");
  EXPECT_EQ(fake_.Log(), "discover\nconnect 0\nconnect 1\nusbcom 1\n");
}

TEST_F(MicroSpecFake, MeasureAndDisconnectUseConnectionZeroWhateverTheRow) {
  fake_.Add("KVX-B1 A", METERLINK_TYPE_BLE);
  fake_.Add("KVX-B2 B", METERLINK_TYPE_BLE);
  fake_.Add("KVX-B3 C", METERLINK_TYPE_BLE);
  CMicroSpec spec(fake_.Path());
  Buffers b;
  spec.DiscoverDevice(&b.count, &b.names[0][0], 2, kPrefixes, b.types);
  spec.ConnectDevice(2);
  float spectrum[401] = {};
  float result[128] = {};
  spec.GetSpectrumPro(0, 0, 0, 0, spectrum, result);
  spec.DisconnectDevice();
  EXPECT_EQ(spec.GetCurrentDevice(), -1);
  // Row 2 is connected as library index 2, yet the spectrum and the disconnect both name
  // connection 0.
  EXPECT_NE(fake_.Log().find("connect 2\nspectrum 0 0 0 0 0\ndisconnect 0\n"), std::string::npos);
}

TEST_F(MicroSpecFake, PresenceWithNoMeterAsksForTheEmptyPath) {
  CMicroSpec spec(fake_.Path());
  EXPECT_EQ(spec.IsDevicePresent(), 0);
  // With nothing connected, the presence check still asks the library about the empty path and
  // reports 0.
  EXPECT_EQ(fake_.Log(), "loss ''\n");
}

TEST_F(MicroSpecFake, MeasurementCallsGoToConnectionZeroWithSwitchesAsBytes) {
  CMicroSpec spec(fake_.Path());
  float spectrum[401] = {};
  float result[128];
  for (float& r : result) r = -999.0f;
  spec.GetSpectrumPro(250, 5, 0, 1, spectrum, result);
  spec.GetBGSpectrumPro(0);
  spec.SetUseBGSpectrum(1, 0);
  EXPECT_EQ(spectrum[400], 1.5f);
  EXPECT_EQ(result[37], 21.0f);
  EXPECT_EQ(result[64], -999.0f);
  // The argument 5 is logged as 1, so a nonzero switch reaches the library as the byte 1; the
  // library's values at spectrum[400] and result[37] come back, and result[64] keeps its marker,
  // so only the first 64 result slots are written.
  EXPECT_EQ(fake_.Log(), "spectrum 0 250 1 0 1\nbg 0\nusebg 1 0\n");
}

TEST_F(MicroSpecFake, DestroyingClosesTheLibrary) {
  { CMicroSpec spec(fake_.Path()); }
  // Construction logs nothing; destruction logs exactly one close.
  EXPECT_EQ(fake_.Log(), "close\n");
}

TEST(MicroSpecPartial, MissingExportsLeaveTheirOperationsWithoutEffect) {
  // The log shows no usbcom or disconnect call: the USB row connects with an empty COM path, and
  // DisconnectDevice still sets the current device back to -1.
  FakeLibrary fake(FAKE_METERLINK_PARTIAL_PATH);
  fake.Add("KVZ-U1 A", METERLINK_TYPE_USB);
  CMicroSpec spec(fake.Path());
  Buffers b;
  ASSERT_EQ(spec.DiscoverDevice(&b.count, &b.names[0][0], 2, kPrefixes, b.types), 1);
  spec.ConnectDevice(0);
  EXPECT_EQ(spec.GetCurrentDevice(), 0);
  EXPECT_EQ(spec.ComPath(), "");
  // No disconnect export: the row is let go all the same.
  spec.DisconnectDevice();
  EXPECT_EQ(spec.GetCurrentDevice(), -1);
  EXPECT_EQ(fake.Log(), "discover\nconnect 0\n");
}

}  // namespace
