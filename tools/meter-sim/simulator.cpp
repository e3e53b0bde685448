/*
 * Stands up simulated meters as pseudo-terminals, and lays out a fake sysfs tree and device folder
 * under one base folder so that port discovery finds them, then answers them from a background
 * thread. start() makes the base folder, one endpoint per USB meter, the dongle, the decoy ports
 * and the wake pipe, and then launches run(); stop() ends and joins that thread and closes every
 * descriptor. run() polls each endpoint's master side, passes what it reads to the UsbMeter or
 * BleDongle behind that port, and writes their replies back through a per-endpoint outbox. mutex_
 * guards endpoints, meters and dongle against the public calls made from other threads, and a byte
 * on the wake pipe cuts the thread's poll short so queued output goes out promptly.
 */
#include "tools/meter-sim/simulator.h"

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace metersim {
namespace fs = std::filesystem;

// One pseudo-terminal: the device side (master) that the simulator drives, the port side
// (slave) that the library opens through the device folder's link. Owns both descriptors.
struct Simulator::Endpoint {
  Endpoint() = default;
  ~Endpoint() { close(); }
  Endpoint(const Endpoint&) = delete;
  Endpoint& operator=(const Endpoint&) = delete;

  std::string tty;
  int master = -1;
  int slaveHold = -1;  // keeps the port side open so the master never sees a hang-up
  // Bytes produced for the port side but not yet accepted by the master; run() asks for POLLOUT
  // only while this is non-empty, and erases whatever prefix each write takes.
  std::vector<std::uint8_t> outbox;
  int usb = -1;  // index into usb_, or -1 for the dongle
  bool dongle = false;
  // With no usb index and neither flag set, run() still reads the port but hands the bytes to
  // nobody, so a decoy never answers.
  bool decoy = false;
  // Calling this repeatedly does no harm, since the descriptors are reset to -1; clearing the
  // outbox drops any reply not yet written.
  void close() {
    if (master >= 0) ::close(master);
    if (slaveHold >= 0) ::close(slaveHold);
    master = slaveHold = -1;
    outbox.clear();
  }
};

SimulatorConfig DefaultConfig() {
  SimulatorConfig c;
  MeterProfile usb;
  usb.name = "KVZ-U1 SIM00001";
  usb.address = {0x11, 0x00, 0x00, 0xc0, 0xde, 0x00};
  c.usbMeters.push_back(usb);
  MeterProfile ble1;
  ble1.name = "KVX-B1 SIM00002";
  ble1.address = {0x21, 0x43, 0x65, 0x87, 0xa9, 0x88};
  MeterProfile ble2;
  ble2.name = "KVQ-B2 SIM00003";
  ble2.address = {0x31, 0x42, 0x53, 0x64, 0x75, 0x00};
  // A different automatic time lets tests tell the two BLE meters apart by the time each one
  // chooses.
  ble2.automaticTime = 250;
  c.bleMeters = {ble1, ble2};
  return c;
}

Simulator::Simulator(SimulatorConfig config) : config_(std::move(config)) {}

// stop() comes first so the thread no longer touches the trees while they are deleted; a baseDir
// given by the caller is left in place.
Simulator::~Simulator() {
  stop();
  std::error_code ec;
  if (ownsBase_ && !base_.empty()) fs::remove_all(base_, ec);
}

namespace {
// Each value ends in a newline, as sysfs attribute files do; the result reports only whether the
// stream is still good after the write.
bool WriteFile(const fs::path& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text << "\n";
  return static_cast<bool>(out);
}

// Gives four lowercase hex digits with leading zeros, the form idVendor and idProduct take; for
// example, 0x483 gives "0483".
std::string Hex4(std::uint16_t v) {
  char text[8];
  std::snprintf(text, sizeof text, "%04x", v);
  return text;
}
}  // namespace

// The endpoint joins endpoints_ only when every step succeeds; on an early return its unique_ptr
// is destroyed, and the destructor closes whatever was opened.
bool Simulator::addEndpoint(const std::string& tty, const std::string& manufacturer,
                            const std::string& product, std::uint16_t vid, std::uint16_t pid,
                            std::string* error) {
  auto e = std::make_unique<Endpoint>();
  e->tty = tty;
  std::string ptsPath;
  // With both ids zero no pty is made, so the port exists only in sysfs, with no USB strings and
  // no entry in the device folder.
  if (vid != 0 || pid != 0) {
    e->master = posix_openpt(O_RDWR | O_NOCTTY);
    if (e->master < 0 || grantpt(e->master) != 0 || unlockpt(e->master) != 0) {
      *error = std::string("posix_openpt: ") + std::strerror(errno);
      return false;
    }
    char name[128];
    if (ptsname_r(e->master, name, sizeof name) != 0) {
      *error = "ptsname_r failed";
      return false;
    }
    ptsPath = name;
    // Settings made on the slave belong to the terminal, so the raw mode set below is already in
    // place when the library later opens the same pts through its link.
    e->slaveHold = ::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
    termios tio{};
    if (e->slaveHold < 0 || tcgetattr(e->slaveHold, &tio) != 0) {
      *error = "cannot open " + ptsPath;
      return false;
    }
    // Raw mode means no echo, no line editing and no byte translation, so binary packets pass
    // unchanged in both directions.
    cfmakeraw(&tio);
    tcsetattr(e->slaveHold, TCSANOW, &tio);
    // Non-blocking, so run() can read and write the master under the mutex without stalling;
    // close-on-exec keeps the descriptor out of child processes.
    fcntl(e->master, F_SETFL, fcntl(e->master, F_GETFL) | O_NONBLOCK);
    fcntl(e->master, F_SETFD, FD_CLOEXEC);
  }

  // <sys>/devices/.../usb1/1-N holds the USB strings; the tty's device link points at its
  // interface folder below it, as the kernel lays it out.
  std::error_code ec;
  const fs::path sys(sysfsRoot());
  // Each endpoint gets its own device number: the first call lays out usb1/1-1/1-1:1.0/tty/ttyACM0
  // and the second uses usb1/1-2, so no two ports share USB strings.
  const std::string port = "1-" + std::to_string(nextUsbDevice_++);
  const fs::path usbDir = sys / "devices" / "pci0000:00" / "usb1" / port;
  const fs::path interfaceDir = usbDir / (port + ":1.0");
  fs::create_directories(interfaceDir / "tty" / tty, ec);
  if (vid != 0 || pid != 0) {
    WriteFile(usbDir / "idVendor", Hex4(vid));
    WriteFile(usbDir / "idProduct", Hex4(pid));
    if (!manufacturer.empty()) WriteFile(usbDir / "manufacturer", manufacturer);
    if (!product.empty()) WriteFile(usbDir / "product", product);
  }
  const fs::path classDir = sys / "class" / "tty" / tty;
  fs::create_directories(classDir, ec);
  // class/tty/<name>/device points at the interface folder, whose parent holds idVendor, idProduct
  // and the strings written above.
  fs::create_directory_symlink(interfaceDir, classDir / "device", ec);
  if (ec) {
    *error = "cannot build the sysfs tree: " + ec.message();
    e->close();
    return false;
  }
  // The device-folder entry is a symlink to the pts path, so opening <dev>/<tty> opens the slave
  // side of this pty.
  if (!ptsPath.empty()) {
    fs::create_symlink(ptsPath, fs::path(devDir()) / tty, ec);
    if (ec) {
      *error = "cannot link " + tty + ": " + ec.message();
      return false;
    }
  }
  endpoints_.push_back(std::move(e));
  return true;
}

bool Simulator::start(std::string* error) {
  std::string ignored;
  // A null error pointer is allowed; the messages then land in a local string and are dropped.
  if (!error) error = &ignored;
  if (config_.baseDir.empty()) {
    const char* tmp = std::getenv("TMPDIR");
    // mkdtemp replaces the XXXXXX in place, so pattern holds the created folder's path afterwards;
    // TMPDIR is used only when it is set and non-empty.
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/meter-sim-XXXXXX";
    if (!mkdtemp(pattern.data())) {
      *error = std::string("mkdtemp: ") + std::strerror(errno);
      return false;
    }
    base_ = pattern;
    ownsBase_ = true;
  } else {
    base_ = config_.baseDir;
  }
  std::error_code ec;
  fs::create_directories(fs::path(sysfsRoot()) / "class" / "tty", ec);
  fs::create_directories(devDir(), ec);
  if (ec) {
    *error = "cannot create " + base_ + ": " + ec.message();
    return false;
  }
  // A virtual console without a USB device, and a USB serial adapter of another maker.
  if (config_.decoyPorts) {
    // tty0 gets a class folder but no device link, so it looks like a console rather than a USB
    // port.
    fs::create_directories(fs::path(sysfsRoot()) / "class" / "tty" / "tty0", ec);
  }
  // One counter covers the USB meters and the dongle, so with the default config the USB meter is
  // ttyACM0 and the dongle is ttyACM1.
  int acm = 0;
  for (std::size_t i = 0; i < config_.usbMeters.size(); ++i) {
    if (!addEndpoint("ttyACM" + std::to_string(acm++), "Veltrano", "Virtual COM Port", 0x0483,
                     0x5740, error)) {
      return false;
    }
    // The endpoint's usb value equals the meter's index in usb_, which is what run() and
    // usbTtyName() rely on to find the meter.
    endpoints_.back()->usb = static_cast<int>(i);
    usb_.push_back(std::make_unique<UsbMeter>(config_.usbMeters[i]));
  }
  if (config_.dongle) {
    if (!addEndpoint("ttyACM" + std::to_string(acm++), "Bluegiga", "Low Energy Dongle", 0x2458,
                     0x0001, error)) {
      return false;
    }
    endpoints_.back()->dongle = true;
    dongle_ = std::make_unique<BleDongle>(config_.bleMeters, config_.dongleOptions);
  }
  if (config_.decoyPorts) {
    if (!addEndpoint("ttyUSB0", "FTDI", "FT232R USB UART", 0x0403, 0x6001, error)) return false;
    endpoints_.back()->decoy = true;
  }
  // Both ends are non-blocking: wake() never blocks on a full pipe, and run() drains the pipe
  // until read fails.
  if (pipe2(wakePipe_, O_CLOEXEC | O_NONBLOCK) != 0) {
    *error = "pipe2 failed";
    return false;
  }
  // The flag is cleared before the thread starts, so a Simulator that was stopped can be started
  // again by replug().
  stopping_ = false;
  thread_ = std::thread([this] { run(); });
  return true;
}

// Writes one byte to make run()'s poll return early; if the pipe is full the byte is not sent, but
// a byte already pending serves the same purpose.
void Simulator::wake() {
  if (wakePipe_[1] >= 0) {
    const char b = 1;
    [[maybe_unused]] auto r = ::write(wakePipe_[1], &b, 1);
  }
}

// The flag is set under the lock that run() checks after every poll, and the wake byte ends the
// wait; join() must come before the descriptors close because the thread uses them until it
// returns. A second call finds nothing left to do.
void Simulator::stop() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake();
  if (thread_.joinable()) thread_.join();
  for (auto& e : endpoints_) e->close();
  for (int& fd : wakePipe_) {
    if (fd >= 0) ::close(fd);
    fd = -1;
  }
}

