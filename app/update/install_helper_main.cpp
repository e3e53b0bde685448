// orvilux-update-install <package> <signature>: run by the program through pkexec, as root.
// Everything but the two paths is built in, so a caller cannot choose the key, the folder, the
// version to compare with or the package tool.
#include <sys/stat.h>

#include <cstdlib>

#include "app/update/install_helper.h"
#include "app/update/run_program.h"

namespace {

constexpr int kExpectedArguments = 3;  // the program's own name, the package, the signature
// Root's own temporary folder on disk: a package may be larger than /tmp's memory allows.
constexpr const char* kFolderParent = "/var/tmp";
constexpr const char* kAptGet = "/usr/bin/apt-get";
constexpr mode_t kOwnerOnlyWrites = 022;

}  // namespace

int main(int argc, char** argv) {
  if (argc != kExpectedArguments) return static_cast<int>(update::HelperExit::Usage);
  umask(kOwnerOnlyWrites);
  update::HelperSteps steps;
  // pkexec puts its caller's uid there; missing or not a uid, every run is refused.
  steps.callerUid = update::CallerUidOf(std::getenv("PKEXEC_UID"));
  steps.folderParent = kFolderParent;
  steps.publicKey = update::ParsePublicKey(DOVO_UPDATE_PUBLIC_KEY);
  // The helper comes with the package, so its own version is the installed package's.
  steps.installedVersion = DOVO_PACKAGE_VERSION;
  steps.install = [](const std::string& packagePath) {
    return update::RunProgram({kAptGet, "install", "--yes", packagePath}).exitCode;
  };
  return static_cast<int>(update::InstallVerifiedCopy(steps, argv[1], argv[2]));
}
