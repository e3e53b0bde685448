#include "app/update/install_helper.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <string_view>
#include <utility>

#include "app/update/open_as_user.h"
#include "app/update/package_signature.h"
#include "app/update/run_program.h"
#include "foundation/unique_fd.h"

namespace update {
namespace {

constexpr const char* kPackageCopy = "OrviluxSetup.deb";
constexpr const char* kDpkgDeb = "/usr/bin/dpkg-deb";
constexpr const char* kDpkg = "/usr/bin/dpkg";
// The copy is root's alone from its first byte on: no other user may read what the caller handed
// over before it is checked (mkdtemp makes the folder with kFolderMode). apt then reads the copy
// as root, with a notice that its unprivileged download user could not.
constexpr mode_t kFolderMode = 0700;
constexpr mode_t kCopyMode = 0600;
// A control field's value is one short line.
constexpr std::size_t kMaxFieldBytes = 256;
constexpr std::size_t kCopyPiece = 64 * 1024;

// The folder only root can enter, made fresh for each run; removed with the copies in it
// whatever happens.
class PrivateFolder {
 public:
  explicit PrivateFolder(const std::string& parent) {
    std::string pattern = parent + "/orvilux-update-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) return;
    path_ = pattern;
    folder_ = UniqueFd(open(path_.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    struct stat status {};
    // mkdtemp's promise, held to: anything wider would show the copy to others.
    if (folder_.valid() &&
        (fstat(folder_.get(), &status) != 0 || (status.st_mode & 07777 & ~kFolderMode) != 0)) {
      folder_.reset();
    }
  }
  ~PrivateFolder() {
    if (folder_.valid()) {
      unlinkat(folder_.get(), kPackageCopy, 0);
    }
    if (!path_.empty()) rmdir(path_.c_str());
  }
  PrivateFolder(const PrivateFolder&) = delete;
  PrivateFolder& operator=(const PrivateFolder&) = delete;

  bool Valid() const { return folder_.valid(); }
  int Fd() const { return folder_.get(); }
  std::string PathOf(const char* name) const { return path_ + "/" + name; }

 private:
  std::string path_;
  UniqueFd folder_;
};

// The caller's file, opened as the caller, without following a link at its name and without
// blocking on a FIFO, and kept only when it is a regular file.
UniqueFd OpenRegularFile(const UserIdentity& caller, const std::string& path) {
  UniqueFd file =
      OpenAsUser(caller, path, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  struct stat status {};
  if (!file.valid() || fstat(file.get(), &status) != 0 || !S_ISREG(status.st_mode)) {
    return UniqueFd();
  }
  return file;
}

enum class CopyStatus { Copied, TooLarge, Failed };

struct Copy {
  CopyStatus status = CopyStatus::Failed;
  UniqueFd file;  // the copy, open for reading
  std::size_t size = 0;
};

bool WriteAll(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t n = write(fd, data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

Copy CopyInto(const PrivateFolder& folder, const char* name, const UniqueFd& source,
              std::size_t maxBytes) {
  Copy copy;
  copy.file = UniqueFd(
      openat(folder.Fd(), name, O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, kCopyMode));
  if (!copy.file.valid()) return copy;
  char piece[kCopyPiece];
  for (;;) {
    const ssize_t n = read(source.get(), piece, sizeof piece);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return copy;
    if (n == 0) break;
    copy.size += static_cast<std::size_t>(n);
    if (copy.size > maxBytes) {
      copy.status = CopyStatus::TooLarge;
      return copy;
    }
    if (!WriteAll(copy.file.get(), piece, static_cast<std::size_t>(n))) return copy;
  }
  copy.status = CopyStatus::Copied;
  return copy;
}

// The caller's signature, read once into memory: nothing reads the caller's file again, so it
// needs no copy of its own.
CopyStatus ReadSignature(const UniqueFd& source, std::string& bytes) {
  char piece[kSignatureBytes + 1];
  bytes.clear();
  for (;;) {
    const ssize_t n = read(source.get(), piece, sizeof piece);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return CopyStatus::Failed;
    if (n == 0) return CopyStatus::Copied;
    bytes.append(piece, static_cast<std::size_t>(n));
    if (bytes.size() > kSignatureBytes) return CopyStatus::TooLarge;
  }
}

// One field of the package's control file, as dpkg-deb reads it; none when the copy is no
// package or the field is missing or not one line.
std::optional<std::string> ControlField(const std::string& package, const char* field) {
  const ProgramRun run = RunProgram({kDpkgDeb, "--field", package, field}, kMaxFieldBytes + 1);
  if (run.exitCode != 0 || run.output.size() > kMaxFieldBytes) return std::nullopt;
  std::string value = run.output;
  if (!value.empty() && value.back() == '\n') value.pop_back();
  if (value.empty() || value.find('\n') != std::string::npos) return std::nullopt;
  return value;
}

// Debian's own ordering (epochs, "~" and the rest), by dpkg itself.
bool IsNewer(const std::string& version, const std::string& installed) {
  if (!IsDebianVersion(version) || !IsDebianVersion(installed)) return false;
  return RunProgram({kDpkg, "--compare-versions", version, "gt", installed}).exitCode == 0;
}

}  // namespace

std::optional<uid_t> CallerUidOf(const char* pkexecUid) {
  if (pkexecUid == nullptr) return std::nullopt;
  const std::string_view text(pkexecUid);
  uid_t uid = 0;
  // from_chars takes no sign and no blank for an unsigned type, and reports a value too large.
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), uid);
  if (text.empty() || error != std::errc() || end != text.data() + text.size()) {
    return std::nullopt;
  }
  // (uid_t)-1 stands for "no user" wherever an id is passed.
  if (uid == static_cast<uid_t>(-1)) return std::nullopt;
  return uid;
}

bool IsDebianVersion(const std::string& version) {
  if (version.empty() || version.size() > kMaxFieldBytes) return false;
  if (!std::isdigit(static_cast<unsigned char>(version[0]))) return false;
  constexpr std::string_view kMarks = ".+~:-";
  for (const char c : version) {
    if (!std::isalnum(static_cast<unsigned char>(c)) && kMarks.find(c) == std::string_view::npos) {
      return false;
    }
  }
  return true;
}

HelperExit InstallVerifiedCopy(const HelperSteps& steps, const std::string& packagePath,
                               const std::string& signaturePath) {
  // pkexec names its caller; without that, nothing says whose files these are.
  if (!steps.callerUid) return HelperExit::Usage;
  if (!steps.publicKey) return HelperExit::BadSignature;
  // A caller the user database does not know may read nothing for sure.
  const std::optional<UserIdentity> caller = LookUpUser(*steps.callerUid);
  if (!caller) return HelperExit::NotAFile;
  const UniqueFd package = OpenRegularFile(*caller, packagePath);
  const UniqueFd signature = OpenRegularFile(*caller, signaturePath);
  if (!package.valid() || !signature.valid()) return HelperExit::NotAFile;

  // From here on only the copy and the bytes read are used: the caller's files may change,
  // these cannot.
  const PrivateFolder folder(steps.folderParent);
  if (!folder.Valid()) return HelperExit::CopyFailed;
  std::string signatureBytes;
  const CopyStatus signatureRead = ReadSignature(signature, signatureBytes);
  const Copy packageCopy =
      CopyInto(folder, kPackageCopy, package, static_cast<std::size_t>(kMaxPackageBytes));
  for (const CopyStatus status : {signatureRead, packageCopy.status}) {
    if (status == CopyStatus::Failed) return HelperExit::CopyFailed;
    // Too large for what the program downloads: it cannot be the signed package.
    if (status == CopyStatus::TooLarge) return HelperExit::BadSignature;
  }
  if (!SignatureMatches(packageCopy.file.get(), packageCopy.size, signatureBytes,
                        *steps.publicKey)) {
    return HelperExit::BadSignature;
  }

  const std::string copyPath = folder.PathOf(kPackageCopy);
  const std::optional<std::string> name = ControlField(copyPath, "Package");
  const std::optional<std::string> version = ControlField(copyPath, "Version");
  if (!name || *name != kPackageName || !version || !IsDebianVersion(*version)) {
    return HelperExit::WrongPackage;
  }
  // A package signed for an older release stays signed: installing it would bring back what
  // that release got wrong.
  if (!IsNewer(*version, steps.installedVersion)) return HelperExit::NotNewer;

  if (!steps.install) return HelperExit::InstallerFailed;
  return steps.install(copyPath) == 0 ? HelperExit::Installed : HelperExit::InstallerFailed;
}

}  // namespace update
