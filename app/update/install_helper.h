// The root half of the update, run through pkexec with the downloaded package and its signature.
// The program checked both before the password prompt, but in the user's own folder, where any
// process of the user could swap them while the prompt waits. This opens both as the user who
// ran pkexec (so root reads nothing for them that they could not read themselves), reads the
// signature once and copies the package into a folder only root can enter, checks the copy
// (signature, package name, a newer version) and hands only that copy to the package tool.
// Without Qt.
#pragma once

#include <sys/types.h>

#include <functional>
#include <optional>
#include <string>

#include "app/update/package_rules.h"
#include "app/update/public_key.h"

namespace update {

// Everything the helper takes from its surroundings. The installed helper fills these from what
// was built in (install_helper_main.cpp) and takes nothing but the two paths from its caller.
struct HelperSteps {
  // The user who ran pkexec: the package and the signature are opened as this user. None when
  // the helper was not started through pkexec, and then every run is refused.
  std::optional<uid_t> callerUid;
  // The private folder for the copies is made inside this one.
  std::string folderParent;
  // Without a key every package is refused.
  std::optional<PublicKey> publicKey;
  // The installed package's version; only a newer one is installed.
  std::string installedVersion;
  // Installs the verified copy at this path; the package tool's exit code, or -1.
  std::function<int(const std::string& packagePath)> install;
};

HelperExit InstallVerifiedCopy(const HelperSteps& steps, const std::string& packagePath,
                               const std::string& signaturePath);

// The uid pkexec names in PKEXEC_UID (the text may be null): decimal digits alone, within the
// range of user ids; none for anything else.
std::optional<uid_t> CallerUidOf(const char* pkexecUid);

// A Debian version as the control file holds it: a digit first, then digits, letters and
// ".+~:-" only. Checked before the text reaches dpkg's argument list.
bool IsDebianVersion(const std::string& version);

}  // namespace update
