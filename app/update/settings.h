// Where the update comes from, whom it must be signed by, and how long the network may take.
#pragma once

#include <QString>
#include <QStringList>
#include <chrono>
#include <functional>
#include <optional>
#include <string>

#include "app/update/public_key.h"

namespace update {

// Starts the installer (pkexec and the install helper) with an argument list and waits for it;
// the exit code, or -1 when it could not be started or crashed.
using InstallerRun = std::function<int(const QString& program, const QStringList& arguments)>;

struct Settings {
  // The folder on the update server holding Version.txt, OrviluxSetup.deb and its .sig; only an
  // https:// address is ever contacted.
  std::string baseUrl;
  // The raw Ed25519 key releases are signed with; without one every package is refused.
  std::optional<PublicKey> publicKey;
  // PEM certificates trusted in place of the system's store (empty: the system's store).
  std::string trustedCertificates;
  std::chrono::seconds connectTimeout{15};
  // The version text and the package's signature are small: the whole exchange gets this long.
  std::chrono::seconds versionTimeout{30};
  // The whole package download gets this long, so a server that trickles just above the stall
  // rule cannot keep it going for hours.
  std::chrono::seconds downloadTimeout{600};
  // A download that moves no byte for this long is given up.
  std::chrono::seconds stallTimeout{30};
  // The private download folder is made inside this one (empty: the system's temporary folder).
  QString workFolderParent;
  // Empty: the install helper through pkexec.
  InstallerRun runInstaller;
};

// The base URL and public key compiled in from the build configuration.
Settings DefaultSettings();

}  // namespace update
