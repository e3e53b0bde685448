// The install helper that runs as root: its checks on its own copy, with the caller, the folder,
// the key, the installed version and the package tool given by the test, and real packages made
// with dpkg-deb. Then the whole road: the program's check, a swap while the password prompt
// waits, and the helper. The tests run as root, as the helper does; the caller is an
// unprivileged user.
#include <gtest/gtest.h>
#include <linux/posix_acl.h>
#include <linux/posix_acl_xattr.h>
#include <pwd.h>
#include <sys/fsuid.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/update/install.h"
#include "app/update/install_helper.h"
#include "app/update/tests/update_fixture.h"
#include "testing/qt_temp_folder.h"

namespace {

using update::HelperExit;
using update::InstallResult;

// The user who ran pkexec in these tests: "nobody", who owns nothing of the test's.
constexpr uid_t kCaller = 65534;
constexpr gid_t kCallerGroup = 65534;
// A uid with no entry in the user database.
constexpr uid_t kUnknownUser = 4000000;
// Folders the caller may enter and read, files the caller may read.
constexpr mode_t kOpenFolder = 0755;
constexpr mode_t kRootOnly = 0600;
constexpr mode_t kRootOnlyFolder = 0700;

void ChangeMode(const QString& path, mode_t mode) {
  ASSERT_EQ(chmod(path.toUtf8().constData(), mode), 0) << path.toStdString();
}

void ChangeOwner(const QString& path, uid_t uid, gid_t gid) {
  ASSERT_EQ(chown(path.toUtf8().constData(), uid, gid), 0) << path.toStdString();
}

// An access ACL that lets one more user read the file, whatever its mode says for others.
void GrantRead(const QString& path, uid_t uid) {
  struct Entry {
    std::uint16_t tag, perm;
    std::uint32_t id;
  };
  constexpr std::uint32_t kNoId = static_cast<std::uint32_t>(ACL_UNDEFINED_ID);
  // Ordered by tag, as the kernel wants them (little-endian, like the machine).
  const Entry entries[] = {{ACL_USER_OBJ, ACL_READ | ACL_WRITE, kNoId},
                           {ACL_USER, ACL_READ, uid},
                           {ACL_GROUP_OBJ, 0, kNoId},
                           {ACL_MASK, ACL_READ, kNoId},
                           {ACL_OTHER, 0, kNoId}};
  std::string acl(sizeof(posix_acl_xattr_header), '\0');
  const std::uint32_t version = POSIX_ACL_XATTR_VERSION;
  std::memcpy(acl.data(), &version, sizeof version);
  acl.append(reinterpret_cast<const char*>(entries), sizeof entries);
  ASSERT_EQ(
      setxattr(path.toUtf8().constData(), "system.posix_acl_access", acl.data(), acl.size(), 0), 0)
      << path.toStdString();
}

// The file-system identity of the calling thread, which the helper borrows for the caller and
// must give back.
struct FileIdentity {
  uid_t fsuid;
  gid_t fsgid;
  std::vector<gid_t> groups;
  bool operator==(const FileIdentity&) const = default;
};
FileIdentity FileIdentityNow() {
  std::vector<gid_t> groups(static_cast<std::size_t>(getgroups(0, nullptr)));
  groups.resize(
      static_cast<std::size_t>(getgroups(static_cast<int>(groups.size()), groups.data())));
  return {static_cast<uid_t>(setfsuid(static_cast<uid_t>(-1))),
          static_cast<gid_t>(setfsgid(static_cast<gid_t>(-1))), groups};
}

QByteArray ReadFile(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void WriteFile(const QString& path, const std::string& bytes) {
  QFile::remove(path);
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
  ASSERT_EQ(file.write(bytes.data(), static_cast<qint64>(bytes.size())),
            static_cast<qint64>(bytes.size()));
}

// A tiny real Debian package with one file, made by dpkg-deb in a folder of the test.
std::string BuildPackage(const QString& folder, const QString& name, const QString& version) {
  const QString tree = folder + "/tree-" + name + "-" + version;
  EXPECT_TRUE(QDir().mkpath(tree + "/DEBIAN"));
  EXPECT_TRUE(QDir().mkpath(tree + "/opt/" + name));
  WriteFile(tree + "/DEBIAN/control", ("Package: " + name + "\nVersion: " + version +
                                       "\nArchitecture: all\nMaintainer: Test <test@example.com>"
                                       "\nDescription: update test package\n")
                                          .toStdString());
  WriteFile(tree + "/opt/" + name + "/version.txt", version.toStdString());
  for (const QString& path : {tree, tree + "/DEBIAN"}) chmod(path.toUtf8().constData(), 0755);
  const QString deb = folder + "/" + name + "_" + version + ".deb";
  QProcess tool;
  tool.start("dpkg-deb", {"--root-owner-group", "-Zgzip", "--build", tree, deb});
  EXPECT_TRUE(tool.waitForFinished(30000));
  EXPECT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();
  return ReadFile(deb).toStdString();
}

struct HelperInstall {
  std::string path;
  QByteArray content;
};

class InstallHelper : public update_test::UpdateFixture {
 protected:
  void SetUp() override {
    UpdateFixture::SetUp();
    ASSERT_TRUE(QDir().mkpath(UserFolder()));
    ASSERT_TRUE(QDir().mkpath(RootFolder()));
    ASSERT_TRUE(QDir().mkpath(BuildFolder()));
    ASSERT_TRUE(QDir().mkpath(ProgramFolder()));
    settings.workFolderParent = ProgramFolder();
    // The caller reaches the user's folder and the build folder the links point into.
    for (const QString& folder : {test_support::QtPath(work), UserFolder(), BuildFolder()}) {
      ChangeMode(folder, kOpenFolder);
    }
    newer = BuildPackage(BuildFolder(), "orvilux", "1.1.0");
    steps.callerUid = kCaller;
    steps.folderParent = RootFolder().toStdString();
    steps.publicKey = keys.publicKey;
    steps.installedVersion = "1.0.0";
    steps.install = [this](const std::string& path) {
      helperInstalls.push_back({path, ReadFile(QString::fromStdString(path))});
      if (duringInstall) duringInstall();
      return helperInstallerExit;
    };
  }

  QString UserFolder() const { return test_support::QtPath(work) + "/user"; }
  QString RootFolder() const { return test_support::QtPath(work) + "/root"; }
  QString BuildFolder() const { return test_support::QtPath(work) + "/build"; }
  QString ProgramFolder() const { return test_support::QtPath(work) + "/program"; }
  QString PackagePath() const { return UserFolder() + "/OrviluxSetup.deb"; }
  QString SignaturePath() const { return UserFolder() + "/OrviluxSetup.deb.sig"; }

  // The user's two files, as the program leaves them for the helper.
  void Place(const std::string& package, const std::string& signature) {
    WriteFile(PackagePath(), package);
    WriteFile(SignaturePath(), signature);
  }
  HelperExit Run() {
    return update::InstallVerifiedCopy(steps, PackagePath().toStdString(),
                                       SignaturePath().toStdString());
  }
  static bool Empty(const QString& folder) {
    return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).isEmpty();
  }
  bool RootFolderEmpty() const { return Empty(RootFolder()); }

  update::HelperSteps steps;
  std::string newer;
  std::vector<HelperInstall> helperInstalls;
  std::function<void()> duringInstall;
  int helperInstallerExit = 0;
};

TEST_F(InstallHelper, OnlyASignedNewerOrviluxPackageIsInstalledFromTheCopy) {
  const update_test::KeyPair otherKeys;
  const std::string same = BuildPackage(BuildFolder(), "orvilux", "1.0.0");
  const std::string older = BuildPackage(BuildFolder(), "orvilux", "0.9.0");
  const std::string candidate = BuildPackage(BuildFolder(), "orvilux", "1.0.0~rc1");
  const std::string revision = BuildPackage(BuildFolder(), "orvilux", "1.0.0-1");
  const std::string epoch = BuildPackage(BuildFolder(), "orvilux", "1:0.5.0");
  const std::string other = BuildPackage(BuildFolder(), "evil", "9.0.0");
  const std::string notAPackage = "just some signed bytes";
  std::string badSignature = keys.Sign(newer);
  badSignature[5] ^= 1;
  const QString elsewhere = BuildFolder() + "/good.deb";
  WriteFile(elsewhere, newer);
  const auto placeSigned = [this](const std::string& package) {
    return [this, package] { Place(package, keys.Sign(package)); };
  };
  // The signed newer package, then a change to it or to the surroundings.
  const auto placeGoodThen = [this](std::function<void()> change) {
    return [this, change] {
      Place(newer, keys.Sign(newer));
      change();
    };
  };

  struct Case {
    const char* what;
    std::function<void()> prepare;
    HelperExit exit;
  } cases[] = {
      {"good package", placeSigned(newer), HelperExit::Installed},
      {"Debian revision of the same version", placeSigned(revision), HelperExit::Installed},
      {"higher epoch", placeSigned(epoch), HelperExit::Installed},
      {"same version", placeSigned(same), HelperExit::NotNewer},
      {"older version", placeSigned(older), HelperExit::NotNewer},
      {"release candidate of the same version", placeSigned(candidate), HelperExit::NotNewer},
      {"another package name", placeSigned(other), HelperExit::WrongPackage},
      {"signed, but no package", placeSigned(notAPackage), HelperExit::WrongPackage},
      {"bad signature", [&] { Place(newer, badSignature); }, HelperExit::BadSignature},
      {"another key", [&] { Place(newer, otherKeys.Sign(newer)); }, HelperExit::BadSignature},
      {"short signature", [&] { Place(newer, keys.Sign(newer).substr(0, 63)); },
       HelperExit::BadSignature},
      {"long signature", [&] { Place(newer, keys.Sign(newer) + "x"); }, HelperExit::BadSignature},
      {"no key built in",
       [&] {
         Place(newer, keys.Sign(newer));
         steps.publicKey.reset();
       },
       HelperExit::BadSignature},
      {"link in place of the package",
       [&] {
         Place(newer, keys.Sign(newer));
         QFile::remove(PackagePath());
         ASSERT_TRUE(QFile::link(elsewhere, PackagePath()));
       },
       HelperExit::NotAFile},
      {"link in place of the signature",
       [&] {
         Place(newer, "");
         WriteFile(BuildFolder() + "/good.sig", keys.Sign(newer));
         QFile::remove(SignaturePath());
         ASSERT_TRUE(QFile::link(BuildFolder() + "/good.sig", SignaturePath()));
       },
       HelperExit::NotAFile},
      {"folder in place of the package",
       [&] {
         Place(newer, keys.Sign(newer));
         QFile::remove(PackagePath());
         ASSERT_TRUE(QDir().mkdir(PackagePath()));
       },
       HelperExit::NotAFile},
      {"FIFO in place of the package",
       [&] {
         Place(newer, keys.Sign(newer));
         QFile::remove(PackagePath());
         ASSERT_EQ(mkfifo(PackagePath().toUtf8().constData(), 0600), 0);
       },
       HelperExit::NotAFile},
      {"no package",
       [&] {
         Place(newer, keys.Sign(newer));
         QFile::remove(PackagePath());
       },
       HelperExit::NotAFile},
      // What the caller may read is the kernel's word for the caller: ownership, ACLs and the
      // folders on the way count, not the mode bits alone.
      {"package readable by root alone",
       placeGoodThen([&] { ChangeMode(PackagePath(), kRootOnly); }), HelperExit::NotAFile},
      {"signature readable by root alone",
       placeGoodThen([&] { ChangeMode(SignaturePath(), kRootOnly); }), HelperExit::NotAFile},
      {"readable files in a folder the caller cannot enter",
       placeGoodThen([&] { ChangeMode(UserFolder(), kRootOnlyFolder); }), HelperExit::NotAFile},
      {"root's files that an ACL lets the caller read", placeGoodThen([&] {
         for (const QString& path : {PackagePath(), SignaturePath()}) {
           ChangeMode(path, kRootOnly);
           GrantRead(path, kCaller);
         }
       }),
       HelperExit::Installed},
      {"the caller's own private files in the caller's private folder", placeGoodThen([&] {
         for (const QString& path : {UserFolder(), PackagePath(), SignaturePath()}) {
           ChangeOwner(path, kCaller, kCallerGroup);
           ChangeMode(path, path == UserFolder() ? kRootOnlyFolder : kRootOnly);
         }
       }),
       HelperExit::Installed},
      {"caller unknown to the user database", placeGoodThen([&] {
         ASSERT_EQ(getpwuid(kUnknownUser), nullptr);
         steps.callerUid = kUnknownUser;
       }),
       HelperExit::NotAFile},
      {"no caller named by pkexec", placeGoodThen([&] { steps.callerUid.reset(); }),
       HelperExit::Usage},
  };
  const FileIdentity helpersOwn = FileIdentityNow();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ChangeOwner(UserFolder(), getuid(), getgid());
    ChangeMode(UserFolder(), kOpenFolder);
    QDir(PackagePath()).removeRecursively();
    QFile::remove(PackagePath());
    steps.publicKey = keys.publicKey;
    steps.callerUid = kCaller;
    helperInstalls.clear();
    c.prepare();
    EXPECT_EQ(Run(), c.exit);
    // Whatever became of the run, the helper is root again before it makes its folder.
    EXPECT_EQ(FileIdentityNow(), helpersOwn);
    if (c.exit == HelperExit::Installed) {
      ASSERT_EQ(helperInstalls.size(), 1u);
      // The package tool gets the helper's own copy, never the user's file.
      const QString copy = QString::fromStdString(helperInstalls[0].path);
      EXPECT_TRUE(copy.startsWith(RootFolder() + "/orvilux-update-")) << copy.toStdString();
      EXPECT_EQ(helperInstalls[0].content, ReadFile(PackagePath()));
    } else {
      EXPECT_TRUE(helperInstalls.empty());
    }
    EXPECT_TRUE(RootFolderEmpty());
  }
}

