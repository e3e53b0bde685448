// The install helper that runs as root: its checks on its own copy, with the folder, the key,
// the installed version and the package tool given by the test, and real packages made with
// dpkg-deb. Then the whole road: the program's check, a swap while the password prompt waits,
// and the helper.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <atomic>
#include <functional>
#include <string>
#include <vector>

#include "app/update/install.h"
#include "app/update/install_helper.h"
#include "app/update/tests/update_fixture.h"

namespace {

using update::HelperExit;
using update::InstallResult;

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
    newer = BuildPackage(BuildFolder(), "orvilux", "1.1.0");
    steps.folderParent = RootFolder().toStdString();
    steps.publicKey = keys.publicKey;
    steps.installedVersion = "1.0.0";
    steps.install = [this](const std::string& path) {
      helperInstalls.push_back({path, ReadFile(QString::fromStdString(path))});
      if (duringInstall) duringInstall();
      return helperInstallerExit;
    };
  }

  QString UserFolder() const { return work.path() + "/user"; }
  QString RootFolder() const { return work.path() + "/root"; }
  QString BuildFolder() const { return work.path() + "/build"; }
  QString ProgramFolder() const { return work.path() + "/program"; }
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
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QDir(PackagePath()).removeRecursively();
    QFile::remove(PackagePath());
    steps.publicKey = keys.publicKey;
    helperInstalls.clear();
    c.prepare();
    EXPECT_EQ(Run(), c.exit);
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

TEST_F(InstallHelper, CopyFolderIsWrittenByItsOwnerAloneAndGoesAfterwards) {
  Place(newer, keys.Sign(newer));
  struct stat folder {};
  struct stat copy {};
  duringInstall = [&] {
    const std::string path = helperInstalls.back().path;
    ASSERT_EQ(stat(path.substr(0, path.rfind('/')).c_str(), &folder), 0);
    ASSERT_EQ(stat(path.c_str(), &copy), 0);
  };
  EXPECT_EQ(Run(), HelperExit::Installed);
  EXPECT_EQ(folder.st_mode & 0777, 0755u);
  EXPECT_EQ(copy.st_mode & 0777, 0644u);
  EXPECT_EQ(folder.st_uid, geteuid());
  EXPECT_TRUE(RootFolderEmpty());
}

TEST_F(InstallHelper, FailingPackageToolAndUnusableFolderAreInstallFailures) {
  Place(newer, keys.Sign(newer));
  helperInstallerExit = 100;
  EXPECT_EQ(Run(), HelperExit::InstallerFailed);
  EXPECT_EQ(helperInstalls.size(), 1u);
  EXPECT_TRUE(RootFolderEmpty());

  steps.folderParent = (work.path() + "/missing").toStdString();
  EXPECT_EQ(Run(), HelperExit::CopyFailed);
  EXPECT_EQ(helperInstalls.size(), 1u);
}

TEST_F(InstallHelper, InstalledHelperTakesExactlyTwoPaths) {
  for (const QStringList& arguments :
       {QStringList{}, QStringList{"one"}, QStringList{"one", "two", "three"}}) {
    QProcess helper;
    helper.start(DOVO_INSTALL_HELPER_BINARY, arguments);
    ASSERT_TRUE(helper.waitForFinished(30000));
    EXPECT_EQ(helper.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(helper.exitCode(), static_cast<int>(HelperExit::Usage)) << arguments.size();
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
