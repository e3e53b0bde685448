/*
 * Runs one background thread that accepts loopback TLS connections one at a time, reads each
 * request head, records its path and User-Agent, and writes the reply scripted for that path,
 * optionally stalled, paused or trickled byte by byte. Tests set replies and read the records from
 * their own thread, so one mutex guards all of them. The destructor's stop flag wakes any reply
 * that is waiting and ends the accept loop. MakeIdentity builds the certificate and key that the
 * server loads.
 */
#include "app/update/tests/https_test_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <memory>
#include <stdexcept>
#include <utility>

namespace testing_https {
namespace {

// Adapts an OpenSSL free function into a unique_ptr deleter, so keys, certificates and BIOs are
// released on every exit, including when Require throws.
template <typename T, void (*Free)(T*)>
struct Freer {
  void operator()(T* p) const { Free(p); }
};
using Key = std::unique_ptr<EVP_PKEY, Freer<EVP_PKEY, EVP_PKEY_free>>;
using Cert = std::unique_ptr<X509, Freer<X509, X509_free>>;
using Bio = std::unique_ptr<BIO, Freer<BIO, BIO_free_all>>;

std::string BioText(BIO* bio) {
  char* data = nullptr;
  const long size = BIO_get_mem_data(bio, &data);
  return std::string(data, static_cast<std::size_t>(size));
}

void Require(bool ok, const char* what) {
  if (!ok) throw std::runtime_error(what);
}

sockaddr_in Loopback(int port) {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(static_cast<uint16_t>(port));
  return address;
}

int BoundSocket() {
  const int s = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  const int on = 1;
  setsockopt(s, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
  // Port 0 lets the kernel pick a free port; PortOf reads back which one it chose.
  sockaddr_in address = Loopback(0);
  Require(bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0, "bind");
  return s;
}

int PortOf(int s) {
  sockaddr_in address{};
  socklen_t length = sizeof address;
  getsockname(s, reinterpret_cast<sockaddr*>(&address), &length);
  return ntohs(address.sin_port);
}

const char* Reason(int status) {
  switch (status) {
    case 200:
      return "OK";
    case 302:
      return "Found";
    case 404:
      return "Not Found";
    default:
      return "Status";
  }
}

// SSL_write may take fewer bytes than asked, so this loops until every byte is sent or one write
// fails.
bool WriteAll(SSL* ssl, const char* data, std::size_t size) {
  while (size > 0) {
    const int n = SSL_write(ssl, data, static_cast<int>(size));
    if (n <= 0) return false;
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace

Identity MakeIdentity(const std::string& altName) {
  Key key(EVP_EC_gen("P-256"));
  Require(key != nullptr, "key");
  Cert cert(X509_new());
  X509_set_version(cert.get(), 2);
  ASN1_INTEGER_set(X509_get_serialNumber(cert.get()), 1);
  // Valid from an hour ago to a day ahead, so small clock differences do not reject the
  // certificate.
  X509_gmtime_adj(X509_getm_notBefore(cert.get()), -3600);
  X509_gmtime_adj(X509_getm_notAfter(cert.get()), 24 * 3600);
  X509_set_pubkey(cert.get(), key.get());
  X509_NAME* name = X509_get_subject_name(cert.get());
  X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                             reinterpret_cast<const unsigned char*>("update test"), -1, -1, 0);
  // Issuer equals subject and the key signs its own certificate; CA:TRUE lets a client take it
  // directly as its trust anchor.
  X509_set_issuer_name(cert.get(), name);
  X509V3_CTX ctx;
  X509V3_set_ctx(&ctx, cert.get(), cert.get(), nullptr, nullptr, 0);
  for (const auto& [nid, value] :
       {std::pair<int, std::string>{NID_basic_constraints, "critical,CA:TRUE"},
        {NID_subject_alt_name, altName}}) {
    X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value.c_str());
    Require(extension != nullptr, "extension");
    X509_add_ext(cert.get(), extension, -1);
    X509_EXTENSION_free(extension);
  }
  Require(X509_sign(cert.get(), key.get(), EVP_sha256()) > 0, "sign");

  Identity identity;
  Bio certText(BIO_new(BIO_s_mem()));
  PEM_write_bio_X509(certText.get(), cert.get());
  identity.certificatePem = BioText(certText.get());
  Bio keyText(BIO_new(BIO_s_mem()));
  PEM_write_bio_PrivateKey(keyText.get(), key.get(), nullptr, nullptr, 0, nullptr, nullptr);
  identity.keyPem = BioText(keyText.get());
  return identity;
}

int ClosedPort() {
  const int s = BoundSocket();
  const int port = PortOf(s);
  close(s);
  return port;
}

Server::Server(const Identity& identity) {
  // A client that gives up mid-reply must not end the test binary.
  std::signal(SIGPIPE, SIG_IGN);
  SSL_CTX* context = SSL_CTX_new(TLS_server_method());
  context_ = context;
  Bio certText(BIO_new_mem_buf(identity.certificatePem.data(),
                               static_cast<int>(identity.certificatePem.size())));
  Cert cert(PEM_read_bio_X509(certText.get(), nullptr, nullptr, nullptr));
  Bio keyText(BIO_new_mem_buf(identity.keyPem.data(), static_cast<int>(identity.keyPem.size())));
  Key key(PEM_read_bio_PrivateKey(keyText.get(), nullptr, nullptr, nullptr));
  Require(SSL_CTX_use_certificate(context, cert.get()) == 1, "certificate");
  Require(SSL_CTX_use_PrivateKey(context, key.get()) == 1, "private key");

  // The thread starts last, once context_, listener_ and port_ are set, because Serve reads them.
  listener_ = BoundSocket();
  port_ = PortOf(listener_);
  Require(listen(listener_, 8) == 0, "listen");
  thread_ = std::thread([this] { Serve(); });
}

Server::~Server() {
  {
    std::lock_guard lock(mutex_);
    stop_ = true;
  }
  stopped_.notify_all();
  thread_.join();
  close(listener_);
  SSL_CTX_free(static_cast<SSL_CTX*>(context_));
}

void Server::Set(const std::string& path, Reply reply) {
  std::lock_guard lock(mutex_);
  replies_[path] = std::move(reply);
}

std::string Server::BaseUrl() const { return "https://127.0.0.1:" + std::to_string(port_); }

std::vector<std::string> Server::Requests() const {
  std::lock_guard lock(mutex_);
  return requests_;
}

std::vector<std::string> Server::UserAgents() const {
  std::lock_guard lock(mutex_);
  return agents_;
}

bool Server::Wait(std::chrono::milliseconds time) {
  std::unique_lock lock(mutex_);
  // True when the full time passed; false as soon as stop_ is set.
  return !stopped_.wait_for(lock, time, [this] { return stop_; });
}

void Server::Serve() {
  for (;;) {
    {
      std::lock_guard lock(mutex_);
      if (stop_) return;
    }
    pollfd waiting{listener_, POLLIN, 0};
    // The 20 ms poll timeout lets the loop notice stop_ even when no connection arrives.
    if (poll(&waiting, 1, 20) <= 0) continue;
    const int s = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
    if (s < 0) continue;
    // Five-second send and receive limits keep a silent or stuck client from holding the single
    // server thread indefinitely.
    timeval limit{5, 0};
    setsockopt(s, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    setsockopt(s, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
    Answer(s);
    close(s);
  }
}

void Server::Answer(int s) {
  SSL* ssl = SSL_new(static_cast<SSL_CTX*>(context_));
  SSL_set_fd(ssl, s);
  if (SSL_accept(ssl) != 1) {
    SSL_free(ssl);
    // Clears OpenSSL's error queue for this thread, so a failed handshake leaves nothing behind
    // for the next connection.
    ERR_clear_error();
    return;
  }
  std::string head;
  char buffer[1024];
  // Reads until the blank line that ends the head, stopping once more than 16384 bytes have
  // arrived; any request body is ignored.
  while (head.find("\r\n\r\n") == std::string::npos && head.size() < 16384) {
    const int n = SSL_read(ssl, buffer, sizeof buffer);
    if (n <= 0) break;
    head.append(buffer, static_cast<std::size_t>(n));
  }
  // The path sits between the request line's first two spaces: "GET /Version.txt HTTP/1.1" gives
  // "/Version.txt".
  const std::size_t pathStart = head.find(' ');
  const std::size_t pathEnd = head.find(' ', pathStart + 1);
  if (pathStart == std::string::npos || pathEnd == std::string::npos) {
    SSL_free(ssl);
    return;
  }
  const std::string path = head.substr(pathStart + 1, pathEnd - pathStart - 1);
  std::string agent;
  const std::size_t agentAt = head.find("\r\nUser-Agent: ");
  if (agentAt != std::string::npos) {
    // 14 is the length of "\r\nUser-Agent: "; with no line end after it, the rest of the head is
    // taken.
    const std::size_t from = agentAt + 14;
    agent = head.substr(from, head.find("\r\n", from) - from);
  }
  Reply reply;
  {
    std::lock_guard lock(mutex_);
    requests_.push_back(path);
    agents_.push_back(agent);
    const auto found = replies_.find(path);
    if (found != replies_.end()) {
      // The reply is copied under the lock, so Set may replace it while this copy is being sent.
      reply = found->second;
    } else {
      reply.status = 404;
      reply.body = "not here";
    }
  }
  // A stall that ends because the server is stopping sends nothing at all.
  bool going = reply.stall.count() == 0 || Wait(reply.stall);
  if (going) {
    // The size_t maximum means Announce was never called, so the body's own size is announced.
    const std::size_t length = reply.contentLength == static_cast<std::size_t>(-1)
                                   ? reply.body.size()
                                   : reply.contentLength;
    std::string header = "HTTP/1.1 " + std::to_string(reply.status) + " " + Reason(reply.status) +
                         "\r\nConnection: close\r\n";
    if (reply.announceLength) header += "Content-Length: " + std::to_string(length) + "\r\n";
    if (!reply.location.empty()) header += "Location: " + reply.location + "\r\n";
    header += "\r\n";
    going = WriteAll(ssl, header.data(), header.size());
    if (reply.trickle.count() > 0) {
      for (std::size_t i = 0; going && i < reply.body.size(); ++i) {
        going = Wait(reply.trickle) && WriteAll(ssl, reply.body.data() + i, 1);
      }
    } else {
      // With pauseAfter left at its maximum, first is the whole body and no pause follows;
      // PauseAfter(10, 500ms) on a 30-byte body sends 10 bytes, waits 500 ms, then sends the other
      // 20.
      const std::size_t first = std::min(reply.pauseAfter, reply.body.size());
      if (going) going = WriteAll(ssl, reply.body.data(), first);
      if (going && first < reply.body.size()) {
        going = Wait(reply.pause) &&
                WriteAll(ssl, reply.body.data() + first, reply.body.size() - first);
      }
    }
  }
  // A close notify is sent only after a complete reply; an abandoned reply just drops the
  // connection.
  if (going) SSL_shutdown(ssl);
  SSL_free(ssl);
  ERR_clear_error();
}

}  // namespace testing_https