TEST_F(InstallHelper, CopyFolderIsRootsAloneAndGoesAfterwards) {
  Place(newer, keys.Sign(newer));
  struct stat folder {};
  struct stat copy {};
  duringInstall = [&] {
    const std::string path = helperInstalls.back().path;
    ASSERT_EQ(stat(path.substr(0, path.rfind('/')).c_str(), &folder), 0);
    ASSERT_EQ(stat(path.c_str(), &copy), 0);
  };
  EXPECT_EQ(Run(), HelperExit::Installed);
  EXPECT_EQ(folder.st_mode & 07777, 0700u);
  EXPECT_EQ(copy.st_mode & 07777, 0600u);
  EXPECT_EQ(folder.st_uid, geteuid());
  EXPECT_TRUE(RootFolderEmpty());
}

TEST_F(InstallHelper, FailingPackageToolAndUnusableFolderAreInstallFailures) {
  Place(newer, keys.Sign(newer));
  helperInstallerExit = 100;
  EXPECT_EQ(Run(), HelperExit::InstallerFailed);
  EXPECT_EQ(helperInstalls.size(), 1u);
  EXPECT_TRUE(RootFolderEmpty());

  steps.folderParent = (test_support::QtPath(work) + "/missing").toStdString();
  EXPECT_EQ(Run(), HelperExit::CopyFailed);
  EXPECT_EQ(helperInstalls.size(), 1u);
}

