// The version check and the signed download against a loopback HTTPS server.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <atomic>

#include "app/update/check.h"
#include "app/update/install.h"
#include "app/update/tests/update_fixture.h"
#include "app/update/version.h"
#include "testing/qt_temp_folder.h"

namespace {

using testing_https::Reply;
using update::FetchStatus;
using update::InstallResult;
using update_test::UpdateFixture;

class UpdateNetwork : public UpdateFixture {
 protected:
  // Each call gets a fresh cancel flag that nothing sets, and no progress callback.
  InstallResult Install() {
    std::atomic<bool> cancel{false};
    return update::DownloadAndInstall(settings, {}, cancel);
  }
};

// A server that answers but is refused by status or body gives NotAccepted, with empty text. Other
// tests show that connection or TLS failures give Unreachable instead. A version needs exactly
// three numeric parts, one trailing line end is dropped, and a second line end is refused.
TEST_F(UpdateNetwork, VersionFetchIsThreeWay) {
  struct Case {
    Reply reply;
    FetchStatus status;
    std::string text;
  } cases[] = {
      {Reply(200, "3.2.0"), FetchStatus::Version, "3.2.0"},
      // The file's line end is no part of the version.
      {Reply(200, "3.2.0\n"), FetchStatus::Version, "3.2.0"},
      {Reply(200, "3.2.0\r\n"), FetchStatus::Version, "3.2.0"},
      {Reply(200, "10.10.10\n"), FetchStatus::Version, "10.10.10"},
      {Reply(200, "-1.0.0"), FetchStatus::NotAccepted, ""},
      {Reply(200, " 4.x.9"), FetchStatus::NotAccepted, ""},
      {Reply(200, "abcde"), FetchStatus::NotAccepted, ""},  // no number at all
      {Reply(200, "<html>"), FetchStatus::NotAccepted, ""},
      {Reply(200, ""), FetchStatus::NotAccepted, ""},
      {Reply(200, "3.2"), FetchStatus::NotAccepted, ""},        // too short
      {Reply(200, "3.2.0.0.0"), FetchStatus::NotAccepted, ""},  // too long
      {Reply(200, "3.2.0\n\n"), FetchStatus::NotAccepted, ""},
      {Reply(200, std::string(65, '9')), FetchStatus::NotAccepted, ""},  // over the cap
      {Reply(404, "3.2.0"), FetchStatus::NotAccepted, ""},
      {Reply(500, "3.2.0"), FetchStatus::NotAccepted, ""},
  };
  for (const Case& c : cases) {
    // The trace carries body and status, because several cases share a body.
    SCOPED_TRACE(c.reply.body + " " + std::to_string(c.reply.status));
    Serve("Version.txt", c.reply);
    const update::FetchResult result = update::FetchRemoteVersion(settings);
    EXPECT_EQ(result.status, c.status);
    EXPECT_EQ(result.text, c.text);
  }
  // Only the last request's agent is checked: it carries the program's name and its version text.
  EXPECT_EQ(server->UserAgents().back(), "Orvilux/" + update::GetVersionText());
}

TEST_F(UpdateNetwork, RedirectsAreFollowedOnlyOverHttps) {
  // A redirect to https on the same trusted server is followed to the new path.
  Serve("Version.txt", Reply(302, "").Redirect(server->BaseUrl() + "/elsewhere/Version.txt"));
  server->Set("/elsewhere/Version.txt", Reply(200, "3.2.0"));
  EXPECT_EQ(update::FetchRemoteVersion(settings).text, "3.2.0");

  // The redirect points at the same port by plain http; following it would send clear text, so the
  // fetch counts as Unreachable rather than NotAccepted.
  Serve("Version.txt",
        Reply(302, "").Redirect("http://127.0.0.1:" + std::to_string(server->Port()) + "/x"));
  EXPECT_EQ(update::FetchRemoteVersion(settings).status, FetchStatus::Unreachable);
}

TEST_F(UpdateNetwork, UnsafeOrMissingServersAreUnreachable) {
  Serve("Version.txt", Reply(200, "3.2.0"));
  const testing_https::Identity otherName = testing_https::MakeIdentity("DNS:elsewhere.example");
  testing_https::Server wrongName(otherName);
  wrongName.Set("/software/linux/Version.txt", Reply(200, "3.2.0"));

  struct Case {
    const char* what;
    std::function<void(update::Settings&)> change;
  } cases[] = {
      {"untrusted certificate", [](update::Settings& s) { s.trustedCertificates.clear(); }},
      {"certificate for another name",
       [&](update::Settings& s) {
         s.baseUrl = wrongName.BaseUrl() + "/software/linux";
         s.trustedCertificates = otherName.certificatePem;
       }},
      {"plain http",
       [&](update::Settings& s) {
         // Same host and port as the working server, only the scheme changed, so the refusal must
         // happen before any request is sent.
         s.baseUrl = "http://127.0.0.1:" + std::to_string(server->Port()) + "/software/linux";
       }},
      {"refused connection",
       [](update::Settings& s) {
         s.baseUrl = "https://127.0.0.1:" + std::to_string(testing_https::ClosedPort());
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case changes a copy, so the base settings reach the next case untouched.
    update::Settings changed = settings;
    c.change(changed);
    EXPECT_EQ(update::FetchRemoteVersion(changed).status, FetchStatus::Unreachable);
  }
  // The plain-http case never reached the server at all.
  EXPECT_TRUE(server->Requests().empty());
}

TEST_F(UpdateNetwork, StalledServerEndsAtTheTimeOut) {
  settings.versionTimeout = std::chrono::seconds(1);
  settings.stallTimeout = std::chrono::seconds(1);
  // The 20 s stall is far past the 1 s limits; the 10 s bound below leaves slack for a loaded
  // machine.
  Serve("Version.txt", Reply(200, "3.2.0").Stall(std::chrono::seconds(20)));
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(update::FetchRemoteVersion(settings).status, FetchStatus::Unreachable);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
}

// One byte every 0.4 s passes the stall rule; only the total limit ends such a server. The stall
// rule keeps its real window, so that a loaded machine delaying a byte cannot end the download
// before the limit.
TEST_F(UpdateNetwork, TricklingServerEndsAtTheTotalLimit) {
  // stallTimeout keeps the fixture's 5 s. At one byte per 0.4 s the 1000-byte package would need
  // about 400 s, so only the 2 s total limit can end it.
  settings.versionTimeout = std::chrono::seconds(2);
  settings.downloadTimeout = std::chrono::seconds(2);
  const auto trickle = std::chrono::milliseconds(400);
  struct Case {
    const char* what;
    std::string trickled;
  } cases[] = {{"version file", "Version.txt"},
               {"package", "OrviluxSetup.deb"},
               {"signature", "OrviluxSetup.deb.sig"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Serve("Version.txt", Reply(200, "3.2.0"));
    ServePackage(package, keys.Sign(package));
    // Every file keeps good content, so timing is the only thing that can fail. "99.99.99" is a
    // valid version that would otherwise be accepted.
    const std::string body = c.trickled == "Version.txt"            ? std::string("99.99.99")
                             : c.trickled == "OrviluxSetup.deb.sig" ? keys.Sign(package)
                                                                    : package;
    Serve(c.trickled, Reply(200, body).Trickle(trickle));
    const auto start = std::chrono::steady_clock::now();
    if (c.trickled == "Version.txt") {
      EXPECT_EQ(update::FetchRemoteVersion(settings).status, FetchStatus::Unreachable);
    } else {
      EXPECT_EQ(Install(), InstallResult::DownloadFailed);
    }
    const auto took = std::chrono::steady_clock::now() - start;
    // At least 1.5 s shows the run ended at the 2 s limit and not at an earlier error. Under 8 s
    // shows it did not wait for the trickle.
    EXPECT_GE(took, std::chrono::milliseconds(1500));
    EXPECT_LT(took, std::chrono::seconds(8));
    // A timed-out download must leave no installer call and no partial files.
    EXPECT_TRUE(installs.empty());
    EXPECT_TRUE(WorkFolderEmpty());
  }
}

TEST_F(UpdateNetwork, GoodPackageReachesTheInstallHelperByItsPaths) {
  ServePackage(package, keys.Sign(package));
  EXPECT_EQ(Install(), InstallResult::Installed);
  ASSERT_EQ(installs.size(), 1u);
  EXPECT_EQ(installs[0].program, "pkexec");
  // The three arguments are the helper, the package and the signature, at the indices the fixture
  // names.
  ASSERT_EQ(installs[0].arguments.size(), 3);
  // The installed helper, by its absolute path: pkexec runs nothing found through PATH.
  EXPECT_EQ(installs[0].arguments[0], "/opt/orvilux/orvilux-update-install");
  const QString path = installs[0].arguments[kPackageArgument];
  EXPECT_TRUE(QDir::isAbsolutePath(path));
  // The files live under the work folder the settings name, which the program later empties.
  EXPECT_TRUE(path.startsWith(test_support::QtPath(work) + "/")) << path.toStdString();
  EXPECT_TRUE(path.endsWith("/OrviluxSetup.deb"));
  // The signature sits beside the package with ".sig" appended, so the helper gets both from one
  // folder.
  EXPECT_EQ(installs[0].arguments[kSignatureArgument], path + ".sig");
  EXPECT_EQ(installs[0].fileContent.toStdString(), package);
  EXPECT_EQ(installs[0].signatureContent.toStdString(), keys.Sign(package));
  EXPECT_TRUE(WorkFolderEmpty());
}

// Helper refusals about the files become VerifyFailed. Usage, copy and package tool failures, and
// any exit code the helper does not define, become InstallFailed.
TEST_F(UpdateNetwork, HelperExitCodesGiveTheCheckMessages) {
  using update::HelperExit;
  struct Case {
    int exitCode;
    InstallResult result;
  } cases[] = {
      {static_cast<int>(HelperExit::Installed), InstallResult::Installed},
      {static_cast<int>(HelperExit::NotAFile), InstallResult::VerifyFailed},
      {static_cast<int>(HelperExit::BadSignature), InstallResult::VerifyFailed},
      {static_cast<int>(HelperExit::WrongPackage), InstallResult::VerifyFailed},
      {static_cast<int>(HelperExit::NotNewer), InstallResult::VerifyFailed},
      {static_cast<int>(HelperExit::Usage), InstallResult::InstallFailed},
      {static_cast<int>(HelperExit::CopyFailed), InstallResult::InstallFailed},
      {static_cast<int>(HelperExit::InstallerFailed), InstallResult::InstallFailed},
      {1, InstallResult::InstallFailed},
      {126, InstallResult::InstallFailed},  // pkexec: the password prompt was dismissed
      {127, InstallResult::InstallFailed},  // pkexec: not authorised
      {-1, InstallResult::InstallFailed},   // could not be started, or crashed
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.exitCode);
    // Served again each round; each install clears the work folder, as checked below.
    ServePackage(package, keys.Sign(package));
    installerExit = c.exitCode;
    EXPECT_EQ(Install(), c.result);
    EXPECT_TRUE(WorkFolderEmpty());
  }
}

TEST_F(UpdateNetwork, PackageSignedWithOpensslCommandLine) {
  // The way releases are signed: an Ed25519 key from openssl, a raw signature over the file.
  test_support::TempFolder keyFolder("update-network");
  const QString keyPath = test_support::QtPath(keyFolder, "release.pem");
  const QString packagePath = test_support::QtPath(keyFolder, "OrviluxSetup.deb");
  const QString signaturePath = test_support::QtPath(keyFolder, "OrviluxSetup.deb.sig");
  QFile packageFile(packagePath);
  ASSERT_TRUE(packageFile.open(QIODevice::WriteOnly));
  packageFile.write(package.data(), static_cast<qint64>(package.size()));
  packageFile.close();
  const auto openssl = [](const QStringList& arguments) {
    QProcess tool;
    tool.start("openssl", arguments);
    EXPECT_TRUE(tool.waitForFinished(30000));
    EXPECT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();
    return tool.readAllStandardOutput();
  };
  // openssl writes the private key as PEM, then signs the raw file bytes with -rawin, giving a
  // plain 64-byte Ed25519 signature.
  openssl({"genpkey", "-algorithm", "ed25519", "-out", keyPath});
  openssl(
      {"pkeyutl", "-sign", "-rawin", "-inkey", keyPath, "-in", packagePath, "-out", signaturePath});
  // The DER public key is a fixed prefix followed by the 32 raw key bytes, so only the tail is
  // kept.
  const QByteArray der = openssl({"pkey", "-in", keyPath, "-pubout", "-outform", "DER"});
  ASSERT_GE(der.size(), 32);
  // The raw key is the last 32 bytes of the DER form, as the README has it.
  const auto key = update::ParsePublicKey(der.right(32).toHex().toStdString());
  ASSERT_TRUE(key);
  settings.publicKey = key;
  QFile signatureFile(signaturePath);
  ASSERT_TRUE(signatureFile.open(QIODevice::ReadOnly));
  ServePackage(package, signatureFile.readAll().toStdString());
  EXPECT_EQ(Install(), InstallResult::Installed);
  ASSERT_EQ(installs.size(), 1u);
  EXPECT_EQ(installs[0].fileContent.toStdString(), package);
}

TEST_F(UpdateNetwork, FaultyPackagesNeverReachThePackageTool) {
  const update_test::KeyPair otherKeys;
  std::string flipped = package;
  flipped[10] ^= 1;
  std::string badSignature = keys.Sign(package);
  badSignature[0] ^= 1;
  struct Case {
    const char* what;
    Reply packageReply;
    Reply signatureReply;
    InstallResult result;
  } cases[] = {
      {"truncated package", Reply(200, package).Announce(package.size() + 100),
       Reply(200, keys.Sign(package)), InstallResult::DownloadFailed},
      {"missing package", Reply(404, "gone"), Reply(200, keys.Sign(package)),
       InstallResult::DownloadFailed},
      {"changed package", Reply(200, flipped), Reply(200, keys.Sign(package)),
       InstallResult::VerifyFailed},
      {"bad signature", Reply(200, package), Reply(200, badSignature), InstallResult::VerifyFailed},
      {"another key", Reply(200, package), Reply(200, otherKeys.Sign(package)),
       InstallResult::VerifyFailed},
      {"short signature", Reply(200, package), Reply(200, keys.Sign(package).substr(0, 63)),
       InstallResult::VerifyFailed},
      {"long signature", Reply(200, package), Reply(200, keys.Sign(package) + "x"),
       InstallResult::VerifyFailed},
      {"missing signature", Reply(200, package), Reply(404, ""), InstallResult::VerifyFailed},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Serve("OrviluxSetup.deb", c.packageReply);
    Serve("OrviluxSetup.deb.sig", c.signatureReply);
    EXPECT_EQ(Install(), c.result);
    EXPECT_TRUE(installs.empty());
    EXPECT_TRUE(WorkFolderEmpty());
  }
}

// With no key nothing can pass the check, so the run stops before the package is fetched, as
// Requested shows.
TEST_F(UpdateNetwork, WithoutBuiltInKeyEveryPackageIsRefused) {
  settings.publicKey.reset();
  ServePackage(package, keys.Sign(package));
  EXPECT_EQ(Install(), InstallResult::VerifyFailed);
  EXPECT_TRUE(installs.empty());
  EXPECT_FALSE(Requested("OrviluxSetup.deb"));
}

TEST_F(UpdateNetwork, PackageToolFailureIsReportedAndCleanedUp) {
  ServePackage(package, keys.Sign(package));
  // Exit 100 is no code the helper defines, so it reads as a failed install.
  installerExit = 100;
  EXPECT_EQ(Install(), InstallResult::InstallFailed);
  EXPECT_EQ(installs.size(), 1u);
  EXPECT_TRUE(WorkFolderEmpty());
  // A tool that cannot be started at all.
  settings.runInstaller = {};
  ServePackage(package, keys.Sign(package));
  const QByteArray path = qgetenv("PATH");
  // PATH points at the work folder, which holds no such program, so the launch itself fails. The
  // old PATH is restored right after, and because EXPECT does not stop the test, later tests keep
  // the real PATH even if the check fails.
  qputenv("PATH", test_support::QtPath(work).toUtf8());
  EXPECT_EQ(Install(), InstallResult::InstallFailed);
  qputenv("PATH", path);
  EXPECT_TRUE(WorkFolderEmpty());
}

TEST_F(UpdateNetwork, CancelStopsTheDownload) {
  // The first 100 bytes arrive, then the server pauses 20 s; the progress callback sets cancel on
  // the first bytes, so ending quickly proves the cancel was honoured.
  Serve("OrviluxSetup.deb", Reply(200, package).PauseAfter(100, std::chrono::seconds(20)));
  Serve("OrviluxSetup.deb.sig", Reply(200, keys.Sign(package)));
  std::atomic<bool> cancel{false};
  const auto progress = [&cancel](std::int64_t done, std::int64_t) {
    if (done > 0) cancel = true;
  };
  EXPECT_EQ(update::DownloadAndInstall(settings, progress, cancel), InstallResult::Cancelled);
  EXPECT_TRUE(installs.empty());
  // Cancelling during the package ends the run before the signature is asked for.
  EXPECT_FALSE(Requested("OrviluxSetup.deb.sig"));
  EXPECT_TRUE(WorkFolderEmpty());
}

}  // namespace