std::string Simulator::usbTtyName(int meter) const {
  for (const auto& e : endpoints_) {
    if (e->usb == meter) return e->tty;
  }
  return {};
}

std::string Simulator::dongleTtyName() const {
  for (const auto& e : endpoints_) {
    if (e->dongle) return e->tty;
  }
  return {};
}

// The caller holds mutex_. The endpoint stays in endpoints_ with its descriptors at -1, so the
// indexes in run()'s owners list stay valid and later rounds skip it.
void Simulator::unplugLocked(std::size_t i) {
  Endpoint& e = *endpoints_[i];
  std::error_code ec;
  fs::remove_all(fs::path(sysfsRoot()) / "class" / "tty" / e.tty, ec);
  fs::remove(fs::path(devDir()) / e.tty, ec);
  e.close();
}

void Simulator::unplugUsbMeter(int meter) {
  std::lock_guard lock(mutex_);
  for (std::size_t i = 0; i < endpoints_.size(); ++i) {
    if (endpoints_[i]->usb == meter) unplugLocked(i);
  }
}

bool Simulator::replug(SimulatorConfig config, std::string* error) {
  // Stopping closes every pty, which hangs up the ports still open elsewhere; the trees go
  // whole, so nothing of the devices unplugged stays for start() to lay out beside.
  stop();
  std::error_code ec;
  fs::remove_all(sysfsRoot(), ec);
  fs::remove_all(devDir(), ec);
  endpoints_.clear();
  usb_.clear();
  dongle_.reset();
  nextUsbDevice_ = 1;
  config_ = std::move(config);
  // Pinning baseDir makes start() reuse the same folder, and ownsBase_ keeps its value, so a
  // folder that the first start() created is still removed by the destructor.
  config_.baseDir = base_;
  return start(error);
}