// The installed helper, as pkexec starts it: two paths, and the caller's uid in PKEXEC_UID.
TEST_F(InstallHelper, InstalledHelperTakesTwoPathsFromACallerNamedByPkexec) {
  const QString missing = test_support::QtPath(work) + "/missing";
  const QStringList twoPaths{missing + ".deb", missing + ".sig"};
  struct Case {
    QStringList arguments;
    const char* pkexecUid;  // null: not set
    bool usage;
  } cases[] = {
      {{}, "1000", true},
      {{"one"}, "1000", true},
      {{"one", "two", "three"}, "1000", true},
      {twoPaths, nullptr, true},
      {twoPaths, "", true},
      {twoPaths, "nobody", true},
      {twoPaths, "-1", true},
      {twoPaths, "65534", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments.join(' ').toStdString() +
                 " PKEXEC_UID=" + (c.pkexecUid != nullptr ? c.pkexecUid : "(none)"));
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove("PKEXEC_UID");
    if (c.pkexecUid != nullptr) environment.insert("PKEXEC_UID", c.pkexecUid);
    QProcess helper;
    helper.setProcessEnvironment(environment);
    helper.start(DOVO_INSTALL_HELPER_BINARY, c.arguments);
    ASSERT_TRUE(helper.waitForFinished(30000));
    EXPECT_EQ(helper.exitStatus(), QProcess::NormalExit);
    if (c.usage) {
      EXPECT_EQ(helper.exitCode(), static_cast<int>(HelperExit::Usage));
    } else {
      // Past the caller: refused for the missing files, or before them when the build has no
      // key; either way nothing was made.
      EXPECT_TRUE(helper.exitCode() == static_cast<int>(HelperExit::NotAFile) ||
                  helper.exitCode() == static_cast<int>(HelperExit::BadSignature))
          << helper.exitCode();
    }
  }
}

