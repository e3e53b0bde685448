#include "wifi/server.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <utility>

namespace {

std::string AddressText(const sockaddr_in& address) {
  char text[INET_ADDRSTRLEN] = {};
  ::inet_ntop(AF_INET, &address.sin_addr, text, sizeof text);
  return text;
}

void AddOnce(std::vector<std::string>& list, const std::string& address) {
  if (std::find(list.begin(), list.end(), address) == list.end()) list.push_back(address);
}

// The IPv4 addresses of the interfaces that are up, loopback left out: the addresses a phone on
// the same network can reach. Looking the host name up instead gives on most Linux systems only
// the loopback entry of /etc/hosts.
std::vector<std::string> InterfaceAddresses() {
  std::vector<std::string> list;
  ifaddrs* interfaces = nullptr;
  if (::getifaddrs(&interfaces) != 0) return list;
  for (const ifaddrs* entry = interfaces; entry; entry = entry->ifa_next) {
    if (!entry->ifa_addr || entry->ifa_addr->sa_family != AF_INET) continue;
    if (!(entry->ifa_flags & IFF_UP) || (entry->ifa_flags & IFF_LOOPBACK)) continue;
    AddOnce(list, AddressText(*reinterpret_cast<const sockaddr_in*>(entry->ifa_addr)));
  }
  ::freeifaddrs(interfaces);
  return list;
}

// The IPv4 addresses the host name resolves to, added to list; false when none.
bool LookUpHostName(const char* name, std::vector<std::string>& list) {
  addrinfo hints{};
  hints.ai_family = AF_INET;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  if (::getaddrinfo(name, nullptr, &hints, &found) != 0 || found == nullptr) return false;
  for (const addrinfo* entry = found; entry; entry = entry->ai_next) {
    if (entry->ai_family == AF_INET && entry->ai_addr)
      AddOnce(list, AddressText(*reinterpret_cast<const sockaddr_in*>(entry->ai_addr)));
  }
  ::freeaddrinfo(found);
  return !list.empty();
}

}  // namespace

Server::Server() = default;

Server::~Server() {
  {
    // The log target may already be gone while the owner is being destroyed.
    std::lock_guard lock(logMutex_);
    log_ = nullptr;
  }
  listenSocket_.reset();
  StopWorkers();
}

void Server::SetLogMemo(LogSink* sink) {
  std::lock_guard lock(logMutex_);
  log_ = sink;
  if (log_) log_->Clear();
}

void Server::Log(const std::string& line) {
  std::lock_guard lock(logMutex_);
  if (log_) log_->AppendLine(line);
}

int Server::ListHostAddresses(std::vector<std::string>& list) {
  char name[81] = {};
  if (::gethostname(name, 80) != 0) {
    Log("Error " + std::to_string(errno) + " when getting local host name.");
    return 1;
  }
  Log(std::string("Host name is ") + name);

  std::vector<std::string> found = InterfaceAddresses();
  if (found.empty()) {
    // No network interface is up: what the name resolves to is all there is.
    if (!LookUpHostName(name, found)) {
      Log("Yow! Bad host lookup.");
      return 1;
    }
  }
  list = std::move(found);
  Log("Host Port is " + std::to_string(port_));
  return 0;
}

void Server::SetPort(int port) {
  port_ = port;
  Log("Host Port is " + std::to_string(port));
}

int Server::BoundPort() const {
  if (!listenSocket_.valid()) return 0;
  sockaddr_in address{};
  socklen_t length = sizeof address;
  if (::getsockname(listenSocket_.get(), reinterpret_cast<sockaddr*>(&address), &length) != 0)
    return 0;
  return ntohs(address.sin_port);
}

void Server::SetBaseFolder(const std::string& folder) {
  std::lock_guard lock(mutex_);
  baseFolder_ = folder;
  if (!baseFolder_.empty() && baseFolder_.back() != '/') baseFolder_ += '/';
}

std::string Server::BaseFolder() const {
  std::lock_guard lock(mutex_);
  return baseFolder_;
}

void Server::SetLimits(const TransferLimits& limits) {
  std::lock_guard lock(mutex_);
  limits_ = limits;
}

TransferLimits Server::Limits() const {
  std::lock_guard lock(mutex_);
  return limits_;
}

