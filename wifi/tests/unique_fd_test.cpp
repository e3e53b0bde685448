// Descriptor ownership: an owned descriptor is closed exactly once, by its last owner, and the
// server's listening socket goes with the server.
#include "foundation/unique_fd.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <type_traits>
#include <utility>

#include "wifi/server.h"

namespace {

static_assert(!std::is_copy_constructible_v<UniqueFd> && !std::is_copy_assignable_v<UniqueFd>);
static_assert(std::is_nothrow_move_constructible_v<UniqueFd>);
static_assert(!std::is_copy_constructible_v<Server> && !std::is_copy_assignable_v<Server>);

bool IsOpen(int fd) { return ::fcntl(fd, F_GETFD) != -1; }

TEST(UniqueFd, ClosesItsDescriptorOnceAndHandsItOnWhenMoved) {
  int ends[2];
  ASSERT_EQ(::pipe2(ends, O_CLOEXEC), 0);
  {
    UniqueFd first(ends[0]);
    UniqueFd second(std::move(first));
    EXPECT_FALSE(first.valid());
    EXPECT_EQ(second.get(), ends[0]);
    UniqueFd third;
    third = std::move(second);
    EXPECT_TRUE(IsOpen(ends[0]));  // no moved-from owner closed it
  }
  EXPECT_FALSE(IsOpen(ends[0]));
  UniqueFd write(ends[1]);
  const int released = write.release();
  write.reset();
  EXPECT_TRUE(IsOpen(released));  // released: no longer this owner's to close
  write.reset(released);
  write.reset();
  EXPECT_FALSE(IsOpen(released));
}

// Connecting to the port on the loopback address: 0 when something listens there.
int ConnectTo(int port) {
  UniqueFd s(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(static_cast<std::uint16_t>(port));
  if (::connect(s.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0)
    return 0;
  return errno;
}

TEST(ServerSocket, TheListeningSocketIsClosedWithTheServer) {
  int port = 0;
  {
    Server server;
    server.SetPort(0);
    ASSERT_TRUE(server.Start());
    port = server.BoundPort();
    ASSERT_GT(port, 0);
    EXPECT_EQ(ConnectTo(port), 0);
  }
  EXPECT_EQ(ConnectTo(port), ECONNREFUSED);
}

}  // namespace