TEST(InstallHelperCaller, PkexecUidIsADecimalUserId) {
  struct Case {
    const char* text;
    std::optional<uid_t> uid;
  } cases[] = {
      {"1000", 1000},
      {"0", 0},
      {"65534", 65534},
      {"4294967294", 4294967294u},
      {nullptr, std::nullopt},
      {"", std::nullopt},
      {"-1", std::nullopt},
      {"+1000", std::nullopt},
      {" 1000", std::nullopt},
      {"1000 ", std::nullopt},
      {"1000\n", std::nullopt},
      {"0x3e8", std::nullopt},
      {"1e3", std::nullopt},
      {"nobody", std::nullopt},
      {"4294967295", std::nullopt},  // (uid_t)-1, no user
      {"4294967296", std::nullopt},
      {"99999999999999999999", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text != nullptr ? c.text : "(null)");
    EXPECT_EQ(update::CallerUidOf(c.text), c.uid);
  }
}

// The whole road: the program checks the download, then pkexec (here a stand-in that runs the
// helper's steps in the test's folders) waits for the password while another process of the user
// may change the files the program checked.
TEST_F(InstallHelper, SwapWhileThePasswordPromptWaitsIsRefused) {
  const update_test::KeyPair otherKeys;
  const std::string older = BuildPackage(BuildFolder(), "orvilux", "0.9.0");
  const std::string evil = BuildPackage(BuildFolder(), "orvilux", "9.9.9");
  struct Case {
    const char* what;
    std::string swapIn;  // empty: the files stay as the program checked them
    std::string swapSignature;
    InstallResult result;
  } cases[] = {
      {"no swap", "", "", InstallResult::Installed},
      {"unsigned package swapped in", evil, "", InstallResult::VerifyFailed},
      {"package and signature of another key swapped in", evil, otherKeys.Sign(evil),
       InstallResult::VerifyFailed},
      {"older signed release swapped in", older, keys.Sign(older), InstallResult::VerifyFailed},
  };
  ServePackage(newer, keys.Sign(newer));
  // The program runs as the user who then runs pkexec: here, the test's own.
  steps.callerUid = getuid();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    helperInstalls.clear();
    settings.runInstaller = [&](const QString& program, const QStringList& arguments) {
      EXPECT_EQ(program, "pkexec");
      const QString package = arguments.value(kPackageArgument);
      const QString signature = arguments.value(kSignatureArgument);
      if (!c.swapIn.empty()) WriteFile(package, c.swapIn);
      if (!c.swapSignature.empty()) WriteFile(signature, c.swapSignature);
      return static_cast<int>(
          update::InstallVerifiedCopy(steps, package.toStdString(), signature.toStdString()));
    };
    std::atomic<bool> cancel{false};
    EXPECT_EQ(update::DownloadAndInstall(settings, {}, cancel), c.result);
    if (c.result == InstallResult::Installed) {
      ASSERT_EQ(helperInstalls.size(), 1u);
      EXPECT_EQ(helperInstalls[0].content.toStdString(), newer);
    } else {
      EXPECT_TRUE(helperInstalls.empty());
    }
    EXPECT_TRUE(Empty(ProgramFolder()));
    EXPECT_TRUE(RootFolderEmpty());
  }
}

