/*
 * Downloads the package into a private temporary folder and fetches its signature into memory. It
 * checks the signature against the built-in key, stores it beside the package, and runs the
 * install helper through pkexec, mapping the helper's exit code to an InstallResult. The temporary
 * folder is removed whenever DownloadVerifyInstall returns. DownloadAndInstallFromGui runs the
 * same work off the GUI thread and relays progress back to it.
 */
#include "app/update/install.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QPointer>
#include <QProcess>
#include <QTemporaryDir>
#include <QtDebug>
#include <string>

#include "app/update/https_get.h"
#include "app/update/off_gui_thread.h"
#include "app/update/package_signature.h"
#include "foundation/unique_fd.h"

namespace update {
namespace {

InstallResult FromDownload(HttpOutcome outcome) {
  // Only a cancel is reported as such; every other failed transfer is a download failure.
  return outcome == HttpOutcome::Cancelled ? InstallResult::Cancelled
                                           : InstallResult::DownloadFailed;
}

// The download as it lies in the private folder, checked through one open descriptor.
bool DownloadMatches(const QString& packagePath, const std::string& signature,
                     const PublicKey& key) {
  // The size passed to SignatureMatches comes from fstat on the same descriptor that is read, so
  // both describe one file. The negative-size guard keeps the cast from wrapping.
  const UniqueFd package(open(QFile::encodeName(packagePath).constData(), O_RDONLY | O_CLOEXEC));
  struct stat status {};
  if (!package.valid() || fstat(package.get(), &status) != 0 || status.st_size < 0) return false;
  return SignatureMatches(package.get(), static_cast<std::size_t>(status.st_size), signature, key);
}

int RunPackageTool(const QString& program, const QStringList& arguments) {
  QProcess tool;
  tool.setProcessChannelMode(QProcess::ForwardedChannels);
  tool.start(program, arguments);
  // No time-out is used, since the helper waits for the password prompt. A failed start or a crash
  // yields -1.
  if (!tool.waitForStarted(-1) || !tool.waitForFinished(-1)) return -1;
  return tool.exitStatus() == QProcess::NormalExit ? tool.exitCode() : -1;
}

}  // namespace

std::string PackageUrl(const Settings& settings) { return settings.baseUrl + "/OrviluxSetup.deb"; }

std::string SignatureUrl(const Settings& settings) { return PackageUrl(settings) + ".sig"; }

QString InstallerProgram() { return QStringLiteral("pkexec"); }

QString InstallHelperPath() { return QStringLiteral(DOVO_UPDATE_HELPER); }

// pkexec runs the helper path as the program, followed by the package and the signature paths in
// that order.
QStringList InstallerArguments(const QString& packagePath, const QString& signaturePath) {
  return {InstallHelperPath(), packagePath, signaturePath};
}

InstallResult ResultOfHelperExit(int exitCode) {
  switch (static_cast<HelperExit>(exitCode)) {
    case HelperExit::Installed:
      return InstallResult::Installed;
    case HelperExit::NotAFile:
    case HelperExit::BadSignature:
    case HelperExit::WrongPackage:
    case HelperExit::NotNewer:
      return InstallResult::VerifyFailed;
    case HelperExit::Usage:
    case HelperExit::CopyFailed:
    case HelperExit::InstallerFailed:
      break;
  }
  // Also pkexec's own 126 (prompt dismissed) and 127 (not authorised), and a crash.
  return InstallResult::InstallFailed;
}

namespace {

InstallResult DownloadVerifyInstall(const Settings& settings, const Progress& progress,
                                    const std::atomic<bool>& cancel) {
  // Checked before anything is downloaded, so no transfer is made for a package that could never
  // pass.
  if (!settings.publicKey) {
    qWarning(
        "update: no public key was built in (DOVO_UPDATE_PUBLIC_KEY); every package is "
        "refused");
    return InstallResult::VerifyFailed;
  }
  const QString parent =
      settings.workFolderParent.isEmpty() ? QDir::tempPath() : settings.workFolderParent;
  // Made readable by its owner only; removed with everything in it when this returns.
  QTemporaryDir folder(parent + QStringLiteral("/orvilux-update-XXXXXX"));
  if (!folder.isValid()) return InstallResult::DownloadFailed;
  const QString packagePath =
      QDir(folder.path()).absoluteFilePath(QStringLiteral("OrviluxSetup.deb"));
  const QString signaturePath = packagePath + QStringLiteral(".sig");

  {
    QFile package(packagePath);
    // NewOnly fails if the file already exists; the folder is fresh, so nothing can be there
    // beforehand.
    if (!package.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
      return InstallResult::DownloadFailed;
    }
    HttpRequest request;
    request.url = PackageUrl(settings);
    request.maxBytes = static_cast<std::size_t>(kMaxPackageBytes);
    request.totalTimeout = settings.downloadTimeout;
    request.sink = [&package](const char* data, std::size_t size) {
      return package.write(data, static_cast<qint64>(size)) == static_cast<qint64>(size);
    };
    request.progress = progress;
    request.cancel = &cancel;
    const HttpOutcome outcome = HttpsGet(settings, request);
    // An early return closes the file and lets QTemporaryDir remove the partial download.
    if (outcome != HttpOutcome::Ok) return FromDownload(outcome);
    // The bytes must reach the file before DownloadMatches opens it through a separate descriptor.
    if (!package.flush()) return InstallResult::DownloadFailed;
  }

  std::string signature;
  HttpRequest request;
  request.url = SignatureUrl(settings);
  // The signature gets its own small cap, and it shares the version check's time-out.
  request.maxBytes = kSignatureBytes;
  request.totalTimeout = settings.versionTimeout;
  request.sink = [&signature](const char* data, std::size_t size) {
    signature.append(data, size);
    return true;
  };
  request.cancel = &cancel;
  const HttpOutcome outcome = HttpsGet(settings, request);
  // A signature that is missing, refused or over its cap cannot vouch for the package, so this is
  // a verification failure rather than a download failure.
  if (outcome == HttpOutcome::Refused) return InstallResult::VerifyFailed;
  if (outcome != HttpOutcome::Ok) return FromDownload(outcome);
  // A cancel that arrives after the last transfer is still honoured before verification and the
  // password prompt.
  if (cancel.load()) return InstallResult::Cancelled;

  if (!DownloadMatches(packagePath, signature, *settings.publicKey)) {
    return InstallResult::VerifyFailed;
  }
  {
    // The signature is written only after it has matched, so the helper receives exactly the bytes
    // that were checked.
    QFile signatureFile(signaturePath);
    if (!signatureFile.open(QIODevice::WriteOnly | QIODevice::NewOnly) ||
        signatureFile.write(signature.data(), static_cast<qint64>(signature.size())) !=
            static_cast<qint64>(signature.size()) ||
        !signatureFile.flush()) {
      return InstallResult::DownloadFailed;
    }
  }
  // A replacement runner in Settings takes the place of QProcess; the temporary bound here lives
  // as long as the reference.
  const InstallerRun& run =
      settings.runInstaller ? settings.runInstaller : InstallerRun(RunPackageTool);
  return ResultOfHelperExit(
      run(InstallerProgram(), InstallerArguments(packagePath, signaturePath)));
}

}  // namespace

InstallResult DownloadAndInstall(const Settings& settings, const Progress& progress,
                                 const std::atomic<bool>& cancel) {
  // Runs on a worker thread, where nothing may escape; the folder goes with the unwinding.
  try {
    return DownloadVerifyInstall(settings, progress, cancel);
  } catch (...) {
    return InstallResult::DownloadFailed;
  }
}

InstallResult DownloadAndInstallFromGui(const Settings& settings, const Progress& progress,
                                        const std::atomic<bool>& cancel) {
  // Progress calls queued to this receiver run on the GUI thread. The receiver is destroyed when
  // this function returns, and Qt then discards any calls still queued to it.
  QObject receiver;  // lives on the GUI thread; progress is queued to it
  const Progress toGui = [&receiver, &progress](std::int64_t done, std::int64_t total) {
    // Without a caller callback nothing is queued.
    if (!progress) return;
    QMetaObject::invokeMethod(
        &receiver, [&progress, done, total] { progress(done, total); }, Qt::QueuedConnection);
  };
  return RunOffGuiThread([&] { return DownloadAndInstall(settings, toGui, cancel); });
}

}  // namespace update
