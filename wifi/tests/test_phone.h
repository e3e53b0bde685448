// The phone side of the Wi-Fi tests: a TCP client on 127.0.0.1 that sends raw bytes and watches
// how the server ends the connection.
#pragma once

#include <gtest/gtest.h>

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <string>

#include "wifi/tests/loopback.h"

class TestPhone {
 public:
  explicit TestPhone(int port) : fd_(loopback::Connect(port)) {
    const int one = 1;
    if (connected()) ::setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
  }
  ~TestPhone() {
    if (connected()) ::close(fd_);
  }
  TestPhone(const TestPhone&) = delete;
  TestPhone& operator=(const TestPhone&) = delete;

  bool connected() const { return fd_ >= 0; }

  void Send(const std::string& bytes) {
    ASSERT_TRUE(loopback::SendAll(fd_, bytes)) << "send failed";
  }

  // Sends what the server takes; false when it ended the connection first.
  bool TrySend(const std::string& bytes) { return loopback::SendAll(fd_, bytes); }

  // The phone stops sending (the server sees the end of the connection) but still reads.
  void StopSending() { ::shutdown(fd_, SHUT_WR); }

  // Everything the server sends until it closes the connection; gives up after 10 s so a
  // worker that never ends fails the test instead of hanging it.
  std::string ReadUntilClosed(bool* closed = nullptr) {
    std::string received;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < deadline) {
      pollfd p{fd_, POLLIN, 0};
      if (::poll(&p, 1, 100) <= 0) continue;
      char buffer[256];
      const ssize_t n = ::recv(fd_, buffer, sizeof buffer, 0);
      if (n <= 0) {
        if (closed) *closed = true;
        return received;
      }
      received.append(buffer, static_cast<std::size_t>(n));
    }
    if (closed) *closed = false;
    ADD_FAILURE() << "the server did not close the connection";
    return received;
  }

  // True when the server ends the connection within 10 s.
  bool ClosedByServer() {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < deadline) {
      pollfd p{fd_, POLLIN, 0};
      if (::poll(&p, 1, 50) <= 0) continue;
      char buffer[64];
      if (::recv(fd_, buffer, sizeof buffer, 0) <= 0) return true;
    }
    return false;
  }

 private:
  int fd_ = -1;
};
