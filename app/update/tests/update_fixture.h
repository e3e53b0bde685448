// What the update tests share: a loopback server with a trusted certificate, a signing key pair
// made for the test, and settings that point at both with a recording installer.
#pragma once

#include <sodium.h>

#include <QDir>
#include <QFile>
#include <memory>
#include <string>
#include <vector>

#include "app/update/settings.h"
#include "app/update/tests/https_test_server.h"
#include "testing/qt_temp_folder.h"

namespace update_test {

// Each KeyPair is a fresh Ed25519 pair made with libsodium, so a second instance stands for
// "another key". sodium_init gives 0 on first use and 1 when already set up, and both count as
// success, hence the check for at least 0.
struct KeyPair {
  update::PublicKey publicKey{};
  std::array<unsigned char, crypto_sign_SECRETKEYBYTES> secretKey{};
  KeyPair() {
    EXPECT_GE(sodium_init(), 0);
    crypto_sign_keypair(publicKey.data(), secretKey.data());
  }
  // The detached signature is always crypto_sign_BYTES (64) bytes, so the tests make a short case
  // by cutting it to 63 and a long case by appending one byte. It covers the exact message bytes,
  // so flipping any one bit of the package breaks it.
  std::string Sign(const std::string& message) const {
    std::string signature(crypto_sign_BYTES, '\0');
    crypto_sign_detached(reinterpret_cast<unsigned char*>(signature.data()), nullptr,
                         reinterpret_cast<const unsigned char*>(message.data()), message.size(),
                         secretKey.data());
    return signature;
  }
};

struct InstallerCall {
  QString program;
  QStringList arguments;
  // The content is read when the call happens because the program empties its work folder
  // afterwards, as WorkFolderEmpty checks.
  QByteArray fileContent;       // the package file as it stood when the helper started
  QByteArray signatureContent;  // and its signature
};

class UpdateFixture : public ::testing::Test {
 protected:
  // pkexec's arguments: the install helper, the package, its signature.
  static constexpr int kPackageArgument = 1;
  static constexpr int kSignatureArgument = 2;

  static const testing_https::Identity& ServerIdentity() {
    static const testing_https::Identity identity = testing_https::MakeIdentity("IP:127.0.0.1");
    return identity;
  }

  void SetUp() override {
    // The server starts first because baseUrl needs its port.
    server = std::make_unique<testing_https::Server>(ServerIdentity());
    settings.baseUrl = server->BaseUrl() + "/software/linux";
    settings.publicKey = keys.publicKey;
    settings.trustedCertificates = ServerIdentity().certificatePem;
    settings.connectTimeout = std::chrono::seconds(5);
    settings.versionTimeout = std::chrono::seconds(5);
    settings.stallTimeout = std::chrono::seconds(5);
    settings.workFolderParent = test_support::QtPath(work);
    // The recorder stands in for pkexec and returns installerExit unchanged. A file that cannot be
    // opened is recorded as empty bytes.
    settings.runInstaller = [this](const QString& program, const QStringList& arguments) {
      InstallerCall call{program, arguments, {}, {}};
      QFile file(arguments.value(kPackageArgument));
      if (file.open(QIODevice::ReadOnly)) call.fileContent = file.readAll();
      QFile signature(arguments.value(kSignatureArgument));
      if (signature.open(QIODevice::ReadOnly)) call.signatureContent = signature.readAll();
      installs.push_back(call);
      return installerExit;
    };
  }

  void Serve(const std::string& name, testing_https::Reply reply) {
    // The path prefix matches the "/software/linux" that SetUp appends to baseUrl, so names here
    // are the file names the program asks for.
    server->Set("/software/linux/" + name, std::move(reply));
  }
  void ServePackage(const std::string& package, const std::string& signature) {
    Serve("OrviluxSetup.deb", testing_https::Reply(200, package));
    Serve("OrviluxSetup.deb.sig", testing_https::Reply(200, signature));
  }
  bool Requested(const std::string& name) const {
    for (const std::string& path : server->Requests()) {
      if (path == "/software/linux/" + name) return true;
    }
    return false;
  }
  // Nothing downloaded stays behind.
  bool WorkFolderEmpty() const {
    // Hidden entries are counted too, so a dot-file left behind still fails the check.
    return QDir(test_support::QtPath(work))
        .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden)
        .isEmpty();
  }

  // The work folder is declared before the server, so members are destroyed in reverse order and
  // the server goes before the folder is removed.
  test_support::TempFolder work{"update"};
  std::unique_ptr<testing_https::Server> server;
  KeyPair keys;
  update::Settings settings;
  std::vector<InstallerCall> installs;
  int installerExit = 0;
  const std::string package = std::string(1000, 'p') + "\x00\x01 package end";
};

}  // namespace update_test