// The disconnect bytes are queued for the dongle endpoint under the lock; the wake after unlocking
// lets run() ask for POLLOUT and send them without waiting out its timeout.
void Simulator::dropBleLink(int meter) {
  {
    std::lock_guard lock(mutex_);
    if (!dongle_) return;
    auto bytes = dongle_->dropLink(meter);
    for (auto& e : endpoints_) {
      if (e->dongle && e->master >= 0) Append(e->outbox, bytes);
    }
  }
  wake();
}

int Simulator::usbBootCount(int meter) {
  std::lock_guard lock(mutex_);
  // Any index outside usb_, negative ones included, reads as zero boots.
  if (meter < 0 || static_cast<std::size_t>(meter) >= usb_.size()) return 0;
  return usb_[static_cast<std::size_t>(meter)]->bootsSeen();
}

std::vector<SpectrumRequest> Simulator::usbSpectrumRequests(int meter) {
  std::lock_guard lock(mutex_);
  if (meter < 0 || static_cast<std::size_t>(meter) >= usb_.size()) return {};
  return usb_[static_cast<std::size_t>(meter)]->spectrumRequests();
}

int Simulator::dongleLinkCount() {
  std::lock_guard lock(mutex_);
  return dongle_ ? dongle_->linkCount() : 0;
}

