// A loopback HTTPS server for the update tests: 127.0.0.1 on a free port, a self-signed
// certificate made at start, and scripted replies per path.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace testing_https {

// A key pair and a self-signed certificate naming one subject alternative name, such as
// "IP:127.0.0.1" or "DNS:elsewhere.example".
struct Identity {
  std::string certificatePem;
  std::string keyPem;
};
Identity MakeIdentity(const std::string& altName);

struct Reply {
  Reply() = default;
  Reply(int status_, std::string body_) : status(status_), body(std::move(body_)) {}
  Reply& Announce(std::size_t length) {
    contentLength = length;
    return *this;
  }
  Reply& Stall(std::chrono::milliseconds time) {
    stall = time;
    return *this;
  }
  Reply& PauseAfter(std::size_t bytes, std::chrono::milliseconds time) {
    pauseAfter = bytes;
    pause = time;
    return *this;
  }
  // Sends the body one byte at a time, this long apart.
  Reply& Trickle(std::chrono::milliseconds every) {
    trickle = every;
    return *this;
  }
  // Announces no length: the body ends when the connection closes.
  Reply& NoLength() {
    announceLength = false;
    return *this;
  }
  Reply& Redirect(std::string to) {
    location = std::move(to);
    return *this;
  }

  int status = 200;
  std::string body;
  // Announced length; more than the body cuts the reply short.
  std::size_t contentLength = static_cast<std::size_t>(-1);
  // Sends nothing for this long first.
  std::chrono::milliseconds stall{0};
  // Pauses after this many body bytes.
  std::size_t pauseAfter = static_cast<std::size_t>(-1);
  std::chrono::milliseconds pause{0};
  std::chrono::milliseconds trickle{0};
  std::string location;  // a Location header (for redirects)
  bool announceLength = true;
};

class Server {
 public:
  explicit Server(const Identity& identity);
  ~Server();
  Server(const Server&) = delete;
  Server& operator=(const Server&) = delete;

  void Set(const std::string& path, Reply reply);
  std::string BaseUrl() const;  // "https://127.0.0.1:<port>"
  int Port() const { return port_; }
  std::vector<std::string> Requests() const;  // paths, in order
  std::vector<std::string> UserAgents() const;

 private:
  void Serve();
  void Answer(int socket);
  bool Wait(std::chrono::milliseconds time);  // false once stopping

  void* context_ = nullptr;  // SSL_CTX
  int listener_ = -1;
  int port_ = 0;
  mutable std::mutex mutex_;
  std::condition_variable stopped_;
  bool stop_ = false;
  std::map<std::string, Reply> replies_;
  std::vector<std::string> requests_;
  std::vector<std::string> agents_;
  std::thread thread_;
};

// A port on 127.0.0.1 where nothing listens.
int ClosedPort();

}  // namespace testing_https