// Once copied, a change to the user's file no longer reaches the package tool.
TEST_F(InstallHelper, SwapAfterTheCopyDoesNotReachThePackageTool) {
  const std::string evil = BuildPackage(BuildFolder(), "orvilux", "9.9.9");
  Place(newer, keys.Sign(newer));
  QByteArray seenAfterSwap;
  duringInstall = [&] {
    WriteFile(PackagePath(), evil);
    seenAfterSwap = ReadFile(QString::fromStdString(helperInstalls.back().path));
  };
  EXPECT_EQ(Run(), HelperExit::Installed);
  EXPECT_EQ(seenAfterSwap.toStdString(), newer);
  EXPECT_EQ(ReadFile(PackagePath()).toStdString(), evil);
}

TEST(InstallHelperVersion, DebianVersionTextsOnly) {
  for (const char* good : {"1.0.0", "1:2.0", "1.0.0~rc1", "2.0+dfsg-1", "10"}) {
    EXPECT_TRUE(update::IsDebianVersion(good)) << good;
  }
  for (const char* bad : {"", "v1.0", "-1.0", "--help", "1.0 2", "1.0\n", "1.0;rm", "a"}) {
    EXPECT_FALSE(update::IsDebianVersion(bad)) << bad;
  }
}

}  // namespace