bool Server::Start() {
  if (listenSocket_.valid()) return true;
  clientServed_ = false;

  UniqueFd listening(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
  const int fd = listening.get();
  if (fd < 0) {
    Log("Server: Socket Failed to initialize! Error: " + std::to_string(errno));
    return false;
  }
  // A restart within the TIME_WAIT period of the last connection must still bind.
  const int reuse = 1;
  ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &reuse, sizeof reuse);

  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_ANY);
  address.sin_port = htons(static_cast<std::uint16_t>(port_));  // the low 16 bits, unchecked
  if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    Log("Server: Ah ****... Somethings wrong with binding");
    return false;
  }
  if (::listen(fd, 5) != 0) {
    Log("listen function failed with error:" + std::to_string(errno));
    return false;
  }
  listenSocket_ = std::move(listening);
  return true;
}

int Server::AcceptClient() {
  // A server that failed to start, or whose one client was already accepted, waits out the
  // poll like an idle one.
  pollfd waiting{clientServed_ ? -1 : listenSocket_.get(), POLLIN, 0};
  const int ready = ::poll(&waiting, 1, acceptWaitMs_);
  if (ready < 0) return kNoClient;
  if (ready == 0) {
    Log("Waiting OVM app connection");
    return kNoClient;
  }
  if (!(waiting.revents & POLLIN)) {
    Log("Server: Unknow select return");
    return kNoClient;
  }
  sockaddr_in peer{};
  socklen_t length = sizeof peer;
  const int client =
      ::accept4(listenSocket_.get(), reinterpret_cast<sockaddr*>(&peer), &length, SOCK_CLOEXEC);
  if (client < 0) {
    Log("Server: accept failed, error " + std::to_string(errno));
    return kNoClient;
  }
  Log("Server: connection from " + AddressText(peer) + ":" + std::to_string(ntohs(peer.sin_port)));
  // One start serves one phone: nobody else may connect while its transfer runs.
  clientServed_ = true;
  listenSocket_.reset();
  {
    std::lock_guard lock(mutex_);
    if (sockets_.size() >= kMaxSockets) {
      ::close(client);
      Log("Server: too many connections");
      return kNoClient;
    }
    sockets_.push_back(client);
    outcome_ = TransferOutcome{};
  }
  done_.store(false);
  ended_.store(false);
  return client;
}

void Server::StartClientThread(int clientSocket) {
  Log("------ Start to receive data ------");
  {
    std::lock_guard lock(mutex_);
    // Only a socket this server accepted gets a worker, and only one worker each.
    const bool accepted =
        std::find(sockets_.begin(), sockets_.end(), clientSocket) != sockets_.end();
    const bool running = std::any_of(workerSockets_.begin(), workerSockets_.end(),
                                     [&](int s) { return s == clientSocket; });
    if (!accepted || running) return;
    workerSockets_.push_back(clientSocket);
  }
  workers_.emplace_back(ClientThreadProc, std::ref(*this), clientSocket);
}

TransferOutcome Server::Outcome() const {
  std::lock_guard lock(mutex_);
  return outcome_;
}

void Server::MarkEnded(TransferOutcome outcome) {
  {
    std::lock_guard lock(mutex_);
    outcome_ = std::move(outcome);
  }
  ended_.store(true);
}

void Server::ReleaseClientSocket(int clientSocket) {
  std::lock_guard lock(mutex_);
  const auto found = std::find(sockets_.begin(), sockets_.end(), clientSocket);
  if (found != sockets_.end()) sockets_.erase(found);
  const auto worker = std::find(workerSockets_.begin(), workerSockets_.end(), clientSocket);
  if (worker != workerSockets_.end()) workerSockets_.erase(worker);
  ::close(clientSocket);
}

void Server::StopWorkers() {
  stopping_.store(true);
  {
    std::lock_guard lock(mutex_);
    // Wakes every worker blocked in a receive or send; a socket accepted but never handed
    // to a worker is closed here.
    for (int s : sockets_) {
      const bool hasWorker =
          std::find(workerSockets_.begin(), workerSockets_.end(), s) != workerSockets_.end();
      if (hasWorker)
        ::shutdown(s, SHUT_RDWR);
      else
        ::close(s);
    }
    sockets_.erase(std::remove_if(sockets_.begin(), sockets_.end(),
                                  [&](int s) {
                                    return std::find(workerSockets_.begin(), workerSockets_.end(),
                                                     s) == workerSockets_.end();
                                  }),
                   sockets_.end());
  }
  for (std::thread& worker : workers_) worker.join();
  workers_.clear();
  stopping_.store(false);
}

void Server::Shutdown() {
  listenSocket_.reset();
  StopWorkers();
  Log("Server Close");
}