// Each round builds the poll list under the lock, polls without it, then takes the lock again to
// read input, feed it to the owning meter or dongle, and flush outboxes; the thread returns when
// stopping_ is seen.
void Simulator::run() {
  using Clock = std::chrono::steady_clock;
  auto nextTick = Clock::now();
  std::vector<pollfd> fds;
  std::vector<std::size_t> owners;
  for (;;) {
    // 50 ms only bounds the gap between checks of stopping_; wake() cuts it short.
    int timeoutMs = 50;
    {
      std::lock_guard lock(mutex_);
      if (stopping_) return;
      // Advertisements every 15 ms while the dongle discovers.
      if (dongle_ && dongle_->discovering()) {
        const auto now = Clock::now();
        // nextTick starts at the thread's start, so the first tick goes out at once; each next one
        // is due 15 ms after the last was sent and is checked every 5 ms.
        if (now >= nextTick) {
          auto bytes = dongle_->tick();
          for (auto& e : endpoints_) {
            if (e->dongle && e->master >= 0) Append(e->outbox, bytes);
          }
          nextTick = now + std::chrono::milliseconds(15);
        }
        timeoutMs = 5;
      }
      fds.clear();
      owners.clear();
      // Slot 0 is always the wake pipe; owners maps every later slot to its endpoint index, and
      // SIZE_MAX marks the slot that has none, which the loop below never looks up.
      fds.push_back({wakePipe_[0], POLLIN, 0});
      owners.push_back(SIZE_MAX);
      for (std::size_t i = 0; i < endpoints_.size(); ++i) {
        const Endpoint& e = *endpoints_[i];
        if (e.master < 0) continue;
        short events = POLLIN;
        if (!e.outbox.empty()) events |= POLLOUT;
        fds.push_back({e.master, events, 0});
        owners.push_back(i);
      }
    }
    // poll runs without the lock, so other threads' calls can queue output or unplug ports in the
    // meantime.
    const int r = ::poll(fds.data(), fds.size(), timeoutMs);
    // An interrupted poll goes on with the loop; any other poll error ends the thread.
    if (r < 0 && errno != EINTR) return;
    std::lock_guard lock(mutex_);
    if (stopping_) return;
    // Draining every pending byte keeps the next poll from returning at once for old wake-ups.
    if (fds[0].revents & POLLIN) {
      char drain[64];
      while (::read(wakePipe_[0], drain, sizeof drain) > 0) {
      }
    }
    for (std::size_t k = 1; k < fds.size(); ++k) {
      Endpoint& e = *endpoints_[owners[k]];
      // An endpoint unplugged after the list was built is skipped, since its master is -1 or no
      // longer the descriptor poll watched.
      if (e.master < 0 || e.master != fds[k].fd) continue;
      if (fds[k].revents & POLLIN) {
        std::uint8_t buf[4096];
        // Up to 4096 bytes per round; anything beyond that stays in the pty for the next poll.
        const ssize_t n = ::read(e.master, buf, sizeof buf);
        if (n > 0) {
          const std::span<const std::uint8_t> in(buf, static_cast<std::size_t>(n));
          if (e.usb >= 0) {
            UsbMeter& meter = *usb_[static_cast<std::size_t>(e.usb)];
            Append(e.outbox, meter.receive(in));
            // The meter asks for this when its calibration-chunk fault triggers; the endpoint then
            // leaves both trees and its pty hangs up.
            if (meter.unplugRequested()) {
              // What was already on the wire still goes out before the plug is pulled.
              while (!e.outbox.empty()) {
                const ssize_t w = ::write(e.master, e.outbox.data(), e.outbox.size());
                // A failed or zero-length write ends this flush, and close() drops whatever is
                // left.
                if (w <= 0) break;
                e.outbox.erase(e.outbox.begin(), e.outbox.begin() + w);
              }
              unplugLocked(owners[k]);
              continue;
            }
          } else if (e.dongle && dongle_) {
            Append(e.outbox, dongle_->receive(in));
          }
        }
      }
      // A partial write leaves the rest at the front of the outbox for a later POLLOUT round, and
      // a failed write leaves it whole.
      if (e.master >= 0 && !e.outbox.empty()) {
        const ssize_t w = ::write(e.master, e.outbox.data(), e.outbox.size());
        if (w > 0) e.outbox.erase(e.outbox.begin(), e.outbox.begin() + w);
      }
    }
  }
}

}  // namespace metersim
