// The hardware layer on a real pseudo-terminal.
#include "meterlink/posix_port.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <termios.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace meterlink {
namespace {

class PosixPortTest : public ::testing::Test {
 protected:
  void SetUp() override {
    master_ = posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master_, 0);
    ASSERT_EQ(grantpt(master_), 0);
    ASSERT_EQ(unlockpt(master_), 0);
    char name[128];
    ASSERT_EQ(ptsname_r(master_, name, sizeof name), 0);
    path_ = name;
    // Raw from the start, so the line discipline never rewrites the meter's bytes.
    const int slave = ::open(name, O_RDWR | O_NOCTTY);
    termios tio{};
    tcgetattr(slave, &tio);
    cfmakeraw(&tio);
    tcsetattr(slave, TCSANOW, &tio);
    ::close(slave);
  }
  void TearDown() override {
    if (master_ >= 0) ::close(master_);
  }
  void send(const std::string& bytes) {
    ASSERT_EQ(::write(master_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }

  int master_ = -1;
  std::string path_;
  PosixPortOpener opener_;
};

TEST_F(PosixPortTest, OpensExclusivelyAndReadsWithinItsTimeOuts) {
  auto port = opener_.open(path_);
  ASSERT_NE(port, nullptr);
  EXPECT_EQ(opener_.open(path_), nullptr);  // already in use
  ASSERT_TRUE(port->configureLine());
  port->setTimeouts({0, 0, 50, 0, 100});
  std::uint8_t buf[8] = {};
  EXPECT_EQ(port->read(buf, 4), 0);  // nothing within 50 ms
  send("\x0d\x0a\x11\x13");          // bytes a cooked line would have changed
  EXPECT_EQ(port->read(buf, 4), 4);
  EXPECT_EQ(buf[0], 0x0d);
  EXPECT_EQ(buf[3], 0x13);
  send("ab");
  EXPECT_EQ(port->read(buf, 4), 2);  // what arrived before the time-out
  EXPECT_EQ(port->write(reinterpret_cast<const std::uint8_t*>("xyz"), 3), 3);
  char got[3];
  EXPECT_EQ(::read(master_, got, 3), 3);
  port.reset();
  EXPECT_NE(opener_.open(path_), nullptr);  // free again once closed
}

TEST_F(PosixPortTest, AVanishedDeviceIsAFailureNotATimeOut) {
  auto port = opener_.open(path_);
  ASSERT_NE(port, nullptr);
  port->setTimeouts({0, 0, 5000, 0, 100});
  // Live, with bytes waiting or none, the port has not hung up.
  EXPECT_FALSE(port->hungUp());
  send("ab");
  EXPECT_FALSE(port->hungUp());
  ::close(master_);
  master_ = -1;
  // Gone: seen before anything is read, and reads and writes fail.
  EXPECT_TRUE(port->hungUp());
  std::uint8_t buf[4];
  EXPECT_EQ(port->read(buf, 4), -1);
  EXPECT_EQ(port->write(buf, 4), -1);
}

TEST_F(PosixPortTest, DiscardingDropsWhatHasArrived) {
  auto port = opener_.open(path_);
  ASSERT_NE(port, nullptr);
  port->setTimeouts({0, 0, 50, 0, 100});
  send("stale");
  usleep(20000);
  port->discardInput();
  std::uint8_t buf[8];
  EXPECT_EQ(port->read(buf, 5), 0);
  EXPECT_EQ(opener_.open("/nonexistent/ttyACM0"), nullptr);
}

}  // namespace
}  // namespace meterlink
