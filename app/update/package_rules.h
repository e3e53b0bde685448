// What the program and its install helper agree on: the package's name and limits, and the
// helper's exit codes. Without Qt, for the helper.
#pragma once

#include <cstddef>
#include <cstdint>

namespace update {

constexpr std::int64_t kMaxPackageBytes = 256LL * 1024 * 1024;
// A detached Ed25519 signature.
constexpr std::size_t kSignatureBytes = 64;
// The Debian package the program is shipped as; the helper installs no other.
constexpr const char* kPackageName = "orvilux";

// The install helper's exit codes, read back through pkexec. pkexec ends with 126 when the
// password prompt was dismissed and with 127 when it was not authorised or failed: both unused
// here, as is 1, which a crashing run-time may give.
enum class HelperExit : int {
  Installed = 0,
  Usage = 2,            // not exactly a package path and a signature path, or no PKEXEC_UID naming
                        // the caller (not started through pkexec)
  NotAFile = 3,         // a path is no regular file (a link, a folder, a FIFO), or the user who ran
                        // pkexec cannot read it
  BadSignature = 4,     // no key built in, or the signature does not match the copy
  WrongPackage = 5,     // the copy is no package named kPackageName with a readable version
  NotNewer = 6,         // its version is not newer than the installed one
  CopyFailed = 7,       // the private copies could not be made
  InstallerFailed = 8,  // the package tool failed or could not be started
};

}  // namespace update
