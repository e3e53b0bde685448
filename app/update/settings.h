// Where the update comes from, whom it must be signed by, and how long the network may take.
#pragma once

#include <QString>
#include <QStringList>
#include <array>
#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace update {

// Starts the package tool with an argument list and waits for it; the exit code, or -1 when it
// could not be started or crashed.
using InstallerRun = std::function<int(const QString& program, const QStringList& arguments)>;

using PublicKey = std::array<unsigned char, 32>;

struct Settings {
  // The folder on the update server holding Version.txt, OrviluxSetup.deb and its .sig; only an
  // https:// address is ever contacted.
  std::string baseUrl;
  // The raw Ed25519 key releases are signed with; without one every package is refused.
  std::optional<PublicKey> publicKey;
  // PEM certificates trusted in place of the system's store (empty: the system's store).
  std::string trustedCertificates;
  std::chrono::seconds connectTimeout{15};
  // The version text is small: the whole exchange gets this long.
  std::chrono::seconds versionTimeout{30};
  // A download that moves no byte for this long is given up.
  std::chrono::seconds stallTimeout{30};
  // The private download folder is made inside this one (empty: the system's temporary folder).
  QString workFolderParent;
  // Empty: the system's package tool through pkexec.
  InstallerRun runInstaller;
};

// The base URL and public key compiled in from the build configuration.
Settings DefaultSettings();

// 64 hexadecimal digits give the key; anything else gives none.
std::optional<PublicKey> ParsePublicKey(std::string_view hex);

}  // namespace update
